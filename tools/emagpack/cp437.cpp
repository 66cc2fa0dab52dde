/*
 * Converts between code page 437 and Unicode: characters below 0x20 keep their value, and bytes
 * become UTF-8 glyph by glyph.
 */
#include "cp437.h"

#include "platform/cp437.h"

int Cp437FromUnicode(char32_t c) { return c < 0x20 ? int(c) : UnicodeToCp437(c); }

std::string Cp437ToUtf8(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes) {
        char utf8[4];
        text.append(utf8, size_t(EncodeUtf8(Cp437ToUnicode[uint8_t(byte)], utf8)));
    }
    return text;
}

#include "cp437.h"

#include "cp437_table.h"

int Cp437FromUnicode(char32_t c)
{
    if (c < 0x20 || (c >= 0x20 && c < 0x7F))
        return int(c);
    for (int b = 0x7F; b < 256; ++b) {
        if (Cp437Unicode[b] == c)
            return b;
    }
    for (int b = 1; b < 0x20; ++b) {
        if (Cp437Unicode[b] == c)
            return b;
    }
    return -1;
}

bool DecodeUtf8(std::string_view text, std::u32string& decoded)
{
    decoded.clear();
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = uint8_t(text[i]);
        int extra;
        char32_t c;
        char32_t least;
        if (lead < 0x80) {
            extra = 0, c = lead, least = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i <= size_t(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        decoded.push_back(c);
        i += size_t(extra) + 1;
    }
    return true;
}

std::string Cp437ToUtf8(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes) {
        const char32_t c = Cp437Unicode[uint8_t(byte)];
        if (c < 0x80) {
            text.push_back(char(c));
        } else if (c < 0x800) {
            text.push_back(char(0xC0 | (c >> 6)));
            text.push_back(char(0x80 | (c & 0x3F)));
        } else {
            text.push_back(char(0xE0 | (c >> 12)));
            text.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            text.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return text;
}

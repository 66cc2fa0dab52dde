// Code page 437 and Unicode, for the texts an editor writes in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The code page 437 byte that shows c, or -1 when there is none. Control characters other than
// those the caller handles itself map to the byte of the same value.
int Cp437FromUnicode(char32_t c);

// Decodes UTF-8 into code points; false when text is not valid UTF-8 (overlong forms, surrogates
// and values above 10FFFFh included).
bool DecodeUtf8(std::string_view text, std::u32string& decoded);

// UTF-8 for code page 437 bytes, each shown as its glyph.
std::string Cp437ToUtf8(std::string_view bytes);

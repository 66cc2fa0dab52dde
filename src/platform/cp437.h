// Code page 437 as the VGA font draws it, in Unicode: the graphic glyphs of 01h-1Fh and 7Fh
// included, and character 0 as a blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

extern const char32_t Cp437ToUnicode[256];

// Writes the UTF-8 form of a code point into out (at most 4 bytes) and returns its length.
int EncodeUtf8(char32_t codePoint, char* out);
// The CP437 character for a code point, or -1 when the code page has none.
int UnicodeToCp437(char32_t codePoint);
// Decodes the code point that text starts with; returns the number of bytes it takes, or 0 when
// they are not valid UTF-8 (the same rules as DecodeUtf8).
int DecodeUtf8CodePoint(std::string_view text, char32_t& codePoint);
// Decodes UTF-8 into code points; false when the text is not valid UTF-8 (overlong forms,
// surrogates and values above 10FFFFh included).
bool DecodeUtf8(std::string_view text, std::u32string& decoded);

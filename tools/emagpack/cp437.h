// Code page 437 and Unicode, for the texts an editor writes in UTF-8.
#pragma once

#include <cstdint>

#include "platform/cp437.h"
#include <string>
#include <string_view>

// The code page 437 byte that shows c, or -1 when there is none. Control characters other than
// those the caller handles itself map to the byte of the same value.
int Cp437FromUnicode(char32_t c);

// UTF-8 for code page 437 bytes, each shown as its glyph.
std::string Cp437ToUtf8(std::string_view bytes);

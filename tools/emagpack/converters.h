// Converters from an editor's sources to a body: whole rows of 80 cells (character, attribute),
// at most 409 rows. Each fills body and returns true, or returns false with the reason in error
// and, for a fault on one line of a text, its line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pack_error.h"

inline constexpr int BodyColumns = 80;
inline constexpr int MaxBodyRows = 409;

enum class SourceKind : uint8_t { Bin, Ansi, Text, Unknown };
// By the path's ending, in any letter case: .bin, .ans, .txt.
SourceKind SourceKindOf(std::string_view path);

// Raw rows: a multiple of 160 bytes, at most 65,440.
bool ConvertBin(std::span<const uint8_t> source, std::vector<uint8_t>& body, PackError& error);

// Text in UTF-8 (when valid) or code page 437, one row per line, with "|NN", "|$HH" and "||".
bool ConvertText(std::span<const uint8_t> source, std::vector<uint8_t>& body, PackError& error);

// ANSI art as the DOS ANSI driver shows it on an 80-column page that grows downwards; the SAUCE
// record and its comment block are stripped. iceColours tells whether SAUCE asks for bright
// backgrounds in place of blinking.
bool ConvertAnsi(std::span<const uint8_t> source, std::vector<uint8_t>& body, bool& iceColours, PackError& error);

// Where the art ends before its SAUCE record (and comment block), or source.size() without one.
size_t ArtBytes(std::span<const uint8_t> source);
// True when the file has a SAUCE record for character art with the iCE colour flag set.
bool SauceIceColours(std::span<const uint8_t> source);

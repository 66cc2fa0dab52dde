// The manifest: one record of the issue per line, in index order.
//
//     # comment to the end of the line (outside quotes); blank lines are ignored
//     CATEGORY  SOURCE  "TITLE"  "AUTHOR"
//
// CATEGORY is 0 to 255; SOURCE a path relative to the manifest's folder, quoted when it holds
// blanks; TITLE (at most 30 characters) and AUTHOR (at most 34) are quoted UTF-8 in which a
// backslash escapes only a double quote or a backslash, and every character must exist in code
// page 437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pack_error.h"

struct ManifestEntry {
    int Line;  // 1-based line of the manifest
    uint8_t Category;
    std::string Source;  // as written, relative to the manifest's folder
    std::string Title;   // code page 437 bytes
    std::string Author;  // code page 437 bytes
};

// Reads a whole manifest (a UTF-8 byte-order mark at its start is skipped). On failure error holds
// the line (0 when the fault is the whole manifest's) and the reason.
bool ParseManifest(std::string_view text, std::vector<ManifestEntry>& entries, PackError& error);

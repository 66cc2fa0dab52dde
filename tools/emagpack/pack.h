// Building ARTICLES.DAT from a manifest, and reading one back as a table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pack_error.h"

struct PackedArticle {
    uint8_t Category;
    std::string Title;   // code page 437, at most 30 bytes
    std::string Author;  // code page 437, at most 34 bytes
    std::vector<uint8_t> Body;
};

// The whole file: the index from byte 0, then (when any body has bytes) one 84-byte block of
// zeros that ends the index whatever the first body holds, then the bodies in index order.
std::vector<uint8_t> BuildArticlesFile(const std::vector<PackedArticle>& articles);

// The most a source or a manifest may hold: far more than a body of at most 65,535 bytes needs,
// however its colours are written, and little enough to read whole.
inline constexpr uint64_t MaxSourceBytes = 4 * 1024 * 1024;

// Writes a temporary file beside path and renames it over path, so that a failed run leaves any
// earlier file untouched.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, PackError& error);

// Reads the manifest and every source, converts and checks them, and writes the file. On failure
// error names the file (the manifest, a source or the output), the line and the reason; notes
// collects warnings. The output may not be one of the inputs nor anything but a regular file.
bool PackIssue(const std::string& manifestPath, const std::string& outputPath, PackError& error, std::string& notes);

// The index as a table (number, title, author, category, offset, size, rows), and every way the
// file breaks the reader's rules; true when it breaks none. region is the start of the file, as
// much of it as the index can take up (IndexRegionBytes); fileBytes is the whole file's size.
bool ListArticlesFile(std::span<const uint8_t> region, uint64_t fileBytes, std::string& table, std::string& problems);

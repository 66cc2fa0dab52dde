// Building ARTICLES.DAT from a manifest, and reading one back as a table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PackedArticle {
    uint8_t Category;
    std::string Title;   // code page 437, at most 30 bytes
    std::string Author;  // code page 437, at most 34 bytes
    std::vector<uint8_t> Body;
};

// The whole file: the index from byte 0, then (when any body has bytes) one 84-byte block of
// zeros that ends the index whatever the first body holds, then the bodies in index order.
std::vector<uint8_t> BuildArticlesFile(const std::vector<PackedArticle>& articles);

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Writes a temporary file beside path and renames it over path, so that a failed run leaves any
// earlier file untouched.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

// Reads the manifest and every source, converts and checks them, and writes the file. On failure
// error names the manifest line or the source file and the reason; notes collects warnings.
bool PackIssue(const std::string& manifestPath, const std::string& outputPath, std::string& error,
               std::string& notes);

// The index as a table (number, title, author, category, offset, size, rows), and every way the
// file breaks the reader's rules; true when it breaks none.
bool ListArticlesFile(std::span<const uint8_t> file, std::string& table, std::string& problems);

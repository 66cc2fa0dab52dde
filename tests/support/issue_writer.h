// ARTICLES.DAT files for tests, written from the layout in docs/format.md byte by byte (not with
// the reader's own structures, so that a fault in those shows): 84-byte records from byte 0, each
// the signature, title and author as counted strings, category, body offset and size
// (little-endian), then the bodies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

// One 84-byte record. Titles and authors longer than their fields are the caller's to avoid.
Bytes IssueRecord(std::string_view title, std::string_view author, uint8_t category, uint32_t offset, uint32_t size);

struct IssueEntry {
    std::string Title;
    std::string Author;
    uint8_t Category;
    Bytes Body;
};

// The index of the entries, then their bodies in the same order.
Bytes IssueFile(const std::vector<IssueEntry>& entries);

// Rows of 160 bytes whose first cells read "<tag> row N", in attribute 07h.
Bytes BodyRows(const std::string& tag, int rows);

void WriteBytes(const std::string& path, const Bytes& bytes);

// Writes IssueFile(entries) to ARTICLES.DAT in the current directory.
void WriteIssue(const std::vector<IssueEntry>& entries);

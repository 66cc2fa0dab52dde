// ARTICLES.DAT: an index of 84-byte records from byte 0, ended by the end of the file or by the
// first 84-byte block without the signature; the bodies lie at the offsets the records give.
// Shared by the reader and by emagpack. docs/format.md describes the layout for other tools.
//
//   offset width field
//   0      9     Signature
//   9      31    Title: length byte (0-30), 30 characters
//   40     35    Author: length byte (0-34), 34 characters
//   75     1     Category: 1 article, 3 review, other values listed nowhere
//   76     4     BodyOffset, little-endian
//   80     4     BodySize, little-endian, 0 to 65,535
#pragma once

#include <bit>
#include <cstdint>

#include "console/strings.h"

static_assert(std::endian::native == std::endian::little, "records are read as stored");

inline constexpr int RecordBytes = 84;
inline constexpr int SignatureBytes = 9;
extern const uint8_t Signature[SignatureBytes];

struct ArticleRecord {
    uint8_t Signature[SignatureBytes];
    CountedString<30> Title;
    CountedString<34> Author;
    uint8_t Category;
    uint32_t BodyOffset;
    uint32_t BodySize;
};
static_assert(sizeof(ArticleRecord) == RecordBytes);

namespace Category {
inline constexpr uint8_t Article = 1;
inline constexpr uint8_t Review = 3;
}  // namespace Category

inline constexpr int MaxArticles = 255;
inline constexpr int TitleMax = 30;
inline constexpr int AuthorMax = 34;
inline constexpr uint32_t MaxBodyBytes = 65535;
inline constexpr int BodyRowBytes = 160;
// The reader looks at no more than this much of the file to find the index: 255 records and the
// block after them, which tells whether the index ends there.
inline constexpr uint32_t IndexRegionBytes = (MaxArticles + 1) * RecordBytes;

// How the run of valid records at the start of a file ends.
enum class IndexEnd : uint8_t {
    EndOfFile,       // the file ends right after the last record
    NoSignature,     // an 84-byte block without the signature follows
    ShortRecord,     // 1 to 83 bytes follow: the reader fails with error 100
    TooManyRecords,  // a 256th valid record follows: the reader keeps the first 255
};

struct IndexScan {
    uint8_t Count;  // valid records, at most 255
    IndexEnd End;
};

// Counts the valid records of a file of fileBytes bytes whose first regionBytes are at region.
// Only the first IndexRegionBytes are looked at. A region shorter than both fileBytes and
// IndexRegionBytes is taken as the whole file (a read that came up short: the file ended).
IndexScan ScanIndex(const uint8_t* region, uint64_t regionBytes, uint64_t fileBytes);

// A record taken from 84 bytes as they stand in the file.
ArticleRecord RecordAt(const uint8_t* bytes);

// What breaks the rules for one record, first fault first.
enum class RecordFault : uint8_t {
    None,
    TitleTooLong,   // length byte above 30
    AuthorTooLong,  // length byte above 34
    BodyTooLarge,   // BodySize above 65,535
    BodyPastEnd,    // BodyOffset + BodySize beyond the end of the file
};
RecordFault CheckRecord(const ArticleRecord& record, uint64_t fileBytes);
const char* DescribeFault(RecordFault fault);

// Cuts Title and Author length bytes above their maxima to the maxima, so that no reader of the
// record ever takes characters from the next field.
void MendRecord(ArticleRecord& record);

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

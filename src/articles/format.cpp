/*
 * Reads the ARTICLES.DAT index layout. ScanIndex walks 84-byte blocks from byte 0, counting those
 * that open with the signature, and reports how the run ends. RecordAt copies one block into a
 * record. CheckRecord names a record's first broken rule, DescribeFault turns it into text, and
 * MendRecord cuts over-long length bytes to their maxima.
 */
#include "articles/format.h"

#include <cstring>

// The nine bytes that open every record. The closing ^Z stops a DOS TYPE of the file there.
const uint8_t Signature[SignatureBytes] = {'E', 'M', 'A', 'G', '-', 'R', 'E', 'C', 0x1A};

IndexScan ScanIndex(const uint8_t* region, uint64_t regionBytes, uint64_t fileBytes)
{
    // A region shorter than both the file and IndexRegionBytes means the read ended early, so the
    // scan stops there. A 500-byte region of a 1,000-byte file gives fileEnd 500.
    uint64_t fileEnd = fileBytes;
    if (regionBytes < IndexRegionBytes && regionBytes < fileBytes)
        fileEnd = regionBytes;

    IndexScan scan{0, IndexEnd::EndOfFile};
    // Blocks start at 0, 84, 168 and so on. With fileEnd 170 two records are counted, then 2 bytes
    // remain at 168 and the result is ShortRecord.
    for (uint64_t at = 0;; at += RecordBytes) {
        if (at >= fileEnd)
            return scan;
        if (fileEnd - at < uint64_t(RecordBytes)) {
            scan.End = IndexEnd::ShortRecord;
            return scan;
        }
        if (std::memcmp(region + at, Signature, SignatureBytes) != 0) {
            scan.End = IndexEnd::NoSignature;
            return scan;
        }
        // This is tested after the signature, so only a valid 256th record gives TooManyRecords;
        // 255 records followed by the end of the file stay EndOfFile.
        if (scan.Count == MaxArticles) {
            scan.End = IndexEnd::TooManyRecords;
            return scan;
        }
        ++scan.Count;
    }
}

ArticleRecord RecordAt(const uint8_t* bytes)
{
    ArticleRecord record;
    std::memcpy(&record, bytes, RecordBytes);
    return record;
}

RecordFault CheckRecord(const ArticleRecord& record, uint64_t fileBytes)
{
    if (record.Title.Length > TitleMax)
        return RecordFault::TitleTooLong;
    if (record.Author.Length > AuthorMax)
        return RecordFault::AuthorTooLong;
    if (record.BodySize > MaxBodyBytes)
        return RecordFault::BodyTooLarge;
    // The sum is taken in 64 bits so that a BodyOffset of 0xFFFFFFFF plus a BodySize of 1 cannot
    // wrap to 0 and pass.
    if (uint64_t(record.BodyOffset) + record.BodySize > fileBytes)
        return RecordFault::BodyPastEnd;
    return RecordFault::None;
}

const char* DescribeFault(RecordFault fault)
{
    switch (fault) {
    case RecordFault::None: return "valid";
    case RecordFault::TitleTooLong: return "title length byte above 30";
    case RecordFault::AuthorTooLong: return "author length byte above 34";
    case RecordFault::BodyTooLarge: return "body larger than 65,535 bytes";
    case RecordFault::BodyPastEnd: return "body reaches past the end of the file";
    }
    return "unknown fault";
}

void MendRecord(ArticleRecord& record)
{
    if (record.Title.Length > TitleMax)
        record.Title.Length = TitleMax;
    if (record.Author.Length > AuthorMax)
        record.Author.Length = AuthorMax;
}

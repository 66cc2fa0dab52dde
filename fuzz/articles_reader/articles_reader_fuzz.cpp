// Any bytes as ARTICLES.DAT: the index scan, the record checks and mends, the bodies the checks
// let through, and the --list report must stay inside the bytes given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "articles/format.h"
#include "console/strings.h"
#include "pack.h"

namespace {
volatile unsigned Sink;  // keeps the reads of titles and bodies
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // What the reader reads at start-up, and the same when that read came up short.
    const size_t region = size < IndexRegionBytes ? size : IndexRegionBytes;
    const IndexScan shortRead = ScanIndex(data, region / 2, size);
    const IndexScan scan = ScanIndex(data, region, size);
    if (scan.Count > MaxArticles || shortRead.Count > scan.Count)
        std::abort();

    unsigned sum = 0;
    for (int i = 0; i < scan.Count; ++i) {
        ArticleRecord record = RecordAt(data + size_t(i) * RecordBytes);
        const RecordFault fault = CheckRecord(record, size);
        MendRecord(record);
        sum += UpperString(String(record.Title)).Length + String(record.Author).Length;
        if (fault == RecordFault::None && record.BodySize > 0)
            sum += data[record.BodyOffset] + data[record.BodyOffset + record.BodySize - 1];
    }

    std::string table;
    std::string problems;
    // As emagpack --list reads it: the index region and the file's size.
    const bool valid = ListArticlesFile({data, std::min<size_t>(size, IndexRegionBytes)}, size, table, problems);
    if (valid != problems.empty() || table.empty())
        std::abort();
    Sink = sum;
    return 0;
}

#include "picture.h"

#include <algorithm>

#include "articles/format.h"
#include "images/images.h"
#include "platform/render/render.h"

bool DrawRecordPng(const std::vector<uint8_t>& file, const std::string& title, int maxRows, const std::string& output,
                   std::string& error)
{
    const uint64_t regionBytes = std::min<uint64_t>(file.size(), IndexRegionBytes);
    const IndexScan scan = ScanIndex(file.data(), regionBytes, file.size());
    const String wanted = UpperString(String(title));
    for (int i = 0; i < scan.Count; ++i) {
        ArticleRecord record = RecordAt(file.data() + size_t(i) * RecordBytes);
        MendRecord(record);
        if (!(UpperString(record.Title) == wanted))
            continue;
        if (const RecordFault fault = CheckRecord(record, file.size()); fault != RecordFault::None) {
            error = "record " + std::to_string(i) + ": " + DescribeFault(fault);
            return false;
        }
        const int rows = int(record.BodySize / BodyRowBytes);
        if (rows == 0) {
            error = "record " + std::to_string(i) + " has no whole row to draw";
            return false;
        }
        return WriteScreenPng(output.c_str(), file.data() + record.BodyOffset, std::min(rows, maxRows), error);
    }
    error = "no record is titled \"" + title + "\"";
    return false;
}

bool DrawImagePng(const std::string& name, const std::string& output, std::string& error)
{
    for (const auto& image : BuiltInImages) {
        if (name == image.Name)
            return WriteScreenPng(output.c_str(), image.Cells, image.Bytes / BodyRowBytes, error);
    }
    error = "no built-in image is called \"" + name + "\"; the images are:\n" + ImageNames();
    return false;
}

std::string ImageNames()
{
    std::string names;
    for (const auto& image : BuiltInImages)
        names += std::string("  ") + image.Name + "\n";
    return names;
}

/*
 * Draws a body as a PNG: either a record's body from an ARTICLES.DAT, or a built-in image.
 * DrawRecordPng finds the record through ReadRecordBody, which scans and mends the index as the
 * listing does. WritePng checks the output against the file drawn from before it writes anything.
 */
#include "picture.h"

#include <algorithm>

#include "articles/format.h"
#include "files.h"
#include "images/images.h"
#include "platform/render/render.h"

namespace {

bool WritePng(const std::string& output, const uint8_t* cells, int rows, std::span<const FileIdentity> inputs,
              PackError& error)
{
    if (!CheckOutput(output, inputs, error))
        return false;
    error.File.clear();  // the reason names the output itself
    return WriteScreenPng(output.c_str(), cells, rows, error.Reason);
}

// The body of the record titled title, read from file.
bool ReadRecordBody(const InputFile& file, const std::string& title, std::vector<uint8_t>& body, PackError& error)
{
    std::vector<uint8_t> region;
    // Only the index region is read here; the body is read later from its own offset.
    if (!ReadInputAt(file, 0, size_t(std::min<uint64_t>(file.Bytes, IndexRegionBytes)), region, error))
        return false;
    const IndexScan scan = ScanIndex(region.data(), region.size(), file.Bytes);
    // Both sides go through UpperString, so the search ignores letter case, and the first matching
    // record decides success or failure.
    const String wanted = UpperString(String(title));
    error.File = file.Path;
    for (int i = 0; i < scan.Count; ++i) {
        ArticleRecord record = RecordAt(region.data() + size_t(i) * RecordBytes);
        MendRecord(record);
        if (!(UpperString(record.Title) == wanted))
            continue;
        if (const RecordFault fault = CheckRecord(record, file.Bytes); fault != RecordFault::None) {
            error.Reason = "record " + std::to_string(i) + ": " + DescribeFault(fault);
            return false;
        }
        // A body shorter than one row would draw nothing.
        if (record.BodySize < BodyRowBytes) {
            error.Reason = "record " + std::to_string(i) + " has no whole row to draw";
            return false;
        }
        if (!ReadInputAt(file, record.BodyOffset, record.BodySize, body, error))
            return false;
        // ReadInputAt returns fewer bytes only where the file ends, as when it shrank after it was
        // opened.
        if (body.size() < record.BodySize) {
            error.Reason = "record " + std::to_string(i) + ": the file ended while its body was read";
            return false;
        }
        return true;
    }
    error.Reason = "no record is titled \"" + title + "\"";
    return false;
}

}  // namespace

bool DrawRecordPng(const std::string& path, const std::string& title, int maxRows, const std::string& output,
                   PackError& error)
{
    InputFile file;
    if (!OpenInput(path, file, error))
        return false;
    std::vector<uint8_t> body;
    const bool read = ReadRecordBody(file, title, body, error);
    CloseInput(file);
    // CloseInput changes only the descriptor, so the closed file's identity still guards the
    // output.
    file.Identity.Role = "the file drawn from";
    const FileIdentity inputs[] = {file.Identity};
    // Whole rows only, capped at maxRows: with 160-byte rows a 16,000-byte body gives 100 rows.
    return read && WritePng(output, body.data(), std::min(int(body.size() / BodyRowBytes), maxRows), inputs, error);
}

bool DrawImagePng(const std::string& name, const std::string& output, PackError& error)
{
    for (const auto& image : BuiltInImages) {
        if (name == image.Name)
            return WritePng(output, image.Cells, image.Bytes / BodyRowBytes, {}, error);
    }
    error = {"", 0, "no built-in image is called \"" + name + "\"; the images are:\n" + ImageNames()};
    return false;
}

std::string ImageNames()
{
    std::string names;
    for (const auto& image : BuiltInImages)
        names += std::string("  ") + image.Name + "\n";
    return names;
}

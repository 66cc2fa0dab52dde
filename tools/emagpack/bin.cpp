/*
 * Names a source file's kind from its last four characters, ignoring ASCII case, and accepts a raw
 * body of cells unchanged once its size fits whole rows within the row limit.
 */
#include "converters.h"

#include "articles/format.h"

SourceKind SourceKindOf(std::string_view path)
{
    if (path.size() < 4)
        return SourceKind::Unknown;
    std::string ending(path.substr(path.size() - 4));
    // Only ASCII letters are lowered, so "ART.BIN" matches ".bin".
    for (char& c : ending)
        c = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    if (ending == ".bin")
        return SourceKind::Bin;
    if (ending == ".ans")
        return SourceKind::Ansi;
    if (ending == ".txt")
        return SourceKind::Text;
    return SourceKind::Unknown;
}

bool ConvertBin(std::span<const uint8_t> source, std::vector<uint8_t>& body, PackError& error)
{
    // An empty source passes both checks and gives an empty body; 320 bytes gives two rows.
    if (source.size() % BodyRowBytes != 0) {
        error.Reason = "size " + std::to_string(source.size()) + " is not a multiple of 160 (whole rows of 80 cells)";
        return false;
    }
    if (source.size() > size_t(MaxBodyRows) * BodyRowBytes) {
        error.Reason = "size " + std::to_string(source.size()) + " is more than 409 rows (65,440 bytes)";
        return false;
    }
    body.assign(source.begin(), source.end());
    return true;
}

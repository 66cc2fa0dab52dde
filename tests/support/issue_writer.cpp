/*
 * Builds ARTICLES.DAT images byte by byte. IssueFile lays out one IssueRecord per entry and then
 * appends the bodies in the same order, so each record's offset points at where its body will
 * land. BodyRows makes bodies whose rows can be recognised on the screen. WriteIssue writes the
 * result into the current directory through WriteBytes, truncating any earlier file.
 */
#include "issue_writer.h"

#include <cstring>
#include <fstream>

namespace {

constexpr size_t RecordSize = 84;
constexpr uint8_t RecordSignature[9] = {0x45, 0x4D, 0x41, 0x47, 0x2D, 0x52, 0x45, 0x43, 0x1A};  // "EMAG-REC" ^Z
constexpr int BodyColumns = 80;

// Writes value least significant byte first into the four bytes from at: 0x01A8 becomes A8 01 00
// 00.
void PutLittleEndian(Bytes& record, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        record[at + size_t(i)] = uint8_t(value >> (8 * i));
}

}  // namespace

Bytes IssueRecord(std::string_view title, std::string_view author, uint8_t category, uint32_t offset, uint32_t size)
{
    Bytes record(RecordSize, 0);
    std::memcpy(record.data(), RecordSignature, sizeof RecordSignature);
    // Field places: title count at 9 with room for 30 characters from 10, author count at 40 with
    // room for 34 from 41, category at 75, offset at 76 and size at 80, which ends the 84 bytes.
    record[9] = uint8_t(title.size());
    std::memcpy(&record[10], title.data(), title.size());
    record[40] = uint8_t(author.size());
    std::memcpy(&record[41], author.data(), author.size());
    record[75] = category;
    PutLittleEndian(record, 76, offset);
    PutLittleEndian(record, 80, size);
    return record;
}

Bytes IssueFile(const std::vector<IssueEntry>& entries)
{
    Bytes file;
    // Bodies start right after the index. With three entries the first body is at 3 × 84 = 252,
    // and each later body follows the previous one by its size.
    uint32_t offset = uint32_t(entries.size() * RecordSize);
    for (const IssueEntry& entry : entries) {
        const Bytes record =
            IssueRecord(entry.Title, entry.Author, entry.Category, offset, uint32_t(entry.Body.size()));
        file.insert(file.end(), record.begin(), record.end());
        offset += uint32_t(entry.Body.size());
    }
    for (const IssueEntry& entry : entries)
        file.insert(file.end(), entry.Body.begin(), entry.Body.end());
    return file;
}

Bytes BodyRows(const std::string& tag, int rows)
{
    // Each row is 80 cells of character then attribute, so 40 rows make 6400 bytes. Text longer
    // than 80 is cut, and the rest of a row is spaces.
    Bytes body(size_t(rows) * BodyColumns * 2);
    for (int row = 0; row < rows; ++row) {
        const std::string text = tag + " row " + std::to_string(row + 1);
        for (int x = 0; x < BodyColumns; ++x) {
            body[size_t(row * BodyColumns + x) * 2] = x < int(text.size()) ? uint8_t(text[size_t(x)]) : ' ';
            body[size_t(row * BodyColumns + x) * 2 + 1] = 0x07;
        }
    }
    return body;
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteIssue(const std::vector<IssueEntry>& entries) { WriteBytes("ARTICLES.DAT", IssueFile(entries)); }

#include "fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "articles/format.h"
#include "console/console.h"

std::vector<uint8_t> BodyRows(const std::string& tag, int rows)
{
    std::vector<uint8_t> body(size_t(rows) * RowBytes);
    for (int row = 0; row < rows; ++row) {
        const std::string text = tag + " row " + std::to_string(row + 1);
        for (int x = 0; x < PageColumns; ++x) {
            body[row * RowBytes + x * 2] = x < int(text.size()) ? uint8_t(text[x]) : ' ';
            body[row * RowBytes + x * 2 + 1] = 0x07;
        }
    }
    return body;
}

void WriteIssue(const std::vector<FixtureRecord>& records)
{
    std::vector<uint8_t> file(records.size() * RecordBytes);
    for (size_t i = 0; i < records.size(); ++i) {
        ArticleRecord record{};
        std::memcpy(record.Signature, Signature, SignatureBytes);
        record.Title = CountedString<30>(records[i].Title);
        record.Author = CountedString<34>(records[i].Author);
        record.Category = records[i].Category;
        record.BodyOffset = static_cast<uint32_t>(file.size());
        record.BodySize = static_cast<uint32_t>(records[i].Body.size());
        file.insert(file.end(), records[i].Body.begin(), records[i].Body.end());
        std::memcpy(file.data() + i * RecordBytes, &record, RecordBytes);
    }
    std::ofstream("ARTICLES.DAT", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

InIssueDirectory::InIssueDirectory() : Previous(std::filesystem::current_path())
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    Directory = std::filesystem::temp_directory_path() /
                ("emag-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(Directory);
    std::filesystem::create_directories(Directory);
    std::filesystem::current_path(Directory);
    headless::Reset();
}

InIssueDirectory::~InIssueDirectory()
{
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Directory);
}

Reader& Reader::Key(headless::Key key)
{
    headless::Tap(Next, key);
    Next += Gap;
    return *this;
}

Reader& Reader::Hold(headless::Key key, uint64_t frames)
{
    headless::Press(Next, key);
    headless::Release(Next + frames, key);
    Next += frames + Gap;
    return *this;
}

Reader& Reader::Then(std::function<void()> check)
{
    headless::At(Next - 1, std::move(check));
    return *this;
}

bool Shows(int x, int y, const std::string& text, uint8_t attribute)
{
    if (headless::TextAt(x, y, int(text.size())) != text)
        return false;
    for (int i = 0; i < int(text.size()); ++i) {
        if (headless::AttrAt(x + i, y) != attribute)
            return false;
    }
    return true;
}

bool PaletteIsSaved() { return std::memcmp(Dac, SavedPalette, sizeof SavedPalette) == 0; }

bool PaletteIsBlack()
{
    for (int entry = 1; entry < 256; ++entry) {
        if (Dac[entry].Red || Dac[entry].Green || Dac[entry].Blue)
            return false;
    }
    return true;
}

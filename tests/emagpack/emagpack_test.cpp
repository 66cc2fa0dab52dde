// emagpack: the manifest, the .txt and .bin converters, packing, --list, and the round trip
// through the reader's own library.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "articles/articles.h"
#include "converters.h"
#include "manifest.h"
#include "pack.h"
#include "platform/headless/headless.h"
#include "runtime/runtime.h"
#include "temporary_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Writes the text in binary mode, replacing any old content, and returns the path so that a call
// can feed fs::resize_file directly.
const fs::path& WriteFile(const fs::path& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    return path;
}

// Reads the whole file as bytes; a file that cannot be opened reads as empty.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own temporary folder; Made is declared before folder, so it already exists
// when folder is initialised from its path.
class TempFolder : public ::testing::Test {
protected:
    TemporaryFolder Made{"emagpack"};
    fs::path folder = Made.Path();
};

// --- the manifest ---

TEST(Manifest, ReadsRecordsCommentsQuotesAndEscapes)
{
    const std::string text = "# quaxle #1\r\n"
                             "\n"
                             "0  text/news.txt   \"NEWS\"  \"morlith\"   # the intro\r\n"
                             "\t1 \"art/my pic.bin\" \"say \\\"hi\\\" \\\\ #1\" \"vexa\"\n"
                             "255 x.ans \"caf\xC3\xA9 \xE2\x96\x92\xE2\x96\x88\" \"\"";
    std::vector<ManifestEntry> entries;
    PackError error;
    ASSERT_TRUE(ParseManifest(text, entries, error)) << Describe(error);
    ASSERT_EQ(entries.size(), 3u);
    // Line counts every line from 1, comments and blanks included, so the first record is on the
    // third line.
    EXPECT_EQ(entries[0].Line, 3);
    EXPECT_EQ(entries[0].Category, 0);
    EXPECT_EQ(entries[0].Source, "text/news.txt");
    EXPECT_EQ(entries[0].Title, "NEWS");
    EXPECT_EQ(entries[0].Author, "morlith");
    EXPECT_EQ(entries[1].Source, "art/my pic.bin");
    EXPECT_EQ(entries[1].Title, "say \"hi\" \\ #1");
    EXPECT_EQ(entries[2].Category, 255);
    EXPECT_EQ(entries[2].Title, "caf\x82 \xB1\xDB");  // code page 437 bytes
    EXPECT_EQ(entries[2].Author, "");
}

TEST(Manifest, RefusesBadLinesNamingTheLineAndTheReason)
{
    const std::string good = "1 a.txt \"t\" \"a\"\n";
    struct Case {
        std::string text;
        std::string error;
    };
    // Every message names the 1-based line; a leading UTF-8 byte order mark is skipped and does
    // not shift the count, so a mark alone is an empty manifest. The title and author limits are
    // 30 and 34 characters, and a TAB inside a quoted text counts as a character with no code page
    // 437 form.
    const Case cases[] = {
        {good + "256 a.txt \"t\" \"a\"", "line 2: the category \"256\" is not a number from 0 to 255"},
        {"-1 a.txt \"t\" \"a\"", "line 1: the category \"-1\" is not a number from 0 to 255"},
        {"1 a.txt \"t\"", "line 1: expected CATEGORY SOURCE \"TITLE\" \"AUTHOR\", found 3 fields"},
        {"1 a.txt \"t\" \"a\" extra", "line 1: expected CATEGORY SOURCE \"TITLE\" \"AUTHOR\", found 5 fields"},
        {"1 a.txt title \"a\"", "line 1: the title must be written in double quotes"},
        {"1 a.txt \"t\" \"a", "line 1: a quoted text without its closing \""},
        {"1 a.txt \"t\\n\" \"a\"", "line 1: an escape other than \\\" or \\\\ in a quoted text"},
        {"1 a.txt \"t\"\"a\"", "line 1: no blank after a quoted text"},
        {"1 a.txt \"" + std::string(31, 'x') + "\" \"a\"", "line 1: the title has 31 characters, more than 30"},
        {"1 a.txt \"t\" \"" + std::string(35, 'x') + "\"", "line 1: the author has 35 characters, more than 34"},
        {"1 a.txt \"\xE2\x82\xAC\" \"a\"", "line 1: the title holds a character with no code page 437 form"},
        {"1 a.txt \"t\" \"\xC3\"", "line 1: the author is not valid UTF-8"},
        {"1 a.txt \"t\tx\" \"a\"", "line 1: the title holds a character with no code page 437 form"},
        {"# nothing\n\n", "the manifest lists no records"},
        {"", "the manifest lists no records"},
        {"\xEF\xBB\xBF", "the manifest lists no records"},
        {"\xEF\xBB\xBF"
         "1 a.txt \"t\"",
         "line 1: expected CATEGORY SOURCE \"TITLE\" \"AUTHOR\", found 3 fields"},
    };
    for (const Case& c : cases) {
        std::vector<ManifestEntry> entries;
        PackError error;
        EXPECT_FALSE(ParseManifest(c.text, entries, error)) << c.text;
        EXPECT_EQ(Describe(error), c.error) << c.text;
    }
    std::string tooMany;
    for (int i = 0; i < 256; ++i)
        tooMany += good;
    std::vector<ManifestEntry> entries;
    PackError error;
    EXPECT_FALSE(ParseManifest(tooMany, entries, error));
    EXPECT_EQ(Describe(error), "line 256: more than 255 records");
    tooMany.resize(tooMany.size() - good.size());
    EXPECT_TRUE(ParseManifest(tooMany, entries, error));
}

// --- .txt and .bin ---

struct TextResult {
    bool Ok;
    Bytes Body;
    PackError Error;
    // Same layout as the ANSI tests: rows of 80 cells, each a character byte then an attribute
    // byte, 160 bytes a row.
    int Rows() const { return int(Body.size() / 160); }
    uint8_t Char(int x, int y) const { return Body.at(size_t(y) * 160 + size_t(x) * 2); }
    uint8_t Attr(int x, int y) const { return Body.at(size_t(y) * 160 + size_t(x) * 2 + 1); }
};

TextResult Text(std::string_view source)
{
    TextResult r{false, {}, {}};
    const Bytes bytes = ToBytes(source);
    r.Ok = ConvertText(bytes, r.Body, r.Error);
    return r;
}

TEST(TextSource, LaysOutLinesWithColourCodesAndTabs)
{
    // Worked: "|$1F" sets attribute 1Fh in hex and "|14" sets 14 in decimal, while "||" writes one
    // bar. On row 1 "plain " takes columns 0 to 5, so y is at 6, the bar at 12 and b at 13. On row
    // 2 the TAB reaches column 8, and "|78" gives 4Eh.
    const TextResult r = Text("|$1FHEAD\r\nplain |14yellow||bar\n\tx|78\n");
    ASSERT_TRUE(r.Ok) << Describe(r.Error);
    ASSERT_EQ(r.Rows(), 3);
    EXPECT_EQ(r.Char(0, 0), 'H');
    EXPECT_EQ(r.Attr(0, 0), 0x1F);
    EXPECT_EQ(r.Attr(79, 0), 0x1F);  // the band runs to the end of the line
    EXPECT_EQ(r.Char(79, 0), ' ');
    EXPECT_EQ(r.Attr(0, 1), 0x1F);  // the attribute carries on into the next line
    EXPECT_EQ(r.Char(6, 1), 'y');
    EXPECT_EQ(r.Attr(6, 1), 14);
    EXPECT_EQ(r.Char(12, 1), '|');
    EXPECT_EQ(r.Char(13, 1), 'b');
    EXPECT_EQ(r.Attr(79, 1), 14);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(r.Char(x, 2), ' ');
    EXPECT_EQ(r.Char(8, 2), 'x');
    EXPECT_EQ(r.Attr(8, 2), 14);
    EXPECT_EQ(r.Attr(9, 2), 78);  // "|78" at the end of a line colours the rest of it
}

TEST(TextSource, ReadsUtf8OrElseCodePage437)
{
    // With a byte order mark the text is read as UTF-8, and U+2591, U+2588 and U+00E9 become B0h,
    // DBh and 82h. The same three bytes without a mark are not valid UTF-8, so they are read as
    // code page 437 and give the same body.
    const TextResult utf8 = Text("\xEF\xBB\xBF\xE2\x96\x91\xE2\x96\x88\xC3\xA9");
    ASSERT_TRUE(utf8.Ok) << Describe(utf8.Error);
    EXPECT_EQ(utf8.Char(0, 0), 0xB0);
    EXPECT_EQ(utf8.Char(1, 0), 0xDB);
    EXPECT_EQ(utf8.Char(2, 0), 0x82);
    const TextResult cp437 = Text("\xB0\xDB\x82");
    ASSERT_TRUE(cp437.Ok);
    EXPECT_EQ(cp437.Body, utf8.Body);

    // The glyphs of bytes 09h and 0Dh are cells, not a TAB or a line end.
    const TextResult glyphs = Text("\xE2\x97\x8B\xE2\x99\xAA||x");
    ASSERT_TRUE(glyphs.Ok) << Describe(glyphs.Error);
    EXPECT_EQ(glyphs.Char(0, 0), 0x09);
    EXPECT_EQ(glyphs.Char(1, 0), 0x0D);
    EXPECT_EQ(glyphs.Char(2, 0), '|');
    EXPECT_EQ(glyphs.Char(3, 0), 'x');
}

TEST(TextSource, RowsAndLimits)
{
    // An empty source has no rows, a lone line end makes one, and a final line end adds none.
    EXPECT_EQ(Text("").Rows(), 0);
    EXPECT_EQ(Text("\n").Rows(), 1);
    EXPECT_EQ(Text("a\nb").Rows(), 2);
    EXPECT_EQ(Text("a\nb\n").Rows(), 2);
    // These are at the limit: 80 characters, 73 followed by a TAB that reaches column 80, and
    // colour codes, which take no cells.
    EXPECT_TRUE(Text(std::string(80, 'x')).Ok);
    EXPECT_TRUE(Text(std::string(73, 'x') + "\t").Ok);
    EXPECT_TRUE(Text("|01" + std::string(80, 'x') + "|02").Ok);
    std::string rows409;
    for (int i = 0; i < 409; ++i)
        rows409 += "row\n";
    EXPECT_EQ(Text(rows409).Rows(), 409);

    struct Case {
        std::string source;
        std::string error;
    };
    // An 80-character line plus a TAB would need 88 cells; "|7x" has one digit, "|$G0" has a
    // non-hex digit, and "end |" has nothing after the bar.
    const Case cases[] = {
        {"ok\n" + std::string(81, 'x'), "line 2: a line of more than 80 cells"},
        {std::string(80, 'x') + "\t", "line 1: a line of more than 80 cells"},
        {"a |7x", "line 1: \"|\" must be followed by two digits, by \"$\" and two hex digits, or by \"|\""},
        {"a |$G0", "line 1: \"|\" must be followed by two digits, by \"$\" and two hex digits, or by \"|\""},
        {"end |", "line 1: \"|\" must be followed by two digits, by \"$\" and two hex digits, or by \"|\""},
        {"a\rb\n", "line 1: a carriage return inside a line"},
        {"\n\xE2\x82\xAC", "line 2: the character U+20AC has no code page 437 form"},
        {rows409 + "one more", "line 410: more than 409 rows"},
    };
    for (const Case& c : cases) {
        const TextResult r = Text(c.source);
        EXPECT_FALSE(r.Ok) << c.error;
        EXPECT_EQ(Describe(r.Error), c.error);
    }
}

// 409 rows of 160 bytes, 65,440 bytes, is the most allowed, and 410 rows, 65,600 bytes, are
// refused. The extension decides the kind whatever its case.
TEST(BinSource, TakesWholeRowsUpTo409)
{
    Bytes body;
    PackError error;
    EXPECT_TRUE(ConvertBin(Bytes(160 * 409, 7), body, error));
    EXPECT_EQ(body.size(), 160u * 409);
    EXPECT_FALSE(ConvertBin(Bytes(161, 0), body, error));
    EXPECT_EQ(Describe(error), "size 161 is not a multiple of 160 (whole rows of 80 cells)");
    EXPECT_FALSE(ConvertBin(Bytes(160 * 410, 0), body, error));
    EXPECT_EQ(Describe(error), "size 65600 is more than 409 rows (65,440 bytes)");
    EXPECT_EQ(SourceKindOf("a/B.BIN"), SourceKind::Bin);
    EXPECT_EQ(SourceKindOf("x.Ans"), SourceKind::Ansi);
    EXPECT_EQ(SourceKindOf("x.txt"), SourceKind::Text);
    EXPECT_EQ(SourceKindOf("x.png"), SourceKind::Unknown);
}

// --- packing, listing and the round trip ---

// A small issue on disk: one source of each kind.
void WriteSampleIssue(const fs::path& folder)
{
    fs::create_directories(folder / "art");
    WriteFile(folder / "news.txt", "|$1F NEWS\n|07welcome to the issue\n");
    std::string bin;
    for (int i = 0; i < 160 * 3; ++i)
        bin += char(i % 2 ? 0x1E : 0xB1 + i % 3);
    WriteFile(folder / "art" / "pic 1.bin", bin);
    WriteFile(folder / "art" / "logo.ANS", "\x1b[1;33;44mLOGO\x1b[0m\r\n\x1b[5Cunder\x1a");
    WriteFile(folder / "empty.txt", "");
    // One record per kind of source plus an empty text, whose body is empty; "art/pic 1.bin" needs
    // quotes because of its blank.
    WriteFile(folder / "issue.manifest", "# sample\n"
                                         "0 news.txt \"NEWS\" \"morlith\"\n"
                                         "1 \"art/pic 1.bin\" \"#1\" \"vexa\"\n"
                                         "3 art/logo.ANS \"#1 LOGO\" \"okapi\"\n"
                                         "0 empty.txt \"LEAVING\" \"morlith\"\n");
}

// Filled by the test and read by LoadEveryBody, which takes no arguments, so the titles going in
// and the records and bodies coming out pass through the global Trip.
struct RoundTrip {
    std::vector<std::string> Titles;
    std::vector<Bytes> Bodies;
    std::vector<Bytes> Loaded;
    std::vector<int16_t> Found;
};
RoundTrip Trip;

// Looks up each title in the packed index; a negative record means not found, and nothing is
// loaded for it. For a found record it copies BodySize bytes from ArticleBody before freeing the
// body, and it frees the index at the end.
void LoadEveryBody()
{
    InitArticles();
    LoadIndex();
    for (size_t i = 0; i < Trip.Titles.size(); ++i) {
        const int16_t record = FindArticle(String(Trip.Titles[i]));
        Trip.Found.push_back(record);
        if (record < 0)
            continue;
        LoadBody(uint8_t(record));
        Trip.Loaded.emplace_back(ArticleBody, ArticleBody + ArticleIndex[record].BodySize);
        FreeBody(uint8_t(record));
    }
    FreeIndex();
}

class Packing : public TempFolder {};

TEST_F(Packing, RoundTripsThroughTheReader)
{
    WriteSampleIssue(folder);
    PackError error;
    std::string notes;
    const std::string output = (folder / "ARTICLES.DAT").string();
    ASSERT_TRUE(PackIssue((folder / "issue.manifest").string(), output, error, notes)) << Describe(error);
    EXPECT_EQ(notes, "");

    const std::string file = ReadFile(output);
    std::string table;
    std::string problems;
    EXPECT_TRUE(ListArticlesFile(ToBytes(file), file.size(), table, problems)) << problems;
    // The listing shows record 2 with the title written in the manifest and with its author.
    EXPECT_NE(table.find("  2  #1 LOGO"), std::string::npos) << table;
    EXPECT_NE(table.find("okapi"), std::string::npos) << table;

    // What each source converts to on its own is what the reader must load.
    Trip = {};
    // Titles are looked up in lower case against upper-case titles, and the records found must be
    // 0 to 3 in manifest order.
    Trip.Titles = {"news", "#1", "#1 logo", "leaving"};
    Bytes body;
    bool ice;
    ASSERT_TRUE(ConvertText(ToBytes(ReadFile(folder / "news.txt")), body, error));
    Trip.Bodies.push_back(body);
    Trip.Bodies.push_back(ToBytes(ReadFile(folder / "art" / "pic 1.bin")));
    ASSERT_TRUE(ConvertAnsi(ToBytes(ReadFile(folder / "art" / "logo.ANS")), body, ice, error));
    Trip.Bodies.push_back(body);
    // empty.txt converts to an empty body.
    Trip.Bodies.push_back({});

    // The reader runs with folder as the working directory, where ARTICLES.DAT was written; the
    // old directory is restored before the results are checked.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    headless::Reset();
    const int exitCode = RunProgram(LoadEveryBody);
    fs::current_path(previous);
    EXPECT_EQ(exitCode, 0) << headless::StandardOutput();
    EXPECT_EQ(Trip.Found, (std::vector<int16_t>{0, 1, 2, 3}));
    EXPECT_EQ(Trip.Loaded, Trip.Bodies);
    // logo.ANS draws two rows, "LOGO" and then "under" five columns in, so 2 times 160 bytes.
    EXPECT_EQ(Trip.Bodies[2].size(), 320u);
}

TEST_F(Packing, BodiesFollowAnEndBlockSoNoneIsTakenForARecord)
{
    // A body that starts with the signature bytes must not lengthen the index.
    Bytes body(Signature, Signature + SignatureBytes);
    body.resize(160, 0);
    // One record, then an end block of RecordBytes, then the body: the body starts at 2 times
    // RecordBytes and the scan counts 1 record.
    const Bytes file = BuildArticlesFile({{1, "a", "b", body}});
    ASSERT_EQ(file.size(), size_t(RecordBytes) * 2 + 160);
    EXPECT_EQ(ScanIndex(file.data(), file.size(), file.size()).Count, 1);
    EXPECT_EQ(RecordAt(file.data()).BodyOffset, uint32_t(RecordBytes) * 2);
    // With no body there is no end block: a lone empty record is RecordBytes long.
    EXPECT_EQ(BuildArticlesFile({{1, "a", "b", {}}}).size(), size_t(RecordBytes));
}

TEST_F(Packing, BadSourcesAreRefusedNamingManifestLineAndFileAndTheOldOutputStays)
{
    WriteSampleIssue(folder);
    const fs::path output = folder / "ARTICLES.DAT";
    WriteFile(output, "the previous issue");
    struct Case {
        std::string manifestLine;
        std::string error;
    };
    const Case cases[] = {
        {"1 missing.txt \"m\" \"a\"", "missing.txt: cannot open: No such file or directory"},
        {"1 bad.txt \"m\" \"a\"", "bad.txt:2: a line of more than 80 cells"},
        {"1 odd.bin \"m\" \"a\"", "odd.bin: size 100 is not a multiple of 160 (whole rows of 80 cells)"},
        {"1 picture.png \"m\" \"a\"", "picture.png: unknown kind of source (the name must end in .bin, .ans or .txt)"},
        {"1 long.ans \"m\" \"a\"", "long.ans: the art is longer than 409 rows"},
        {"1 fifo.txt \"m\" \"a\"", "fifo.txt: is a FIFO, not a regular file: emagpack reads only files"},
        {"1 huge.bin \"m\" \"a\"",
         "huge.bin: is 1073741824 bytes: larger than 4194304 bytes, more than any source of an issue"},
    };
    WriteFile(folder / "bad.txt", "fine\n" + std::string(81, '-'));
    WriteFile(folder / "odd.bin", std::string(100, 'x'));
    WriteFile(folder / "picture.png", "png");
    WriteFile(folder / "long.ans", "\x1b[500Bx");
    // Neither waited on nor read whole: a FIFO nobody writes to, a sparse gigabyte.
    ASSERT_EQ(mkfifo((folder / "fifo.txt").c_str(), 0600), 0);
    // A sparse file of 1073741824 bytes, above the 4194304-byte limit on a source.
    fs::resize_file(WriteFile(folder / "huge.bin", ""), 1u << 30);
    alarm(20);  // a source that blocks ends the test process instead of hanging it
    for (const Case& c : cases) {
        const fs::path manifest = folder / "bad.manifest";
        WriteFile(manifest, "0 news.txt \"NEWS\" \"m\"\n" + c.manifestLine + "\n");
        PackError error;
        std::string notes;
        EXPECT_FALSE(PackIssue(manifest.string(), output.string(), error, notes));
        EXPECT_EQ(Describe(error),
                  (folder / c.error).string() + " (the source on line 2 of " + manifest.string() + ")");
        EXPECT_EQ(ReadFile(output), "the previous issue");
    }
    alarm(0);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files += entry.is_regular_file();
    // 12 regular files: the five sample files, ARTICLES.DAT, bad.txt, odd.bin, picture.png,
    // long.ans, huge.bin and bad.manifest; the FIFO is not a regular file. A temporary file left
    // behind would make 13.
    EXPECT_EQ(files, 12u) << "a temporary file was left behind";
}

TEST_F(Packing, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    const fs::path output = folder / "ARTICLES.DAT";
    WriteFile(output, "old");
    PackError error;
    // The target folder does not exist, so the temporary file cannot be created; a folder at the
    // target path then makes the rename fail.
    EXPECT_FALSE(WriteFileAtomically((folder / "no-such-folder" / "ARTICLES.DAT").string(), ToBytes("new"), error));
    EXPECT_NE(Describe(error).find("cannot create a temporary file"), std::string::npos) << Describe(error);
    fs::create_directory(folder / "taken");
    EXPECT_FALSE(WriteFileAtomically((folder / "taken").string(), ToBytes("new"), error));
    EXPECT_NE(Describe(error).find("cannot rename"), std::string::npos) << Describe(error);
    EXPECT_EQ(ReadFile(output), "old");
    // Only ARTICLES.DAT and taken remain, so neither failure left a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    EXPECT_TRUE(WriteFileAtomically(output.string(), ToBytes("new"), error)) << Describe(error);
    EXPECT_EQ(ReadFile(output), "new");
}

TEST(Listing, ReportsEveryRuleTheFileBreaks)
{
    // Worked: the second body's offset 412 is three blocks of RecordBytes (two records and the end
    // block) plus the first body's 160 bytes, 3 times 84 plus 160; its 320 bytes make 2 rows.
    const Bytes good = BuildArticlesFile({{1, "one", "a", Bytes(160, 1)}, {3, "two", "b", Bytes(320, 2)}});
    std::string table;
    std::string problems;
    ASSERT_TRUE(ListArticlesFile(good, good.size(), table, problems)) << problems;
    EXPECT_NE(table.find("  1  two "), std::string::npos) << table;
    EXPECT_NE(table.find("    3       412    320     2\n"), std::string::npos) << table;

    struct Case {
        const char* name;
        Bytes file;
        std::string problem;
    };
    // Copies good with one byte changed.
    auto withByte = [&](size_t at, uint8_t value) {
        Bytes file = good;
        file[at] = value;
        return file;
    };
    // The two records, whose bodies are now cut off, followed by 50 zero bytes in place of the end
    // block and the bodies: too few for a record.
    Bytes shortTail(good.begin(), good.begin() + 2 * RecordBytes);
    shortTail.resize(shortTail.size() + 50, 0);
    Bytes many;
    // A one-record file with no body is a lone record with no end block, so 256 of them in a row
    // read as 256 records.
    for (int i = 0; i < 256; ++i) {
        const Bytes one = BuildArticlesFile({{1, "r", "a", {}}});
        many.insert(many.end(), one.begin(), one.end());
    }
    // The byte at 9 is record 0's title length; RecordBytes plus 40, 82 and 77 reach record 1's
    // author length and bytes of its body size and body offset.
    const Case cases[] = {
        {"title length", withByte(9, 31), "record 0: title length byte above 30\n"},
        {"author length", withByte(RecordBytes + 40, 200), "record 1: author length byte above 34\n"},
        {"body size", withByte(RecordBytes + 82, 1), "record 1: body larger than 65,535 bytes\n"},
        {"body past the end", withByte(RecordBytes + 77, 9), "record 1: body reaches past the end of the file\n"},
        {"short tail", shortTail,
         "record 0: body reaches past the end of the file\nrecord 1: body reaches past the end of the file\n"
         "50 bytes after record 1 are too few for a record and end the file: the reader stops with error 100\n"},
        {"too many", many, "more than 255 records: the reader keeps only the first 255\n"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ListArticlesFile(c.file, c.file.size(), table, problems)) << c.name;
        EXPECT_EQ(problems, c.problem) << c.name;
    }
    // An empty file is valid and lists as having no records.
    EXPECT_TRUE(ListArticlesFile({}, 0, table, problems));
    EXPECT_NE(table.find("(no records)"), std::string::npos);
}

class Command : public TempFolder {
protected:
    // Runs emagpack (or another program) with arguments; returns its exit code and what it wrote
    // to both streams.
    int Run(const std::string& arguments, std::string& output, const std::string& program = EMAGPACK_PATH)
    {
        const fs::path captured = folder / "captured.txt";
        const std::string command = program + " " + arguments + " >" + captured.string() + " 2>&1";
        const int status = std::system(command.c_str());
        output = ReadFile(captured);
        fs::remove(captured);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(Command, PacksListsAndRefuses)
{
    WriteSampleIssue(folder);
    const std::string manifest = (folder / "issue.manifest").string();
    const std::string output = (folder / "ARTICLES.DAT").string();
    std::string text;
    EXPECT_EQ(Run(manifest + " -o " + output, text), 0) << text;
    EXPECT_EQ(text, "");
    EXPECT_EQ(Run("--list " + output, text), 0) << text;
    EXPECT_NE(text.find("  3  LEAVING "), std::string::npos) << text;

    std::string file = ReadFile(output);
    // Dropping the last byte cuts record 2's body, the last non-empty one, because the empty
    // LEAVING record comes last.
    file.resize(file.size() - 1);
    WriteFile(output, file);
    EXPECT_EQ(Run("--list " + output, text), 1);
    EXPECT_NE(text.find("breaks the reader's rules:\nrecord 2: body reaches past the end of the file\n"),
              std::string::npos)
        << text;

    WriteFile(folder / "bad.manifest", "1 news.txt NEWS \"m\"\n");
    EXPECT_EQ(Run((folder / "bad.manifest").string() + " -o " + output, text), 1);
    EXPECT_EQ(text,
              "emagpack: " + (folder / "bad.manifest").string() + ":1: the title must be written in double quotes\n");
    // With no arguments, emagpack exits with 2 and prints the usage text.
    EXPECT_EQ(Run("", text), 2);
    EXPECT_NE(text.find("usage:"), std::string::npos);
}

// What emagpack must never do: replace a device, a FIFO or one of its own inputs, wait on an input
// that is not a file, read a huge file whole, or be killed half-way by a file size limit.
TEST_F(Command, RefusesOutputsItMustNotReplaceAndInputsItCannotRead)
{
    WriteSampleIssue(folder);
    const std::string manifest = (folder / "issue.manifest").string();
    const std::string issue = (folder / "ARTICLES.DAT").string();
    std::string text;
    ASSERT_EQ(Run(manifest + " -o " + issue, text), 0) << text;
    const std::string issueBytes = ReadFile(issue);
    const std::string manifestBytes = ReadFile(manifest);
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string news = (folder / "news.txt").string();
    const std::string newsLink = (folder / "news-link.txt").string();
    fs::create_hard_link(news, newsLink);
    const std::string sparse = (folder / "sparse.dat").string();
    fs::resize_file(WriteFile(sparse, ""), 1u << 30);
    // A device node of its own (the null device's numbers) rather than /dev/null itself, so that
    // a faulty build cannot replace the machine's /dev/null; making one takes root.
    const std::string device = (folder / "null-device").string();
    // When mknod fails, haveDevice is false and the device cases are left out below.
    const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;

    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::string devices = ": is a character device, not a regular file: emagpack writes only files and will "
                                "not replace it\n";
    // Outputs that are not regular files, or that are an input of the same run even through a hard
    // link, are refused with exit 1, as are inputs that are not regular files.
    std::vector<Case> cases = {
        {manifest + " -o " + fifo,
         "emagpack: " + fifo + ": is a FIFO, not a regular file: emagpack writes only files and will not replace it\n"},
        {manifest + " -o " + manifest,
         "emagpack: " + manifest + ": is the manifest of this run: emagpack will not write over its own input\n"},
        {manifest + " -o " + newsLink,
         "emagpack: " + newsLink +
             ": is the source on line 2 of the manifest of this run: emagpack will not write over its own input\n"},
        {"--png " + issue + " " + issue + " NEWS",
         "emagpack: " + issue + ": is the file drawn from of this run: emagpack will not write over its own input\n"},
        {"--list /dev/zero",
         "emagpack: /dev/zero: is a character device, not a regular file: emagpack reads only files\n"},
        {"--list " + fifo, "emagpack: " + fifo + ": is a FIFO, not a regular file: emagpack reads only files\n"},
        {"--png " + (folder / "x.png").string() + " " + fifo + " NEWS",
         "emagpack: " + fifo + ": is a FIFO, not a regular file: emagpack reads only files\n"},
    };
    if (haveDevice) {
        cases.push_back({manifest + " -o " + device, "emagpack: " + device + devices});
        cases.push_back({"--png " + device + " --image HeaderImage", "emagpack: " + device + devices});
    }
    alarm(60);  // an input that blocks ends the test process instead of hanging it
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.arguments, text), 1) << c.arguments;
        EXPECT_EQ(text, c.message) << c.arguments;
    }
    // Nothing was replaced: the device and the FIFO keep their kinds, the manifest and the issue
    // keep their bytes, and news.txt still has two links, which would drop to one had the file
    // been replaced.
    EXPECT_EQ(fs::is_character_file(device), haveDevice);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(ReadFile(manifest), manifestBytes);
    EXPECT_EQ(ReadFile(issue), issueBytes);
    EXPECT_EQ(fs::hard_link_count(news), 2u);

    // A sparse gigabyte is listed from its index alone: no record, and no gigabyte in memory.
    EXPECT_EQ(Run("--list " + sparse, text), 0) << text;
    EXPECT_NE(text.find("(no records)"), std::string::npos) << text;
    rusage usage{};
    // RUSAGE_CHILDREN gives the largest resident size among children waited for so far, in
    // kilobytes on Linux, so every run must stay below 256 times 1024 of them.
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "kilobytes at most in one run";

    // Past the file size limit: a message, exit 1, no temporary file left, the old file kept.
    EXPECT_EQ(Run("-c 'ulimit -f 1; exec " + std::string(EMAGPACK_PATH) + " " + manifest + " -o " + issue + "'", text,
                  "/bin/sh"),
              1);
    EXPECT_EQ(text, "emagpack: " + issue + ": cannot write: File too large\n");
    EXPECT_EQ(ReadFile(issue), issueBytes);
    alarm(0);
    // A temporary file named after the output with a dot suffix would fail this check.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find(issue + "."), std::string::npos) << entry.path();
}

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path)
{
    const std::string png = ReadFile(path);
    auto bigEndian = [&png](size_t at) {
        // Width and height are the big-endian words at bytes 16 and 20: after the 8-byte
        // signature, the IHDR chunk's length and type take 8 more bytes.
        return uint32_t(uint8_t(png.at(at))) << 24 | uint32_t(uint8_t(png.at(at + 1))) << 16 |
               uint32_t(uint8_t(png.at(at + 2))) << 8 | uint32_t(uint8_t(png.at(at + 3)));
    };
    return {bigEndian(16), bigEndian(20)};
}

TEST_F(Command, DrawsRecordsAndBuiltInImagesAsPng)
{
    WriteSampleIssue(folder);
    const std::string issue = (folder / "ARTICLES.DAT").string();
    const fs::path picture = folder / "picture.png";
    std::string text;
    ASSERT_EQ(Run((folder / "issue.manifest").string() + " -o " + issue, text), 0) << text;

    // '#1' is three rows of 80 cells drawn 9 by 16 pixels each, 720 by 48; a trailing 2 draws only
    // two rows, and HeaderImage is 9 rows.
    EXPECT_EQ(Run("--png " + picture.string() + " " + issue + " '#1'", text), 0) << text;
    EXPECT_EQ(PngSize(picture), std::make_pair(720u, 3u * 16u));
    EXPECT_EQ(Run("--png " + picture.string() + " " + issue + " '#1' 2", text), 0) << text;
    EXPECT_EQ(PngSize(picture), std::make_pair(720u, 2u * 16u));
    EXPECT_EQ(Run("--png " + picture.string() + " --image HeaderImage", text), 0) << text;
    EXPECT_EQ(PngSize(picture), std::make_pair(720u, 9u * 16u));

    EXPECT_EQ(Run("--png " + picture.string() + " " + issue + " missing", text), 1);
    EXPECT_EQ(text, "emagpack: " + issue + ": no record is titled \"missing\"\n");
    EXPECT_EQ(Run("--png " + picture.string() + " " + issue + " leaving", text), 1);
    // The LEAVING record's body is empty, so it has no row to draw.
    EXPECT_EQ(text, "emagpack: " + issue + ": record 3 has no whole row to draw\n");
    EXPECT_EQ(Run("--png " + picture.string() + " --image Nothing", text), 1);
    // An unknown image name is refused with a message whose text includes MainMenuImage.
    EXPECT_NE(text.find("MainMenuImage"), std::string::npos) << text;
}

}  // namespace

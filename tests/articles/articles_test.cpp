// The article library over files made here, run as whole programs on the headless host so that
// fatal errors and the missing-file end give their exit codes and output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "articles/articles.h"
#include "console/console.h"
#include "issue_writer.h"
#include "platform/headless/headless.h"
#include "report_line.h"
#include "runtime/runtime.h"
#include "temporary_folder.h"

namespace {

// Adds more to the end of to, so a test can build a file record by record.
void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Body bytes that tell where they came from: byte k of body b is (b * 31 + k) & 0xFF, never a
// signature.
Bytes BodyBytes(int body, uint32_t size)
{
    // uint8_t keeps only the low eight bits. For example, byte 225 of body 1 is (31 + 225) & 0xFF
    // = 0.
    Bytes bytes(size);
    for (uint32_t k = 0; k < size; ++k)
        bytes[k] = uint8_t(body * 31 + k);
    return bytes;
}

// What a test's program saw, for assertions after RunProgram.
int HandlerRuns;
// The record count, taken while the index is still held; the program frees the index before the
// assertions run.
uint8_t CountSeen;
// Heap in use just after LoadIndex; for an index this is the record block rounded up to a multiple
// of 8 bytes.
uint32_t HeapAfterIndex;
Bytes BodySeen;
std::vector<int16_t> FoundRecords;
std::vector<String> NamesToFind;
uint8_t RecordToLoad;
// Runs after the index is loaded and before the body is read, so a case can change or replace
// ARTICLES.DAT under the running program.
void (*BetweenIndexAndBody)();

// Tests expect exactly one run per program, whether it ends normally, on a fatal error or on the
// missing file.
void CountHandlerRun() { ++HandlerRuns; }

void StartLibrary()
{
    // The handler is installed before LoadIndex, so that a fatal error or the missing-file end
    // inside LoadIndex still counts one run.
    InitArticles();
    InstallTerminationHandler(CountHandlerRun);
    LoadIndex();
    CountSeen = ArticleCount;
    HeapAfterIndex = HeapInUse();
}

void LoadIndexOnly()
{
    StartLibrary();
    FreeIndex();
}

void FindNames()
{
    StartLibrary();
    for (const String& name : NamesToFind)
        FoundRecords.push_back(FindArticle(name));
    FreeIndex();
}

// The body size comes from the index, and the bytes are copied out before FreeBody. FreeBody is
// expected to leave ArticleBody null.
void LoadOneBody()
{
    StartLibrary();
    if (BetweenIndexAndBody != nullptr)
        BetweenIndexAndBody();
    LoadBody(RecordToLoad);
    const uint32_t size = ArticleIndex[RecordToLoad].BodySize;
    BodySeen.assign(ArticleBody, ArticleBody + size);
    FreeBody(RecordToLoad);
    EXPECT_EQ(ArticleBody, nullptr);
    FreeIndex();
}

class ArticleLibrary : public ::testing::Test {
protected:
    // SetUp runs once per test, not once per loop case. Tests that run several programs therefore
    // reset HandlerRuns and the host themselves between cases.
    void SetUp() override
    {
        headless::Reset();
        HandlerRuns = 0;
        CountSeen = 0;
        HeapAfterIndex = 0;
        BodySeen.clear();
        FoundRecords.clear();
        NamesToFind.clear();
        RecordToLoad = 0;
        BetweenIndexAndBody = nullptr;
    }

    InFolder Folder{"articles"};
};

// A file whose first block is not a valid record gives an empty index, even when a valid record
// follows it. Every lookup, including one for the empty name, then finds nothing, and nothing is
// allocated or printed.
TEST_F(ArticleLibrary, FilesWithoutAValidFirstRecordGiveAnEmptyIndex)
{
    Bytes badSignature = IssueRecord("NEWS", "morlith", 0, 168, 160);
    // Flipping bit 20h of byte 4 corrupts the signature inside its nine compared bytes.
    badSignature[4] ^= 0x20;
    Append(badSignature, IssueRecord("LEAVING", "morlith", 0, 168, 160));
    Bytes badLastSignatureByte = IssueRecord("NEWS", "morlith", 0, 168, 160);
    badLastSignatureByte[SignatureBytes - 1] = 0;  // the ninth byte is compared too
    Append(badLastSignatureByte, IssueRecord("LEAVING", "morlith", 0, 168, 160));
    const Bytes cases[] = {{}, badSignature, badLastSignatureByte};
    for (const Bytes& file : cases) {
        WriteBytes("ARTICLES.DAT", file);
        NamesToFind = {String("NEWS"), String(""), String("LEAVING")};
        FoundRecords.clear();
        EXPECT_EQ(RunProgram(FindNames), 0);
        EXPECT_EQ(CountSeen, 0);
        EXPECT_EQ(HeapAfterIndex, 0u);
        EXPECT_EQ(ArticleIndex, nullptr);
        EXPECT_EQ(FoundRecords, (std::vector<int16_t>{-1, -1, -1}));
        EXPECT_EQ(headless::StandardOutput(), "");
    }
}

TEST_F(ArticleLibrary, CountsExactlyTheRecordsBeforeTheEndOrTheFirstBlockWithoutSignature)
{
    struct Case {
        const char* name;
        int records;
        Bytes after;
    };
    // The three cases show where counting stops: at the end of the file, at body data (whose bytes
    // are never a signature), or at an all-zero block. A valid record after the zero block is not
    // counted.
    const Case cases[] = {
        {"records and nothing else", 3, {}},
        {"records then body data", 2, BodyBytes(1, 320)},
        {"records then a zero block then records", 1,
         [] {
             Bytes b(RecordBytes, 0);
             Append(b, IssueRecord("hidden", "x", 1, 0, 0));
             return b;
         }()},
    };
    for (const Case& c : cases) {
        Bytes file;
        for (int i = 0; i < c.records; ++i)
            Append(file, IssueRecord("title " + std::to_string(i), "author", uint8_t(i), 7 * i, 160 * i));
        Append(file, c.after);
        WriteBytes("ARTICLES.DAT", file);
        EXPECT_EQ(RunProgram(LoadIndexOnly), 0) << c.name;
        EXPECT_EQ(CountSeen, c.records) << c.name;
        // The index block is rounded up to a multiple of 8 bytes. For example, a 100-byte index
        // would show 104.
        EXPECT_EQ(HeapAfterIndex, (uint32_t(c.records) * RecordBytes + 7) / 8 * 8) << c.name;
        EXPECT_EQ(HeapInUse(), 0u) << c.name;
        EXPECT_EQ(HandlerRuns, 1);
        // Reset by hand, since SetUp does not run between the loop's cases.
        HandlerRuns = 0;
    }
}

TEST_F(ArticleLibrary, IndexHoldsTheFieldsAsStored)
{
    // The offset 0x01020304 and the size 0xFFFF test that every byte of the four-byte fields comes
    // through unchanged.
    Bytes file = IssueRecord("NEWS", "morlith", 0, 0x01020304, 0x0000FFFF);
    Append(file, IssueRecord("tessera", "vexa", 3, 168, 0));
    WriteBytes("ARTICLES.DAT", file);
    EXPECT_EQ(RunProgram([] {
                  StartLibrary();
                  ASSERT_EQ(ArticleCount, 2);
                  EXPECT_EQ(ArticleIndex[0].Title.View(), "NEWS");
                  EXPECT_EQ(ArticleIndex[0].Author.View(), "morlith");
                  EXPECT_EQ(ArticleIndex[0].Category, 0);
                  EXPECT_EQ(ArticleIndex[0].BodyOffset, 0x01020304u);
                  EXPECT_EQ(ArticleIndex[0].BodySize, 0xFFFFu);
                  EXPECT_EQ(ArticleIndex[1].Title.View(), "tessera");
                  EXPECT_EQ(ArticleIndex[1].Category, Category::Review);
                  EXPECT_EQ(std::memcmp(ArticleIndex[1].Signature, Signature, SignatureBytes), 0);
              }),
              0);
}

// One, 50 or 83 stray bytes after the last record end start-up with fatal error 100. That fatal
// end leaves no index: the count is 0 and nothing stays on the heap.
TEST_F(ArticleLibrary, StrayBytesAfterTheRecordsAreFatal100AtStartUp)
{
    for (const int stray : {1, 50, 83}) {
        Bytes file = IssueRecord("NEWS", "morlith", 0, 0, 0);
        Append(file, IssueRecord("LEAVING", "morlith", 0, 0, 0));
        Append(file, Bytes(size_t(stray), 0x41));
        WriteBytes("ARTICLES.DAT", file);
        // The host is cleared each round so that IsReportLine sees only this run's output.
        headless::Reset();
        EXPECT_EQ(RunProgram(LoadIndexOnly), 100) << stray;
        EXPECT_TRUE(IsReportLine(headless::StandardOutput(), 100)) << headless::StandardOutput();
        EXPECT_EQ(ArticleCount, 0);
        EXPECT_EQ(HeapInUse(), 0u);
    }
}

TEST_F(ArticleLibrary, BodiesLoadByteForByteWhateverTheirSize)
{
    const uint32_t sizes[] = {160, 250, 0, 65535};
    Bytes file;
    // The bodies start after the four records plus one zero block, and each begins where the
    // previous one ended.
    uint32_t offset = 4 * RecordBytes + RecordBytes;
    for (int i = 0; i < 4; ++i) {
        Append(file, IssueRecord("body " + std::to_string(i), "drumlin", 1, offset, sizes[i]));
        offset += sizes[i];
    }
    Append(file, Bytes(RecordBytes, 0));
    for (int i = 0; i < 4; ++i)
        Append(file, BodyBytes(i, sizes[i]));
    WriteBytes("ARTICLES.DAT", file);
    for (uint8_t record = 0; record < 4; ++record) {
        RecordToLoad = record;
        EXPECT_EQ(RunProgram(LoadOneBody), 0);
        EXPECT_EQ(BodySeen, BodyBytes(record, sizes[record])) << int(record);
        // The peak is the index block plus the one body block, each rounded to 8 bytes. Size 250
        // adds 256, size 0 adds nothing, and size 65,535 adds 65,536.
        EXPECT_EQ(HeapPeak(), (4u * RecordBytes + 7) / 8 * 8 + (sizes[record] + 7) / 8 * 8) << int(record);
    }
}

TEST_F(ArticleLibrary, FailuresWhileLoadingABodyAreFatalWithTheirNumbers)
{
    struct Case {
        const char* name;
        uint32_t offset;
        uint32_t size;
        void (*between)();
        int expected;
    };
    // Each case gets its expected exit code. A body or offset past the file's end gives 100, a
    // removed file 2, and a folder or FIFO 5. A removed file gives 2 even for an empty body, so
    // the file is opened even when no bytes are read.
    const Case cases[] = {
        {"body past the end", RecordBytes * 2, 400, nullptr, 100},
        {"offset past the end", 1000000, 160, nullptr, 100},
        {"file removed after start-up", RecordBytes * 2, 160, [] { unlink("ARTICLES.DAT"); }, 2},
        {"file replaced by a folder", RecordBytes * 2, 160,
         [] {
             unlink("ARTICLES.DAT");
             mkdir("ARTICLES.DAT", 0700);
         },
         5},
        {"empty body of a removed file", RecordBytes * 2, 0, [] { unlink("ARTICLES.DAT"); }, 2},
        // Reading this process's memory where nothing is mapped fails with the kernel's I/O error:
        // a device read fault, 150 plus the critical-error code 0Bh.
        {"device read fault", 160, 160,
         [] {
             unlink("ARTICLES.DAT");
             symlink("/proc/self/mem", "ARTICLES.DAT");
         },
         161},
        // Not opened at all, as the folder: opening a FIFO for reading would wait for a writer.
        {"file replaced by a FIFO", RecordBytes * 2, 160,
         [] {
             unlink("ARTICLES.DAT");
             mkfifo("ARTICLES.DAT", 0600);
         },
         5},
        {"body above 65,535 bytes", RecordBytes * 2, 70000, nullptr, BodyTooLargeError},
    };
    // A blocked open ends the test process instead of hanging it.
    alarm(20);
    // The previous case may have left a folder, FIFO or link under this name. Removing it first
    // also keeps WriteBytes from writing through the link into /proc/self/mem.
    for (const Case& c : cases) {
        std::filesystem::remove_all("ARTICLES.DAT");
        Bytes file = IssueRecord("NEWS", "morlith", 0, c.offset, c.size);
        // The zero block ends the index at one record. The 320 body bytes then start at
        // RecordBytes × 2, so a 160-byte body fits there and a 400-byte one runs past the end.
        Append(file, Bytes(RecordBytes, 0));
        Append(file, BodyBytes(0, 320));
        WriteBytes("ARTICLES.DAT", file);
        headless::Reset();
        HandlerRuns = 0;
        BetweenIndexAndBody = c.between;
        EXPECT_EQ(RunProgram(LoadOneBody), c.expected) << c.name;
        EXPECT_TRUE(IsReportLine(headless::StandardOutput(), c.expected)) << c.name << headless::StandardOutput();
        EXPECT_EQ(HandlerRuns, 1) << c.name;
    }
    alarm(0);
}

// Both the name and the titles are compared upper-cased: "news" finds NEWS. Added blanks and
// prefixes never match. The empty name finds the empty title. Of Tessera and tessera, the first,
// record 3, is taken.
TEST_F(ArticleLibrary, FindArticleMatchesUpperCasedTitlesExactlyAndTakesTheFirst)
{
    Bytes file;
    const char* titles[] = {"NEWS", "", "the shape of a block", "Tessera", "tessera", "\x82t\x82", "kiln 2.1"};
    for (const char* title : titles)
        Append(file, IssueRecord(title, "a", 1, 0, 0));
    WriteBytes("ARTICLES.DAT", file);
    NamesToFind = {String("news"),
                   String("NEWS "),
                   String(" NEWS"),
                   String(""),
                   String("THE SHAPE OF A BLOCK"),
                   String("TESSERA"),
                   String("\x82T\x82"),
                   String("\x90T\x90"),
                   String("kiln 2.1 "),
                   String("kiln 2.")};
    EXPECT_EQ(RunProgram(FindNames), 0);
    EXPECT_EQ(FoundRecords, (std::vector<int16_t>{0, -1, -1, 1, 2, 3, 5, -1, -1, -1}));
}

TEST_F(ArticleLibrary, LengthBytesAboveTheirMaximaAreCutToTheMaxima)
{
    Bytes file = IssueRecord(std::string(30, 'T'), std::string(34, 'A'), 1, 0, 0);
    // Bytes 9 and 40 are the title and author length bytes. Setting them to 200 and 255 checks
    // that lengths above TitleMax and AuthorMax are cut to those maxima.
    file[9] = 200;
    file[40] = 255;
    WriteBytes("ARTICLES.DAT", file);
    EXPECT_EQ(RunProgram([] {
                  StartLibrary();
                  ASSERT_EQ(ArticleCount, 1);
                  EXPECT_EQ(ArticleIndex[0].Title.Length, TitleMax);
                  EXPECT_EQ(ArticleIndex[0].Author.Length, AuthorMax);
                  EXPECT_EQ(String(ArticleIndex[0].Author).View(), std::string(34, 'A'));
                  // Thirty lower-case t's find record 0, so the cut title keeps the thirty stored
                  // T's.
                  EXPECT_EQ(FindArticle(String(std::string(30, 't'))), 0);
              }),
              0);
}

TEST_F(ArticleLibrary, MoreThan255RecordsKeepTheFirst255)
{
    Bytes file;
    for (int i = 0; i < 300; ++i)
        Append(file, IssueRecord("record " + std::to_string(i), "a", 1, 0, 0));
    WriteBytes("ARTICLES.DAT", file);
    NamesToFind = {String("record 254"), String("record 255")};
    EXPECT_EQ(RunProgram(FindNames), 0);
    EXPECT_EQ(CountSeen, 255);
    EXPECT_EQ(FoundRecords, (std::vector<int16_t>{254, -1}));

    // Cut to 255 whole records plus 50 stray bytes, the file is fatal 100 again. The trailing
    // bytes still count as stray even though the index could hold no more records.
    file.resize(size_t(255) * RecordBytes + 50);
    WriteBytes("ARTICLES.DAT", file);
    EXPECT_EQ(RunProgram(LoadIndexOnly), 100);
}

TEST_F(ArticleLibrary, MissingFileEndsWithItsMessageAndExitCodeZero)
{
    const char* const cases[] = {"no file", "a folder of that name", "a FIFO of that name",
                                 "a FIFO of another spelling"};
    // A blocked open ends the test process instead of hanging it.
    alarm(20);
    for (const char* name : cases) {
        std::filesystem::remove_all("ARTICLES.DAT");
        std::filesystem::remove_all("articles.dat");
        if (std::strcmp(name, "a folder of that name") == 0)
            mkdir("ARTICLES.DAT", 0700);
        if (std::strcmp(name, "a FIFO of that name") == 0)
            mkfifo("ARTICLES.DAT", 0600);
        if (std::strcmp(name, "a FIFO of another spelling") == 0)
            mkfifo("articles.dat", 0600);
        headless::Reset();
        HandlerRuns = 0;
        // Set to 99 beforehand: if it is still 99 afterwards, StartLibrary never got past
        // LoadIndex.
        CountSeen = 99;
        EXPECT_EQ(RunProgram([] {
                      StartLibrary();
                      ADD_FAILURE() << "the program went on after the missing file";
                  }),
                  0)
            << name;
        // A folder or FIFO under either spelling counts as missing, and it is never opened. The
        // message stays on row 1, and the BIOS cursor row 1 is 0-based row 2.
        EXPECT_EQ(headless::StandardOutput(), "error, articles.dat not found.\r\n") << name;
        EXPECT_TRUE(ArticlesFileMissing) << name;
        EXPECT_EQ(headless::TextModeResets(), 1) << name;
        EXPECT_EQ(CursorShape, CursorShapeUnderline) << name;
        EXPECT_EQ(headless::RowText(1).substr(0, 30), "error, articles.dat not found.") << name;
        EXPECT_EQ(BiosCursorRow, 1) << name;
        EXPECT_EQ(HandlerRuns, 1) << name;
        EXPECT_EQ(CountSeen, 99) << name;
    }
    alarm(0);
}

TEST_F(ArticleLibrary, FileNameIsFoundInAnyLetterCaseExactSpellingFirst)
{
    WriteBytes("articles.dat", IssueRecord("lower", "a", 1, 0, 0));
    NamesToFind = {String("lower")};
    EXPECT_EQ(RunProgram(FindNames), 0);
    EXPECT_EQ(FoundRecords, std::vector<int16_t>{0});
    EXPECT_FALSE(ArticlesFileMissing);

    Bytes two = IssueRecord("exact", "a", 1, 0, 0);
    Append(two, IssueRecord("second", "a", 1, 0, 0));
    // articles.dat from the first part is still there, so the exact spelling must win; the two
    // records counted show that it did.
    WriteBytes("ARTICLES.DAT", two);
    EXPECT_EQ(RunProgram(LoadIndexOnly), 0);
    EXPECT_EQ(CountSeen, 2);

    unlink("ARTICLES.DAT");
    WriteBytes("Articles.Dat", two);
    EXPECT_EQ(RunProgram(LoadIndexOnly), 0);
    EXPECT_EQ(CountSeen, 2) << "the smallest spelling, Articles.Dat, comes before articles.dat";
}

}  // namespace

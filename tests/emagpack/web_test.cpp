// emagpack --web: the folder it publishes (from an ARTICLES.DAT or a manifest), its title, and
// the folders it refuses or leaves untouched when it fails. The browser build is stood in for by
// a folder of small files (EMAGPACK_WEB_PROGRAM); the real one is loaded in chromium by the web
// tests.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte, 0xDB included, as given; the temporary stream closes at the end of
// the statement, so the file is complete before emagpack or ReadFile opens it.
void WriteFile(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads every byte to the end; a file that cannot be opened gives an empty string, which the
    // comparisons then report as a mismatch.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the folder's direct entries, by name; a set makes the comparisons independent of listing
// order.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The exact contents of a published folder: the three files copied from the program folder, the
// issue as ARTICLES.DAT and the generated page.
const std::set<std::string> PageFiles = {"ARTICLES.DAT", "FONT-LICENSE", "emag-web.js", "emag-web.wasm", "index.html"};

class Publishing : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/emagpack-web-test-XXXXXX";
        // mkdtemp fills in the Xs in place, so pattern then names the folder it created; a failed
        // assert here skips the test body.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The program's files get distinct texts so each copy in the output can be traced to its
        // source.
        program = folder / "program";
        fs::create_directories(program);
        WriteFile(program / "emag-web.js", "the program's script");
        WriteFile(program / "emag-web.wasm", "the program");
        WriteFile(program / "FONT-LICENSE", "the font's licence");
        // The output is not created here; each test or case decides what, if anything, stands at
        // site beforehand.
        output = folder / "site";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs emagpack --web output source with the stand-in program; its exit code and messages.
    int Publish(const fs::path& source, std::string& messages)
    {
        const fs::path captured = folder / "captured.txt";
        // The variable is set for this one command only; stdout and stderr go to the same file, so
        // messages hold both in the order written.
        const std::string command = "EMAGPACK_WEB_PROGRAM='" + program.string() + "' " + EMAGPACK_PATH + " --web '" +
                                    output.string() + "' '" + source.string() + "' >'" + captured.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        messages = ReadFile(captured);
        // Removing the capture file keeps it out of what ExpectNoLeftovers sees.
        fs::remove(captured);
        // A run ended by a signal gives -1, which matches neither the 0 nor the 1 the tests
        // expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Nothing but the stand-in program, the output (when expected) and the named sources.
    void ExpectNoLeftovers(std::set<std::string> expected)
    {
        // The program folder is always present, so callers list only the output and their own
        // sources.
        expected.insert("program");
        EXPECT_EQ(Names(folder), expected);
    }

    fs::path folder;
    fs::path program;
    fs::path output;
};

TEST_F(Publishing, TheSampleIssueBecomesAPageTitledFromItsNewsRecord)
{
    std::string messages;
    ASSERT_EQ(Publish(EMAG_SAMPLE_ISSUE, messages), 0) << messages;
    EXPECT_EQ(messages, "");
    EXPECT_EQ(Names(output), PageFiles);
    EXPECT_EQ(ReadFile(output / "ARTICLES.DAT"), ReadFile(EMAG_SAMPLE_ISSUE));
    EXPECT_EQ(ReadFile(output / "emag-web.wasm"), "the program");
    EXPECT_EQ(ReadFile(output / "FONT-LICENSE"), "the font's licence");
    const std::string page = ReadFile(output / "index.html");
    EXPECT_NE(page.find("<title>issue #1</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("<script src=\"emag-web.js\"></script>"), std::string::npos);
    EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder is left in the page";
    // The published folder must be readable by others.
    EXPECT_EQ(fs::status(output).permissions() & fs::perms::others_read, fs::perms::others_read);

    // Its own earlier output is replaced.
    WriteFile(program / "emag-web.wasm", "a newer program");
    // A second run over its own page succeeds and takes up the changed program file; no staging or
    // backup entry may remain beside site.
    ASSERT_EQ(Publish(EMAG_SAMPLE_ISSUE, messages), 0) << messages;
    EXPECT_EQ(ReadFile(output / "emag-web.wasm"), "a newer program");
    ExpectNoLeftovers({"site"});
}

TEST_F(Publishing, AManifestIsPackedFirstAndTheTitleIsEscaped)
{
    // The expected title shows that only the text before the comma is used, with the pipe codes,
    // the two 0xDB bytes and the surrounding blanks dropped, and & and < escaped.
    WriteFile(folder / "news.txt", "|$1F\n|07 \xdb\xdb  Tom & Jerry <3 issue, the first\n");
    WriteFile(folder / "issue.manifest", "0 news.txt \"NEWS\" \"morlith\"\n");
    std::string messages;
    ASSERT_EQ(Publish(folder / "issue.manifest", messages), 0) << messages;
    EXPECT_EQ(Names(output), PageFiles);
    EXPECT_NE(ReadFile(output / "index.html").find("<title>Tom &amp; Jerry &lt;3 issue</title>"), std::string::npos);
    // The packed issue lands in the output only: nothing is left beside the manifest.
    ExpectNoLeftovers({"site", "news.txt", "issue.manifest"});
}

TEST_F(Publishing, RefusalsAndFailuresLeaveEverythingAsItWas)
{
    WriteFile(folder / "ARTICLES.DAT", ReadFile(EMAG_SAMPLE_ISSUE));
    std::string broken = ReadFile(EMAG_SAMPLE_ISSUE);
    // One byte short of the sample, so the reader's rules reject it.
    broken.resize(broken.size() - 1);
    WriteFile(folder / "broken.dat", broken);
    const fs::path issue = folder / "ARTICLES.DAT";
    struct Case {
        const char* Name;
        std::function<void()> Prepare;  // the output and the program as the case has them
        fs::path Source;
        std::string Message;  // what the message says, after "emagpack: "
    };
    const Case cases[] = {
        {"a folder of other files",
         [&] {
             fs::create_directories(output);
             WriteFile(output / "notes.txt", "mine");
         },
         issue, output.string() + ": holds notes.txt, so it is not a page emagpack wrote; refusing to replace it\n"},
        {"a page emagpack did not write",
         [&] {
             fs::create_directories(output);
             WriteFile(output / "index.html", "<html>mine</html>");
         },
         issue, output.string() + ": its index.html was not written by emagpack; refusing to replace it\n"},
        {"a file", [&] { WriteFile(output, "mine"); }, issue,
         output.string() + ": is not a folder; refusing to replace it\n"},
        {"an issue that breaks the reader's rules", [] {}, folder / "broken.dat",
         (folder / "broken.dat").string() + " breaks the reader's rules; not published:\n"},
        {"a program folder without the program", [&] { fs::remove(program / "emag-web.wasm"); }, issue,
         program.string() + " (EMAGPACK_WEB_PROGRAM) holds no emag-web.wasm\n"},
        {"a copy that fails half-way", [&] { fs::remove(program / "FONT-LICENSE"); }, issue,
         (program / "FONT-LICENSE").string() + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from no output and a whole program folder, which Prepare then alters.
        fs::remove_all(output);
        WriteFile(program / "emag-web.wasm", "the program");
        WriteFile(program / "FONT-LICENSE", "the font's licence");
        c.Prepare();
        const bool existed = fs::exists(output);
        // A plain file gives an empty before set; for it only existence is compared afterwards.
        const std::set<std::string> before = fs::is_directory(output) ? Names(output) : std::set<std::string>{};
        std::string messages;
        EXPECT_EQ(Publish(c.Source, messages), 1);
        // rfind at position 0 tests that the messages start with the expected text; more may
        // follow, as the broken-issue and copy cases expect.
        EXPECT_EQ(messages.rfind("emagpack: " + c.Message, 0), 0u) << messages;
        EXPECT_EQ(fs::exists(output), existed);
        if (fs::is_directory(output)) {
            EXPECT_EQ(Names(output), before);
        }
        // Nothing is created beside the output, and site is listed only where Prepare made it.
        ExpectNoLeftovers(existed ? std::set<std::string>{"site", "ARTICLES.DAT", "broken.dat"}
                                  : std::set<std::string>{"ARTICLES.DAT", "broken.dat"});
    }

    // An earlier page stays whole when the new one cannot be written.
    fs::remove_all(output);
    WriteFile(program / "FONT-LICENSE", "the font's licence");
    std::string messages;
    ASSERT_EQ(Publish(issue, messages), 0) << messages;
    // The first run succeeded; now the font licence is removed so the next copy fails, and the
    // program file is changed so an overwrite would show.
    fs::remove(program / "FONT-LICENSE");
    WriteFile(program / "emag-web.wasm", "a newer program");
    EXPECT_EQ(Publish(issue, messages), 1);
    EXPECT_EQ(Names(output), PageFiles);
    // The old program file is still there, so the failed run replaced nothing.
    EXPECT_EQ(ReadFile(output / "emag-web.wasm"), "the program");
    ExpectNoLeftovers({"site", "ARTICLES.DAT", "broken.dat"});
}

}  // namespace

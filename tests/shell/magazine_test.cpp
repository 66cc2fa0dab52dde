// The magazine read key by key over small issues made by the tests.
#include <gtest/gtest.h>

#include <fstream>

#include "articles/articles.h"
#include "console/console.h"
#include "fixture.h"
#include "runtime/runtime.h"
#include "shell/shell.h"

namespace {

using namespace headless;

constexpr uint8_t MainHi = 0x0E, MainLo = 0x06;

std::vector<FixtureRecord> SmallIssue()
{
    std::vector<FixtureRecord> records{
        {"NEWS", "morlith", 0, BodyRows("news", 40)},
        {"first article", "vexa", 1, BodyRows("first", 100)},
        {"second article", "drumlin", 1, BodyRows("second", 30)},
        {"review one", "okapi", 3, BodyRows("review", 30)},
        {"third article", "okapi", 1, BodyRows("third", 5)},
    };
    for (int k = 1; k <= 10; ++k)
        records.push_back({"#" + std::to_string(k), "vexa", 0, BodyRows("pic" + std::to_string(k), 30)});
    for (int k = 1; k <= 5; ++k)
        records.push_back({"#" + std::to_string(k) + " LOGO", "okapi", 0, BodyRows("logo" + std::to_string(k), 27)});
    records.push_back({"LEAVING", "morlith", 0, BodyRows("leaving", 25)});
    return records;
}

// The end's screen; DOS goes on at the start of row 2 (after a report line, of row 3).
void ExpectFarewell(int nextRow = 2)
{
    EXPECT_TRUE(Shows(1, 1, "quaxle emag#1, it only gets better from here", 0x08));
    EXPECT_EQ(BiosCursorRow, nextRow - 1);
    EXPECT_EQ(BiosCursorColumn, 0);
    EXPECT_EQ(CursorShape, CursorShapeUnderline);
    EXPECT_TRUE(PaletteIsSaved());
}

// The main menu is up and settled, with item `highlighted` in yellow and the rest in brown.
void ExpectMainMenu(int highlighted)
{
    const struct {
        int x;
        const char* text;
    } items[] = {{5, "i n t r o"}, {17, "a r t i c l e s"}, {35, "r e v i e w s"}, {51, "t o p  a n s i"}, {68, "e x i t"}};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Shows(items[i].x, 24, items[i].text, i + 1 == highlighted ? MainHi : MainLo)) << items[i].text;
    EXPECT_TRUE(PaletteIsSaved());
    EXPECT_EQ(ArticleBody, nullptr);
}

class Magazine : public ::testing::Test {
protected:
    InIssueDirectory directory;
};

TEST_F(Magazine, IntroEndsOnEnterOrEscAndTheMainMenuFollows)
{
    for (const Key ending : {Enter, Esc}) {
        headless::Reset();
        WriteIssue(SmallIssue());
        Reader()
            .Key(ending)
            .Then([] { ExpectMainMenu(1); })
            .Key(Esc)
            .Then([] { EXPECT_EQ(headless::RowText(1).substr(0, 15), "leaving row 1  "); })
            .Key(Esc);
        EXPECT_EQ(RunMagazine(), 0);
        ExpectFarewell();
    }
}

TEST_F(Magazine, EveryMainMenuChoiceComesBackOnItsItem)
{
    WriteIssue(SmallIssue());
    Reader()
        .Key(Esc)
        .Key(Enter)  // i n t r o
        .Then([] {
            EXPECT_TRUE(Shows(49, 8, "intro", 0x5E));
            EXPECT_TRUE(Shows(49, 9, "morlith", 0x5E));
            EXPECT_EQ(headless::TextAt(1, 10, 10), "news row 1");
            EXPECT_TRUE(PaletteIsSaved());
        })
        .Key(Esc)
        .Then([] { ExpectMainMenu(1); })
        .Key(Right)
        .Key(Enter)  // a r t i c l e s
        .Then([] {
            EXPECT_TRUE(Shows(10, 7, "first article                 ", 0x4C));
            EXPECT_TRUE(Shows(10, 8, "second article                ", 0x40));
            EXPECT_TRUE(Shows(10, 9, "third article                 ", 0x40));
            EXPECT_TRUE(Shows(14, 11, "meighn menu    ", 0x40));
        })
        .Key(Esc)
        .Then([] { ExpectMainMenu(2); })
        .Key(Down)
        .Key(Enter)  // r e v i e w s
        .Then([] {
            EXPECT_TRUE(Shows(69, 14, "review one", 0x0F));
            EXPECT_TRUE(Shows(72, 17, "exit", 0x07));
            EXPECT_EQ(headless::RowText(25), std::string(80, '\0'));
        })
        .Key(Esc)
        .Then([] { ExpectMainMenu(3); })
        .Key(Right)
        .Key(Enter)  // t o p  a n s i
        .Then([] { EXPECT_TRUE(Shows(51, 24, "10pics", 0x0B)); })
        .Key(Esc)
        .Then([] { ExpectMainMenu(4); })
        .Key(Right)
        .Key(Enter)  // e x i t
        .Key(Esc);
    EXPECT_EQ(RunMagazine(), 0);
    ExpectFarewell();
}

TEST_F(Magazine, AnArticleOpensUnderTheHeaderAndTheMenuComesBackOnIt)
{
    WriteIssue(SmallIssue());
    uint32_t menuHeap = 0;
    Reader()
        .Key(Esc)
        .Key(Right)
        .Key(Enter)
        .Then([&] { menuHeap = HeapInUse(); })
        .Key(Down)
        .Key(Down)
        .Key(Up)
        .Key(Enter)
        .Then([] {
            EXPECT_TRUE(Shows(49, 9, "second article", 0x5E));
            EXPECT_TRUE(Shows(49, 8, "drumlin", 0x5E));
            EXPECT_EQ(headless::TextAt(1, 10, 12), "second row 1");
            EXPECT_EQ(headless::TextAt(1, 25, 13), "second row 16");
            EXPECT_NE(ArticleBody, nullptr);
        })
        .Hold(Down, 5)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 10, 12), "second row 6"); })
        .Key(Enter)
        .Then([&] {
            EXPECT_TRUE(Shows(10, 8, "second article                ", 0x4C));
            EXPECT_TRUE(Shows(10, 7, "first article                 ", 0x40));
            EXPECT_EQ(ArticleBody, nullptr);
            EXPECT_EQ(HeapInUse(), menuHeap);
        })
        .Key(Esc)
        .Key(Esc)
        .Key(Esc);
    EXPECT_EQ(RunMagazine(), 0);
}

TEST_F(Magazine, ReviewsPicturesAndLogos)
{
    WriteIssue(SmallIssue());
    Reader()
        .Key(Esc)
        .Key(Right)
        .Key(Right)
        .Key(Enter)  // r e v i e w s
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 1, 12), "review row 1"); })
        .Key(Esc)
        .Then([] { EXPECT_TRUE(Shows(69, 14, "review one", 0x0F)); })
        .Key(Esc)
        .Key(Right)
        .Key(Enter)  // t o p  a n s i
        .Key(Enter)  // 10pics
        .Then([] { EXPECT_TRUE(Shows(73, 20, "ten", 0x0F)); })
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 1, 11), "pic10 row 1"); })
        .Key(Esc)
        .Then([] { EXPECT_TRUE(Shows(73, 20, "ten", 0x0F)); })
        .Key(Down)
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 1, 10), "pic9 row 1"); })
        .Key(Esc)
        .Then([] {
            EXPECT_TRUE(Shows(73, 19, "nine", 0x0F));
            EXPECT_TRUE(Shows(73, 20, "ten", 0x07));
        })
        .Key(Esc)
        .Then([] { EXPECT_TRUE(Shows(51, 24, "10pics", 0x0B)); })
        .Key(Enter)
        .Then([] {
            EXPECT_TRUE(Shows(73, 20, "ten", 0x0F));  // from the hub: "ten" again
            EXPECT_TRUE(Shows(73, 19, "nine", 0x07));
        })
        .Key(Up)
        .Then([] { EXPECT_TRUE(Shows(69, 22, "eleven?", 0x0F)); })
        .Key(Enter)
        .Key(Down)
        .Key(Enter)  // 5fonts
        .Then([] { EXPECT_TRUE(Shows(8, 4, "5ive", 0x0B)); })
        .Key(Down)
        .Then([] { EXPECT_TRUE(Shows(3, 7, "4or", 0x0B)); })
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 1, 11), "logo4 row 1"); })
        .Key(Esc)
        .Then([] { EXPECT_TRUE(Shows(3, 7, "4or", 0x0B)); })
        .Key(Esc)
        .Then([] { EXPECT_TRUE(Shows(49, 25, "5fonts", 0x0B)); })
        .Key(Esc)
        .Then([] { ExpectMainMenu(4); })
        .Key(Esc)
        .Key(Esc);
    EXPECT_EQ(RunMagazine(), 0);
}

TEST_F(Magazine, AnIssueWithoutRecordsStillReadsToAnOrderlyEnd)
{
    for (const bool signatureless : {false, true}) {
        headless::Reset();
        if (signatureless) {
            std::vector<uint8_t> junk(200, 'x');
            std::ofstream("ARTICLES.DAT", std::ios::binary).write(reinterpret_cast<const char*>(junk.data()), junk.size());
        } else {
            WriteIssue({});
        }
        Reader()
            .Key(Esc)
            .Key(Enter)
            .Then([] {
                EXPECT_TRUE(Shows(1, 1, "-- ", 0x07));
                EXPECT_TRUE(Shows(4, 1, "error!  unable to find article titled \"NEWS\", press a key", 0x0F));
                EXPECT_EQ(headless::RowText(2), std::string(80, ' '));
                EXPECT_EQ(CursorShape, CursorShapeHidden);
                EXPECT_EQ(Dac[7].Red, 42);  // the standard colours, whatever the fade
            })
            .Key(Space)
            .Then([] { ExpectMainMenu(1); })
            .Key(Right)
            .Key(Enter)
            .Then([] {
                EXPECT_TRUE(Shows(14, 8, "meighn menu    ", 0x4C));
                EXPECT_EQ(ArticleCount, 0);
            })
            .Key(Enter)
            .Key(Right)
            .Key(Enter)
            .Then([] { EXPECT_TRUE(Shows(72, 17, "exit", 0x0F)); })
            .Key(Enter)
            .Key(Esc)
            .Then([] { EXPECT_TRUE(Shows(4, 1, "error!  unable to find article titled \"LEAVING\", press a key", 0x0F)); })
            .Key(LetterA);
        EXPECT_EQ(RunMagazine(), 0) << signatureless;
        ExpectFarewell();
    }
}

TEST_F(Magazine, TitlesAreFoundWithoutRegardToCase)
{
    auto records = SmallIssue();
    records[0].Title = "news";
    WriteIssue(records);
    Reader()
        .Key(Esc)
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 10, 10), "news row 1"); })
        .Key(Esc)
        .Key(Esc)
        .Key(Esc);
    EXPECT_EQ(RunMagazine(), 0);
}

TEST_F(Magazine, AFourthReviewSharesTheExitRow)
{
    auto records = SmallIssue();
    records.push_back({"two", "a", 3, BodyRows("two", 25)});
    records.push_back({"three", "a", 3, BodyRows("three", 25)});
    records.push_back({"abcdefgh", "a", 3, BodyRows("four", 25)});
    WriteIssue(records);
    Reader()
        .Key(Esc)
        .Key(Right)
        .Key(Right)
        .Key(Enter)
        .Then([] {
            EXPECT_TRUE(Shows(69, 16, "three", 0x07));
            EXPECT_EQ(headless::TextAt(69, 17, 8), "abcexith");  // "exit" is drawn last
        })
        .Key(Up)  // to "exit", the last item
        .Then([] { EXPECT_TRUE(Shows(72, 17, "exit", 0x0F)); })
        .Key(Up)
        .Then([] { EXPECT_TRUE(Shows(69, 17, "abcdefgh", 0x0F)); })
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 1, 10), "four row 1"); })
        .Key(Esc)
        .Key(Esc)
        .Key(Esc)
        .Key(Esc);
    EXPECT_EQ(RunMagazine(), 0);
}

TEST_F(Magazine, HeaderFieldsOfLongTitlesAndAuthors)
{
    const std::string title(30, 'T');
    const std::string author = "an author whose name runs on 1234";  // 33 characters
    WriteIssue({{"NEWS", "m", 0, BodyRows("news", 2)}, {title, author, 1, BodyRows("long", 20)}});
    Reader()
        .Key(Esc)
        .Key(Right)
        .Key(Enter)
        .Key(Enter)
        .Then([&] {
            EXPECT_TRUE(Shows(49, 9, title, 0x5E));  // columns 49 to 78
            EXPECT_TRUE(Shows(49, 8, author.substr(0, 32), 0x5E));
            EXPECT_TRUE(Shows(1, 9, "4", 0x5E));  // the author runs on into row 9
        })
        .Key(Esc)
        .Key(Esc)
        .Key(Esc)
        .Key(Space);  // this issue has no leaving page
    EXPECT_EQ(RunMagazine(), 0);
}

TEST_F(Magazine, MoreArticlesThanThePageHoldsListOnlyWhatFits)
{
    std::vector<FixtureRecord> records;
    for (int i = 1; i <= 20; ++i)
        records.push_back({"article " + std::to_string(i), "a", 1, BodyRows("a" + std::to_string(i), 20)});
    WriteIssue(records);
    Reader()
        .Key(Esc)
        .Key(Right)
        .Key(Enter)
        .Then([] {
            EXPECT_TRUE(Shows(10, 23, "article 17", 0x40));
            for (int y = 1; y <= 25; ++y)
                EXPECT_EQ(headless::RowText(y).find("article 18"), std::string::npos) << "row " << y;
            EXPECT_TRUE(Shows(14, 25, "meighn menu    ", 0x40));
        })
        .Key(Up)
        .Then([] { EXPECT_TRUE(Shows(14, 25, "meighn menu    ", 0x4C)); })
        .Key(Enter)
        .Then([] { ExpectMainMenu(2); })
        .Key(Esc)
        .Key(Esc);
    EXPECT_EQ(RunMagazine(), 0);
}

TEST_F(Magazine, AMissingPictureCannotBeChosenAndOthersKeepTheirTitles)
{
    auto records = SmallIssue();
    records.erase(records.begin() + 5 + 2);  // "#3"
    WriteIssue(records);
    Reader()
        .Key(Esc)
        .Key(Left)
        .Key(Left)  // t o p  a n s i
        .Key(Enter)
        .Key(Enter)
        .Hold(Right, 1)
        .Key(Right)
        .Key(Right)
        .Key(Right)
        .Key(Right)
        .Key(Right)
        .Key(Right)
        .Then([] { EXPECT_TRUE(Shows(63, 18, "three", 0x0F)); })
        .Key(Enter)
        .Then([] {
            EXPECT_TRUE(Shows(63, 18, "three", 0x0F));  // still the menu
            EXPECT_TRUE(PaletteIsSaved());
        })
        .Key(Right)
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 1, 10), "pic2 row 1"); })
        .Key(Esc)
        .Key(Left)
        .Key(Left)
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 1, 10), "pic4 row 1"); })
        .Key(Esc)
        .Key(Esc)
        .Key(Esc)
        .Key(Esc)
        .Key(Esc);
    EXPECT_EQ(RunMagazine(), 0);
}

TEST_F(Magazine, AFatalErrorWhileAnArticleIsShownEndsWithTheReport)
{
    WriteIssue(SmallIssue());
    const TypematicSetting before = Typematic;
    Reader reader;
    reader.Key(Esc).Key(Right).Key(Enter).Key(Enter);
    headless::At(reader.Frame() - 10, [] { FatalError(100); });
    EXPECT_EQ(RunMagazine(), 100);
    ExpectFarewell(3);
    EXPECT_EQ(headless::TextAt(1, 2, 17), "Runtime error 100");
    EXPECT_EQ(Typematic.Delay, before.Delay);
    EXPECT_EQ(Typematic.Rate, before.Rate);
}

TEST_F(Magazine, AMissingFileEndsAtOnceWithItsMessage)
{
    const TypematicSetting before = Typematic;
    EXPECT_EQ(RunMagazine(), 0);
    EXPECT_EQ(headless::StandardOutput(), "error, articles.dat not found.\r\n");
    EXPECT_EQ(headless::TextAt(1, 1, 30), "error, articles.dat not found.");
    EXPECT_EQ(BiosCursorRow, 1);
    EXPECT_EQ(headless::FrameCount(), 0u);
    EXPECT_EQ(CursorShape, CursorShapeUnderline);
    EXPECT_EQ(Typematic.Delay, before.Delay);
    EXPECT_EQ(Typematic.Rate, before.Rate);
}

}  // namespace

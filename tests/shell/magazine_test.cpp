// The magazine read key by key over small issues made by the tests. Where the screens draw their
// items, titles and fields comes from their descriptors (shell/screens.h); the texts are the
// tests' own.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "articles/articles.h"
#include "console/console.h"
#include "fixture.h"
#include "runtime/runtime.h"
#include "shell/shell.h"

namespace {

using namespace headless;

// Builds an issue in a fixed order that tests index into: NEWS, then three articles (type 1) with
// one review (type 3) among them, then pictures #1 to #10, logos #1 LOGO to #5 LOGO, and LEAVING,
// so index 5 + k - 1 is picture #k. Each body's rows read as name row 1, name row 2 and so on,
// which the checks look for on screen.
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
    // BiosCursorRow is zero-based, so screen row 2 is 1 here.
    EXPECT_EQ(BiosCursorRow, nextRow - 1);
    EXPECT_EQ(BiosCursorColumn, 0);
    EXPECT_EQ(CursorShape, CursorShapeUnderline);
    EXPECT_TRUE(PaletteIsSaved());
}

// The main menu is up and settled, with item `highlighted` lit and the rest plain. The texts in
// menu order are written here: the menu's choices act by number.
void ExpectMainMenu(int highlighted)
{
    const char* const items[] = {"i n t r o", "a r t i c l e s", "r e v i e w s", "t o p  a n s i", "e x i t"};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(ShowsItem(MainMenuScreen, items[i], i + 1 == highlighted ? Highlighted : Plain));
    EXPECT_TRUE(PaletteIsSaved());
    // No article body is held while the main menu is up.
    EXPECT_EQ(ArticleBody, nullptr);
}

class Magazine : public ::testing::Test {
protected:
    InIssueDirectory directory;
};

TEST_F(Magazine, IntroEndsOnEnterOrEscAndTheMainMenuFollows)
{
    // Each pass resets the machine and rewrites the issue, so the second key starts from the same
    // state as the first.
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
    // Each choice is made from the item the previous one came back on: Right from 1 to 2, Down
    // from 2 to 3, then Right to 4 and 5, so Down moves the bar as Right does here.
    Reader()
        .Key(Esc)
        .Key(Enter)  // i n t r o
        .Then([] {
            EXPECT_TRUE(ShowsHeader("intro", "morlith"));
            EXPECT_EQ(headless::TextAt(1, ArticleHeader.BodyFirstRow, 10), "news row 1");
            EXPECT_TRUE(PaletteIsSaved());
        })
        .Key(Esc)
        .Then([] { ExpectMainMenu(1); })
        .Key(Right)
        .Key(Enter)  // a r t i c l e s
        .Then([] {
            EXPECT_TRUE(ShowsListed(ArticlesScreen, 1, "first article", Highlighted));
            EXPECT_TRUE(ShowsListed(ArticlesScreen, 2, "second article", Plain));
            EXPECT_TRUE(ShowsListed(ArticlesScreen, 3, "third article", Plain));
            EXPECT_TRUE(ShowsLeave(ArticlesScreen, "meighn menu", 3, Plain));
        })
        .Key(Esc)
        .Then([] { ExpectMainMenu(2); })
        .Key(Down)
        .Key(Enter)  // r e v i e w s
        .Then([] {
            EXPECT_TRUE(ShowsListed(ReviewsScreen, 1, "review one", Highlighted));
            EXPECT_TRUE(ShowsLeave(ReviewsScreen, "exit", 1, Plain));
            // Row 25 holds only zero bytes, so nothing of the list is drawn under the image.
            EXPECT_EQ(headless::RowText(25), std::string(80, '\0'));  // under the reviews image
        })
        .Key(Esc)
        .Then([] { ExpectMainMenu(3); })
        .Key(Right)
        .Key(Enter)  // t o p  a n s i
        .Then([] { EXPECT_TRUE(ShowsItem(ArtHubScreen, "10pics", Highlighted)); })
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
    // Heap use with the articles menu up; after the article closes it must be back at this value,
    // so the body's memory has been given back.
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
            // Down, Down, Up leaves the bar on the second article. The window holds PageRows -
            // BodyFirstRow + 1 rows: were the body's first row 5 on a 25-row page, that is 21, and
            // the last row would show second row 21.
            EXPECT_TRUE(ShowsHeader("drumlin", "second article"));
            const int windowRows = PageRows - ArticleHeader.BodyFirstRow + 1;
            EXPECT_EQ(headless::TextAt(1, ArticleHeader.BodyFirstRow, 12), "second row 1");
            EXPECT_EQ(headless::TextAt(1, PageRows, 13), "second row " + std::to_string(windowRows));
            EXPECT_NE(ArticleBody, nullptr);
        })
        .Hold(Down, 5)
        .Then([] { EXPECT_EQ(headless::TextAt(1, ArticleHeader.BodyFirstRow, 12), "second row 6"); })
        .Key(Enter)
        .Then([&] {
            // Enter as well as Esc closes the article, and the menu returns with the opened title
            // lit.
            EXPECT_TRUE(ShowsListed(ArticlesScreen, 2, "second article", Highlighted));
            EXPECT_TRUE(ShowsListed(ArticlesScreen, 1, "first article", Plain));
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
    // Reviews and pictures open full-screen at row 1, unlike articles under the header. The
    // pictures menu opens on ten each time it is entered from the hub and Down goes from ten to
    // nine; eleven? leads back to the hub, where Down and Enter reach the logos, which open on
    // 5ive.
    Reader()
        .Key(Esc)
        .Key(Right)
        .Key(Right)
        .Key(Enter)  // r e v i e w s
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 1, 12), "review row 1"); })
        .Key(Esc)
        .Then([] { EXPECT_TRUE(ShowsListed(ReviewsScreen, 1, "review one", Highlighted)); })
        .Key(Esc)
        .Key(Right)
        .Key(Enter)  // t o p  a n s i
        .Key(Enter)  // 10pics
        .Then([] { EXPECT_TRUE(ShowsItem(PicsScreen, "ten", Highlighted)); })
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 1, 11), "pic10 row 1"); })
        .Key(Esc)
        .Then([] { EXPECT_TRUE(ShowsItem(PicsScreen, "ten", Highlighted)); })
        .Key(Down)
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 1, 10), "pic9 row 1"); })
        .Key(Esc)
        .Then([] {
            EXPECT_TRUE(ShowsItem(PicsScreen, "nine", Highlighted));
            EXPECT_TRUE(ShowsItem(PicsScreen, "ten", Plain));
        })
        .Key(Esc)
        .Then([] { EXPECT_TRUE(ShowsItem(ArtHubScreen, "10pics", Highlighted)); })
        .Key(Enter)
        .Then([] {
            EXPECT_TRUE(ShowsItem(PicsScreen, "ten", Highlighted));  // from the hub: "ten" again
            EXPECT_TRUE(ShowsItem(PicsScreen, "nine", Plain));
        })
        .Key(Up)
        .Then([] { EXPECT_TRUE(ShowsItem(PicsScreen, "eleven?", Highlighted)); })
        .Key(Enter)
        .Key(Down)
        .Key(Enter)  // 5fonts
        .Then([] { EXPECT_TRUE(ShowsItem(LogosScreen, "5ive", Highlighted)); })
        .Key(Down)
        .Then([] { EXPECT_TRUE(ShowsItem(LogosScreen, "4or", Highlighted)); })
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, 1, 11), "logo4 row 1"); })
        .Key(Esc)
        .Then([] { EXPECT_TRUE(ShowsItem(LogosScreen, "4or", Highlighted)); })
        .Key(Esc)
        .Then([] { EXPECT_TRUE(ShowsItem(ArtHubScreen, "5fonts", Highlighted)); })
        .Key(Esc)
        .Then([] { ExpectMainMenu(4); })
        .Key(Esc)
        .Key(Esc);
    EXPECT_EQ(RunMagazine(), 0);
}

TEST_F(Magazine, AnIssueWithoutRecordsStillReadsToAnOrderlyEnd)
{
    // Runs twice: once with an issue that has no records and once with 200 bytes of x written in
    // place of an issue; both must end as an ordinary run does.
    for (const bool signatureless : {false, true}) {
        headless::Reset();
        if (signatureless) {
            std::vector<uint8_t> junk(200, 'x');
            std::ofstream("ARTICLES.DAT", std::ios::binary)
                .write(reinterpret_cast<const char*>(junk.data()), junk.size());
        } else {
            WriteIssue({});
        }
        Reader()
            .Key(Esc)
            .Key(Enter)
            .Then([] {
                // The message sits on row 1 after a -- prefix in a different attribute, over a
                // blanked row 2 and with the cursor hidden.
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
                // With no articles the leave item stands at list position 0 and starts lit, so
                // Enter goes straight back to the main menu.
                EXPECT_TRUE(ShowsLeave(ArticlesScreen, "meighn menu", 0, Highlighted));
                EXPECT_EQ(ArticleCount, 0);
            })
            .Key(Enter)
            .Key(Right)
            .Key(Enter)
            .Then([] { EXPECT_TRUE(ShowsLeave(ReviewsScreen, "exit", 0, Highlighted)); })
            .Key(Enter)
            .Key(Esc)
            .Then([] {
                // Any key, here A, passes the LEAVING message on to the farewell.
                EXPECT_TRUE(Shows(4, 1, "error!  unable to find article titled \"LEAVING\", press a key", 0x0F));
            })
            .Key(LetterA);
        EXPECT_EQ(RunMagazine(), 0) << signatureless;
        ExpectFarewell();
    }
}

TEST_F(Magazine, TitlesAreFoundWithoutRegardToCase)
{
    // Only the first record's title is lowered; the intro must still open it.
    auto records = SmallIssue();
    records[0].Title = "news";
    WriteIssue(records);
    Reader()
        .Key(Esc)
        .Key(Enter)
        .Then([] { EXPECT_EQ(headless::TextAt(1, ArticleHeader.BodyFirstRow, 10), "news row 1"); })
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
            // The fourth title shares the exit row; leave.X - list.X gives where exit's text
            // replaces part of it, and an offset of 3 turns abcdefgh into abcexith.
            EXPECT_TRUE(ShowsListed(ReviewsScreen, 3, "three", Plain));
            // "exit" is drawn last, over the fourth title: "abcexith"
            const RecordList& list = ReviewsScreen.List;
            const ScreenItem& leave = ReviewsScreen.Leave;
            ASSERT_EQ(ListRow(ReviewsScreen, 4), leave.Y);
            std::string shared = "abcdefgh";
            shared.replace(leave.X - list.X, std::strlen(leave.Text), leave.Text);
            // Up from the first title then wraps to exit, the last item, and a second Up reaches
            // the fourth title.
            EXPECT_EQ(headless::TextAt(list.X, leave.Y, 8), shared);
        })
        .Key(Up)  // to "exit", the last item
        .Then([] { EXPECT_TRUE(ShowsLeave(ReviewsScreen, "exit", 4, Highlighted)); })
        .Key(Up)
        .Then([] { EXPECT_TRUE(ShowsListed(ReviewsScreen, 4, "abcdefgh", Highlighted)); })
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
            // The author runs past the end of its row (after 32 cells, "4" on the next one); the
            // title fits in its row (columns 49 to 78).
            const HeaderLayout& header = ArticleHeader;
            // With 80 page columns and 32 cells of room the field starts at column 49, so
            // substr(32) leaves only the final 4 for the next row.
            const size_t room = PageColumns - header.FieldColumn + 1;
            EXPECT_TRUE(ShowsHeader(author.substr(0, room), title));
            EXPECT_TRUE(Shows(1, header.UpperRow + 1, author.substr(room), header.FieldAttr));
        })
        .Key(Esc)
        .Key(Esc)
        .Key(Esc)
        .Key(Space);  // this issue has no leaving page
    EXPECT_EQ(RunMagazine(), 0);
}

TEST_F(Magazine, MoreArticlesThanThePageHoldsListOnlyWhatFits)
{
    // Twenty articles are more than the list's Fit, so some must be left out.
    std::vector<FixtureRecord> records;
    for (int i = 1; i <= 20; ++i)
        records.push_back({"article " + std::to_string(i), "a", 1, BodyRows("a" + std::to_string(i), 20)});
    WriteIssue(records);
    // Up from the first title reaches the leave item, and Enter there returns to the main menu
    // with item 2 lit.
    Reader()
        .Key(Esc)
        .Key(Right)
        .Key(Enter)
        .Then([] {
            // Anchor: the most that fit put the leave item on the page's last row.
            const int fit = ArticlesScreen.List.Fit;
            ASSERT_EQ(LeaveRow(ArticlesScreen, fit), PageRows);
            EXPECT_TRUE(ShowsListed(ArticlesScreen, fit, "article " + std::to_string(fit), Plain));
            const std::string firstLeftOut = "article " + std::to_string(fit + 1);
            // The first title past Fit must appear on no row at all.
            for (int y = 1; y <= PageRows; ++y)
                EXPECT_EQ(headless::RowText(y).find(firstLeftOut), std::string::npos) << "row " << y;
            EXPECT_TRUE(ShowsLeave(ArticlesScreen, "meighn menu", fit, Plain));
        })
        .Key(Up)
        .Then([] { EXPECT_TRUE(ShowsLeave(ArticlesScreen, "meighn menu", ArticlesScreen.List.Fit, Highlighted)); })
        .Key(Enter)
        .Then([] { ExpectMainMenu(2); })
        .Key(Esc)
        .Key(Esc);
    EXPECT_EQ(RunMagazine(), 0);
}

TEST_F(Magazine, AMissingPictureCannotBeChosenAndOthersKeepTheirTitles)
{
    auto records = SmallIssue();
    // Index 7 is picture #3: five records come before the pictures, and #3 is the third of them.
    records.erase(records.begin() + 5 + 2);  // "#3"
    WriteIssue(records);
    // Left twice from item 1 wraps to t o p  a n s i. In the pictures menu seven Rights move the
    // bar from ten to three; Enter on three, whose picture is missing, keeps the menu up with no
    // fade, Right then opens two, and two Lefts from two land on four.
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
        .Then([] { EXPECT_TRUE(ShowsItem(PicsScreen, "three", Highlighted)); })
        .Key(Enter)
        .Then([] {
            EXPECT_TRUE(ShowsItem(PicsScreen, "three", Highlighted));  // still the menu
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
    // FatalError(100) is called 10 frames before reader.Frame(), taken after the four keys, and
    // the run must return 100 instead of 0.
    headless::At(reader.Frame() - 10, [] { FatalError(100); });
    EXPECT_EQ(RunMagazine(), 100);
    // The report line takes row 2, so DOS goes on at row 3; the typematic setting is still given
    // back.
    ExpectFarewell(3);
    EXPECT_EQ(headless::TextAt(1, 2, 17), "Runtime error 100");
    EXPECT_EQ(Typematic.Delay, before.Delay);
    EXPECT_EQ(Typematic.Rate, before.Rate);
}

TEST_F(Magazine, AMissingFileEndsAtOnceWithItsMessage)
{
    const TypematicSetting before = Typematic;
    // No ARTICLES.DAT is in the fresh folder: the run returns 0 without a single frame, and the
    // message goes both to standard output with CR LF and to row 1, leaving the cursor on
    // zero-based row 1.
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

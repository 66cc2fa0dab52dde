// The shell at the edges of what an issue holds: a body with a partial last row, more reviews than
// the reviews screen has rows for.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "fixture.h"
#include "shell/shell.h"

namespace {

using namespace headless;

class Limits : public ::testing::Test {
protected:
    InIssueDirectory directory;
};

// 250 bytes are one whole row and 90 bytes of a second: the viewer gets one line, so the rows
// under it (in the window under the header) stay blank and nothing past the body's 250 bytes is read.
TEST_F(Limits, APartialLastRowIsNeverShown)
{
    std::vector<uint8_t> body = BodyRows("short", 2);
    for (size_t i = RowBytes; i < RowBytes * 2; i += 2) {
        body[i] = 'X';
        body[i + 1] = 0x4F;
    }
    body.resize(250);
    WriteIssue({{"short one", "vexa", 1, body}});
    Reader()
        .Key(Esc)
        .Key(Right)
        .Key(Enter)
        .Key(Enter)
        .Then([] {
            EXPECT_EQ(TextAt(1, ArticleHeader.BodyFirstRow, 11), "short row 1");
            for (int y = ArticleHeader.BodyFirstRow + 1; y <= PageRows; ++y) {
                for (int x = 1; x <= PageColumns; ++x) {
                    ASSERT_EQ(CharAt(x, y), 0) << "(" << x << "," << y << ")";
                    ASSERT_EQ(AttrAt(x, y), 0) << "(" << x << "," << y << ")";
                }
            }
        })
        .Key(Esc)
        .Key(Esc)
        .Key(Esc)
        .Key(Space);  // no leaving page in this issue
    EXPECT_EQ(RunMagazine(), 0);
}

// Twelve review titles fill rows 14 to 25; a thirteenth would stand below the page, so it is not
// listed: Up from "exit" reaches the twelfth. The rows come from the reviews screen's descriptor.
TEST_F(Limits, ThirteenReviewsListTheTwelveThatFit)
{
    const int fit = ReviewsScreen.List.Fit;
    // Anchor: the titles that fit reach the page's last row, and no further.
    ASSERT_EQ(ListRow(ReviewsScreen, fit), PageRows);
    const std::string last = "review " + std::to_string(fit);
    std::vector<FixtureRecord> records;
    for (int k = 1; k <= fit + 1; ++k)
        records.push_back({"review " + std::to_string(k), "okapi", 3, BodyRows("r" + std::to_string(k), 25)});
    WriteIssue(records);
    Reader()
        .Key(Esc)
        .Key(Right)
        .Key(Right)
        .Key(Enter)
        .Then([&] {
            EXPECT_TRUE(ShowsListed(ReviewsScreen, 1, "review 1", Highlighted));
            EXPECT_TRUE(ShowsListed(ReviewsScreen, fit, last, Plain));
        })
        .Key(Up)
        .Then([&] { EXPECT_TRUE(ShowsLeave(ReviewsScreen, "exit", fit, Highlighted)); })
        .Key(Up)
        .Then([&] { EXPECT_TRUE(ShowsListed(ReviewsScreen, fit, last, Highlighted)); })
        .Key(Enter)
        .Then([&] {
            const std::string opened = "r" + std::to_string(fit) + " row 1";
            EXPECT_EQ(TextAt(1, 1, int(opened.size())), opened);
        })
        .Key(Esc)
        .Key(Esc)
        .Key(Esc)
        .Key(Space);
    EXPECT_EQ(RunMagazine(), 0);
}

}  // namespace

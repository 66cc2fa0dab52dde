// The sample issue read from start to farewell, as a reader would. The screens' places and colours
// come from their descriptors (shell/screens.h); the texts are the sample issue's.
#include <gtest/gtest.h>

#include <filesystem>

#include "articles/articles.h"
#include "console/console.h"
#include "fixture.h"
#include "runtime/runtime.h"
#include "shell/shell.h"

namespace {

using namespace headless;

class SampleIssue : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(EMAG_SAMPLE_ISSUE))
            GTEST_SKIP() << "the sample issue is not built: " << EMAG_SAMPLE_ISSUE;
        std::filesystem::copy_file(EMAG_SAMPLE_ISSUE, "ARTICLES.DAT");
    }
    InIssueDirectory directory;
};

TEST_F(SampleIssue, ReadsFromStartToFarewell)
{
    const char* const articles[] = {"the shape of a block",           "half blocks, double pixels",
                                    "sixteen colours, no more",       "anatomy of an ansi file",
                                    "a field guide to code page 437", "letters that shout"};
    Reader()
        .Hold(PageDown, 3)
        .Then([] { EXPECT_TRUE(PaletteIsSaved()); })
        .Key(Esc)
        .Key(Enter)  // i n t r o
        .Then([] { EXPECT_TRUE(ShowsHeader("intro", "morlith")); })
        .Key(Enter)
        .Key(Right)
        .Key(Enter)  // a r t i c l e s
        .Then([&] {
            const RecordList& list = ArticlesScreen.List;
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(headless::TextAt(list.X, ListRow(ArticlesScreen, i + 1), list.PadTo),
                          std::string(PadString(articles[i], list.PadTo).View()))
                    << i;
            }
            EXPECT_TRUE(ShowsLeave(ArticlesScreen, "meighn menu", 6, Plain));
        })
        .Key(Up)
        .Key(Up)
        .Key(Up)
        .Key(Enter)  // the field guide, the longest article
        .Then([] {
            EXPECT_TRUE(ShowsHeader("morlith", "a field guide to code page 437"));
            EXPECT_GE(ArticleIndex[5].BodySize / RowBytes, 300u);
        })
        .Hold(PageDown, 30)
        .Key(Esc)
        .Then([] {
            EXPECT_EQ(headless::AttrAt(ArticlesScreen.List.X, ListRow(ArticlesScreen, 5)), ArticlesScreen.HiAttr);
        })
        .Key(Esc)
        .Key(Right)
        .Key(Enter)  // r e v i e w s
        .Then([] {
            EXPECT_TRUE(ShowsListed(ReviewsScreen, 1, "tessera", Highlighted));
            EXPECT_TRUE(ShowsListed(ReviewsScreen, 2, "kiln 2.1", Plain));
            EXPECT_TRUE(ShowsListed(ReviewsScreen, 3, "lumenpack", Plain));
        })
        .Key(Enter)
        .Key(Esc)
        .Key(Esc)
        .Key(Right)
        .Key(Enter)  // t o p  a n s i
        .Key(Enter)
        .Then([] { EXPECT_TRUE(ShowsItem(PicsScreen, "ten", Highlighted)); })
        .Key(Enter)
        .Hold(Down, 20)
        .Key(Esc)
        .Key(Esc)
        .Key(Down)
        .Key(Enter)
        .Key(Enter)  // "#5 LOGO"
        .Key(Esc)
        .Key(Esc)
        .Key(Esc)
        .Then([] { EXPECT_TRUE(ShowsItem(MainMenuScreen, "t o p  a n s i", Highlighted)); })
        .Key(Esc)  // to the leaving page
        .Hold(PageDown, 2)
        .Key(Enter);
    EXPECT_EQ(RunMagazine(), 0);
    EXPECT_TRUE(Shows(1, 1, "quaxle emag#1, it only gets better from here", 0x08));
    EXPECT_TRUE(PaletteIsSaved());
    EXPECT_EQ(headless::StandardOutput(), "");
}

}  // namespace

// The sample issue read from start to farewell, as a reader would.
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
    const char* const articles[] = {"the shape of a block",     "half blocks, double pixels",
                                    "sixteen colours, no more", "anatomy of an ansi file",
                                    "a field guide to code page 437", "letters that shout"};
    Reader()
        .Hold(PageDown, 3)
        .Then([] { EXPECT_TRUE(PaletteIsSaved()); })
        .Key(Esc)
        .Key(Enter)  // i n t r o
        .Then([] {
            EXPECT_TRUE(Shows(49, 8, "intro", 0x5E));
            EXPECT_TRUE(Shows(49, 9, "morlith", 0x5E));
        })
        .Key(Enter)
        .Key(Right)
        .Key(Enter)  // a r t i c l e s
        .Then([&] {
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(headless::TextAt(10, 7 + i, 30), std::string(PadString(articles[i], 30).View())) << i;
            EXPECT_TRUE(Shows(14, 14, "meighn menu    ", 0x40));
        })
        .Key(Up)
        .Key(Up)
        .Key(Up)
        .Key(Enter)  // the field guide, the longest article
        .Then([] {
            EXPECT_TRUE(Shows(49, 9, "a field guide to code page 437", 0x5E));
            EXPECT_TRUE(Shows(49, 8, "morlith", 0x5E));
            EXPECT_GE(ArticleIndex[5].BodySize / RowBytes, 300u);
        })
        .Hold(PageDown, 30)
        .Key(Esc)
        .Then([] { EXPECT_EQ(headless::AttrAt(10, 11), 0x4C); })
        .Key(Esc)
        .Key(Right)
        .Key(Enter)  // r e v i e w s
        .Then([] {
            EXPECT_TRUE(Shows(69, 14, "tessera", 0x0F));
            EXPECT_TRUE(Shows(69, 15, "kiln 2.1", 0x07));
            EXPECT_TRUE(Shows(69, 16, "lumenpack", 0x07));
        })
        .Key(Enter)
        .Key(Esc)
        .Key(Esc)
        .Key(Right)
        .Key(Enter)  // t o p  a n s i
        .Key(Enter)
        .Then([] { EXPECT_TRUE(Shows(73, 20, "ten", 0x0F)); })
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
        .Then([] { EXPECT_EQ(headless::AttrAt(51, 24), 0x0E); })
        .Key(Esc)  // to the leaving page
        .Hold(PageDown, 2)
        .Key(Enter);
    EXPECT_EQ(RunMagazine(), 0);
    EXPECT_TRUE(Shows(1, 1, "quaxle emag#1, it only gets better from here", 0x08));
    EXPECT_TRUE(PaletteIsSaved());
    EXPECT_EQ(headless::StandardOutput(), "");
}

}  // namespace

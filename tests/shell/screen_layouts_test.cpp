// The screens' descriptors against the art they are drawn over and what the shell shows.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "shell/screens.h"

namespace {

struct Named {
    const char* Name;
    const ScreenLayout& Screen;
};
const Named Screens[] = {{"main menu", MainMenuScreen}, {"articles", ArticlesScreen}, {"reviews", ReviewsScreen},
                         {"art hub", ArtHubScreen},     {"pictures", PicsScreen},     {"logos", LogosScreen}};

// Each fixed item is drawn into its image at its place in the menu's plain attribute, so that the
// screen looks the same before the menu writes it; the leave items and lists stay on the image.
TEST(ScreenLayouts, FixedItemsArePaintedIntoTheirImages)
{
    for (const Named& named : Screens) {
        const ScreenLayout& screen = named.Screen;
        const int rows = screen.ImageBytes / 160;
        for (int i = 0; i < screen.ItemCount; ++i) {
            const ScreenItem& item = screen.Items[i];
            SCOPED_TRACE(std::string(named.Name) + ": " + item.Text);
            ASSERT_LE(item.Y, rows);
            for (int k = 0; item.Text[k] != 0; ++k) {
                const int offset = (item.Y - 1) * 160 + (item.X - 1 + k) * 2;
                EXPECT_EQ(screen.Image[offset], uint8_t(item.Text[k])) << "column " << item.X + k;
                EXPECT_EQ(screen.Image[offset + 1], screen.LoAttr) << "column " << item.X + k;
            }
        }
    }
}

TEST(ScreenLayouts, ListsAndLeaveItemsStayOnThePage)
{
    for (const Named& named : Screens) {
        const ScreenLayout& screen = named.Screen;
        SCOPED_TRACE(named.Name);
        if (screen.List.Fit == 0) {
            EXPECT_NE(screen.ItemCount, 0);
            continue;
        }
        // The last title and the leave item (two rows under it when it follows the list) fit in 25 rows.
        const int lastTitle = screen.List.FirstRow + screen.List.Fit - 1;
        EXPECT_LE(screen.Leave.Y != 0 ? screen.Leave.Y : lastTitle + 2, 25);
        EXPECT_LE(lastTitle, 25);
    }
}

// Absolute anchors. The shell's and the images' tests take the screens' places and colours from
// these descriptors, so a wrong number in one would move the shell and those tests together. The
// images anchor the fixed items (their labels stand at the items' places in LoAttr, see
// tests/images); what the art cannot show is written out here: the colours, the list screens'
// places and padding, and the header's fields.
TEST(ScreenLayouts, AnchorWhatTheArtCannotShow)
{
    const struct {
        const char* Name;
        const ScreenLayout& Screen;
        uint8_t Hi;
        uint8_t Lo;
    } colours[] = {{"main menu", MainMenuScreen, 0x0E, 0x06}, {"articles", ArticlesScreen, 0x4C, 0x40},
                   {"reviews", ReviewsScreen, 0x0F, 0x07},    {"art hub", ArtHubScreen, 0x0B, 0x03},
                   {"pictures", PicsScreen, 0x0F, 0x07},      {"logos", LogosScreen, 0x0B, 0x03}};
    for (const auto& screen : colours) {
        EXPECT_EQ(screen.Screen.HiAttr, screen.Hi) << screen.Name;
        EXPECT_EQ(screen.Screen.LoAttr, screen.Lo) << screen.Name;
    }

    // Three articles: their titles 30 wide from (10, 7) to row 9, "meighn menu" 15 wide at (14, 11).
    EXPECT_EQ(ArticlesScreen.List.X, 10);
    EXPECT_EQ(ListRow(ArticlesScreen, 1), 7);
    EXPECT_EQ(ListRow(ArticlesScreen, 3), 9);
    EXPECT_EQ(ArticlesScreen.List.PadTo, 30);
    EXPECT_STREQ(ArticlesScreen.Leave.Text, "meighn menu");
    EXPECT_EQ(ArticlesScreen.Leave.X, 14);
    EXPECT_EQ(LeaveRow(ArticlesScreen, 3), 11);
    EXPECT_EQ(ArticlesScreen.LeavePadTo, 15);

    // Reviews from (69, 14), unpadded; "exit" at (72, 17) however many there are.
    EXPECT_EQ(ReviewsScreen.List.X, 69);
    EXPECT_EQ(ListRow(ReviewsScreen, 1), 14);
    EXPECT_EQ(ReviewsScreen.List.PadTo, 0);
    EXPECT_EQ(LeaveRow(ReviewsScreen, 1), 17);
    EXPECT_EQ(LeaveRow(ReviewsScreen, 5), 17);

    // The author at (49, 8), the title at (49, 9), both in 5Eh; the body's window from row 10.
    EXPECT_EQ(ArticleHeader.FieldColumn, 49);
    EXPECT_EQ(ArticleHeader.UpperRow, 8);
    EXPECT_EQ(ArticleHeader.LowerRow, 9);
    EXPECT_EQ(ArticleHeader.FieldAttr, 0x5E);
    EXPECT_EQ(ArticleHeader.BodyFirstRow, 10);
}

}  // namespace

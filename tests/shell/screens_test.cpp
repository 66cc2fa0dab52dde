// The screens' descriptors against the art they are drawn over and what the shell shows.
#include <gtest/gtest.h>

#include <string>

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
TEST(Screens, FixedItemsArePaintedIntoTheirImages)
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

TEST(Screens, ListsAndLeaveItemsStayOnThePage)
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

}  // namespace

// Each screen, once settled, shows its own built-in image: the page equals the image put on a
// cleared page everywhere but in the cells the menu items and the header fields write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "fixture.h"
#include "images/images.h"
#include "shell/shell.h"

namespace {

using namespace headless;

// Cells a screen writes over its image: `Width` cells from (X, Y).
struct Field {
    int X;
    int Y;
    int Width;
};

struct Screen {
    const char* What;
    std::vector<Key> Keys;   // from the screen before
    const uint8_t* Image;
    int ImageBytes;
    int FirstImageRow;       // the image row shown on page row 1
    int Rows;                // page rows compared, from row 1
    std::vector<Field> Fields;
};

// The cells of rows 1 to `rows` that differ from ClearScreen then PutImage of the image from its
// row `firstRow`, outside the fields, as "(x,y)" texts.
std::vector<std::string> CellsOffTheImage(const Screen& screen)
{
    uint8_t expected[PageBytes];
    for (int offset = 0; offset < PageBytes; offset += 2) {
        expected[offset] = 0;
        expected[offset + 1] = 0x07;
    }
    const int skipped = (screen.FirstImageRow - 1) * RowBytes;
    std::memcpy(expected, screen.Image + skipped, size_t(std::min(screen.ImageBytes - skipped, PageBytes)));

    std::vector<std::string> off;
    for (int y = 1; y <= screen.Rows; ++y) {
        for (int x = 1; x <= PageColumns; ++x) {
            const bool inField = std::any_of(screen.Fields.begin(), screen.Fields.end(), [x, y](const Field& f) {
                return y == f.Y && x >= f.X && x < f.X + f.Width;
            });
            const int offset = (y - 1) * RowBytes + (x - 1) * 2;
            if (!inField && (VideoMemory[offset] != expected[offset] || VideoMemory[offset + 1] != expected[offset + 1]))
                off.push_back("(" + std::to_string(x) + "," + std::to_string(y) + ")");
        }
    }
    return off;
}

class Screens : public ::testing::Test {
protected:
    InIssueDirectory directory;
};

TEST_F(Screens, EachScreenShowsItsOwnImage)
{
    WriteIssue({
        {"NEWS", "morlith", 0, BodyRows("news", 40)},
        {"first article", "vexa", 1, BodyRows("first", 40)},
        {"second article", "drumlin", 1, BodyRows("second", 40)},
        {"a review", "okapi", 3, BodyRows("review", 40)},
        {"LEAVING", "morlith", 0, BodyRows("leaving", 40)},
    });
    const std::vector<Screen> screens = {
        {"the intro", {}, IntroImage, sizeof IntroImage, 1, 25, {}},
        {"the intro a window further on", {PageDown}, IntroImage, sizeof IntroImage, 26, 25, {}},
        {"the main menu", {Esc}, MainMenuImage, sizeof MainMenuImage, 1, 25,
         {{5, 24, 9}, {17, 24, 15}, {35, 24, 13}, {51, 24, 14}, {68, 24, 7}}},
        {"the intro page's header", {Enter}, HeaderImage, sizeof HeaderImage, 1, 9, {{49, 8, 5}, {49, 9, 7}}},
        {"the articles menu", {Esc, Right, Enter}, ArticlesImage, sizeof ArticlesImage, 1, 25,
         {{10, 7, 30}, {10, 8, 30}, {14, 10, 15}}},
        {"an article's header", {Enter}, HeaderImage, sizeof HeaderImage, 1, 9, {{49, 8, 4}, {49, 9, 13}}},
        {"the reviews menu", {Esc, Esc, Right, Enter}, ReviewsImage, sizeof ReviewsImage, 1, 25,
         {{69, 14, 8}, {72, 17, 4}}},
        {"the art hub", {Esc, Right, Enter}, ArtHubImage, sizeof ArtHubImage, 1, 25,
         {{51, 24, 6}, {49, 25, 6}, {57, 25, 4}}},
        {"the pictures menu", {Enter}, PicsImage, sizeof PicsImage, 1, 25,
         {{63, 16, 3}, {63, 17, 3}, {63, 18, 5}, {63, 19, 4}, {63, 20, 4}, {73, 16, 3}, {73, 17, 5},
          {73, 18, 5}, {73, 19, 4}, {73, 20, 3}, {69, 22, 7}}},
        {"the logos menu", {Esc, Down, Enter}, LogosImage, sizeof LogosImage, 1, 25,
         {{3, 4, 3}, {3, 5, 3}, {3, 6, 3}, {3, 7, 3}, {8, 4, 4}, {8, 6, 4}}},
    };
    Reader reader;
    std::vector<std::vector<std::string>> found(screens.size(), {"the screen was never reached"});
    for (size_t i = 0; i < screens.size(); ++i) {
        for (const Key key : screens[i].Keys)
            reader.Key(key);
        reader.Then([&screens, &found, i] { found[i] = CellsOffTheImage(screens[i]); });
    }
    reader.Key(Esc).Key(Esc).Key(Esc).Key(Esc);  // the logos, the hub, the main menu, the leaving page
    EXPECT_EQ(RunMagazine(), 0);
    for (size_t i = 0; i < screens.size(); ++i)
        EXPECT_TRUE(found[i].empty()) << screens[i].What << ": " << found[i].size() << " cells differ, the first "
                                      << (found[i].empty() ? "" : found[i].front());
}

}  // namespace

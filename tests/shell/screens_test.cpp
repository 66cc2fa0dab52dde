// Each screen, once settled, shows its own built-in image: the page equals the image put on a
// cleared page everywhere but in the cells the menu items and the header fields write. Which image
// each screen shows is written here; the cells written over it come from the screens' descriptors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "fixture.h"
#include "images/images.h"
#include "shell/screens.h"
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
    std::vector<Key> Keys;  // from the screen before
    const uint8_t* Image;
    int ImageBytes;
    int FirstImageRow;  // the image row shown on page row 1
    int Rows;           // page rows compared, from row 1
    std::vector<Field> Fields;
};

int Width(const char* text) { return int(std::strlen(text)); }

// A screen's fixed items.
std::vector<Field> ItemFields(const ScreenLayout& screen)
{
    std::vector<Field> fields;
    for (int i = 0; i < screen.ItemCount; ++i)
        fields.push_back({screen.Items[i].X, screen.Items[i].Y, Width(screen.Items[i].Text)});
    return fields;
}

// A list screen showing these titles: each title's row, padded as the screen pads it, and the
// leave item under them.
std::vector<Field> ListFields(const ScreenLayout& screen, const std::vector<const char*>& titles)
{
    const RecordList& list = screen.List;
    std::vector<Field> fields;
    for (size_t k = 0; k < titles.size(); ++k)
        fields.push_back({list.X, ListRow(screen, int(k) + 1), list.PadTo != 0 ? list.PadTo : Width(titles[k])});
    const int leaveWidth = screen.LeavePadTo != 0 ? screen.LeavePadTo : Width(screen.Leave.Text);
    fields.push_back({screen.Leave.X, LeaveRow(screen, int(titles.size())), leaveWidth});
    return fields;
}

// The header's author and title fields.
std::vector<Field> HeaderFields(const char* author, const char* title)
{
    const HeaderLayout& header = ArticleHeader;
    return {{header.FieldColumn, header.UpperRow, Width(author)}, {header.FieldColumn, header.LowerRow, Width(title)}};
}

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
            if (!inField &&
                (VideoMemory[offset] != expected[offset] || VideoMemory[offset + 1] != expected[offset + 1]))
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
    const int headerRows = ArticleHeader.BodyFirstRow - 1;
    // clang-format off
    const std::vector<Screen> screens = {
        {"the intro", {}, IntroImage, sizeof IntroImage, 1, 25, {}},
        {"the intro a window further on", {PageDown}, IntroImage, sizeof IntroImage, 26, 25, {}},
        {"the main menu", {Esc}, MainMenuImage, sizeof MainMenuImage, 1, 25, ItemFields(MainMenuScreen)},
        {"the intro page's header", {Enter}, HeaderImage, sizeof HeaderImage, 1, headerRows,
         HeaderFields("intro", "morlith")},
        {"the articles menu", {Esc, Right, Enter}, ArticlesImage, sizeof ArticlesImage, 1, 25,
         ListFields(ArticlesScreen, {"first article", "second article"})},
        {"an article's header", {Enter}, HeaderImage, sizeof HeaderImage, 1, headerRows,
         HeaderFields("vexa", "first article")},
        {"the reviews menu", {Esc, Esc, Right, Enter}, ReviewsImage, sizeof ReviewsImage, 1, 25,
         ListFields(ReviewsScreen, {"a review"})},
        {"the art hub", {Esc, Right, Enter}, ArtHubImage, sizeof ArtHubImage, 1, 25, ItemFields(ArtHubScreen)},
        {"the pictures menu", {Enter}, PicsImage, sizeof PicsImage, 1, 25, ItemFields(PicsScreen)},
        {"the logos menu", {Esc, Down, Enter}, LogosImage, sizeof LogosImage, 1, 25, ItemFields(LogosScreen)},
    };
    // clang-format on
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

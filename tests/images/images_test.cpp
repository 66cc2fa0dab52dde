// Checks the built-in images against what the program draws over them: every label the menus
// recolour must already stand at its cells in the item's normal attribute, the header's labels and
// bars must sit where its fields are written, and the list areas must be clear.
// Where the program draws (places, attributes, list rows) comes from the screens' descriptors
// (shell/screens.h). Written here, as what the art must show whatever a descriptor says: which
// image each screen draws, the label texts the images carry, and the art's own extents (the
// header's bars, the red list area, the reviews panel).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "images/images.h"
#include "platform/vga.h"
#include "shell/screens.h"

namespace {

struct Image {
    const char* name;
    const uint8_t* data;
    size_t size;
    int rows;
};

const Image kIntro{"IntroImage", IntroImage, sizeof IntroImage, 196};
const Image kMainMenu{"MainMenuImage", MainMenuImage, sizeof MainMenuImage, 25};
const Image kHeader{"HeaderImage", HeaderImage, sizeof HeaderImage, 9};
const Image kArticles{"ArticlesImage", ArticlesImage, sizeof ArticlesImage, 25};
const Image kReviews{"ReviewsImage", ReviewsImage, sizeof ReviewsImage, 24};
const Image kArtHub{"ArtHubImage", ArtHubImage, sizeof ArtHubImage, 25};
const Image kPics{"PicsImage", PicsImage, sizeof PicsImage, 25};
const Image kLogos{"LogosImage", LogosImage, sizeof LogosImage, 27};
const Image kAllImages[] = {kIntro, kMainMenu, kHeader, kArticles, kReviews, kArtHub, kPics, kLogos};

constexpr uint8_t kFullBlock = 0xDB;

uint8_t CharAt(const Image& image, int x, int y) { return image.data[(y - 1) * 160 + (x - 1) * 2]; }
uint8_t AttrAt(const Image& image, int x, int y) { return image.data[(y - 1) * 160 + (x - 1) * 2 + 1]; }

std::string Describe(uint8_t ch, uint8_t attr)
{
    char text[48];
    std::snprintf(text, sizeof text, "char %02Xh ('%c') attr %02Xh", ch, ch >= 0x20 && ch < 0x7F ? ch : '?', attr);
    return text;
}

std::string Where(const Image& image, int x, int y)
{
    return std::string(image.name) + " cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Every cell of the text stands at (x, y) onward in the given attribute.
void ExpectText(const Image& image, int x, int y, std::string_view text, uint8_t attr)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const int cx = x + static_cast<int>(i);
        const uint8_t ch = CharAt(image, cx, y);
        const uint8_t at = AttrAt(image, cx, y);
        EXPECT_TRUE(ch == static_cast<uint8_t>(text[i]) && at == attr)
            << Where(image, cx, y) << " of label \"" << text << "\": expected "
            << Describe(static_cast<uint8_t>(text[i]), attr) << ", found " << Describe(ch, at);
    }
}

struct Label {
    const Image* image;
    int x;
    int y;
    const char* text;
    uint8_t attr;
};

// The screens with fixed menu items: the image each shows and its labels in menu order.
struct MenuScreen {
    const Image* image;
    const ScreenLayout* screen;
    std::vector<const char*> labels;
};

const MenuScreen kMenuScreens[] = {
    {&kMainMenu, &MainMenuScreen, {"i n t r o", "a r t i c l e s", "r e v i e w s", "t o p  a n s i", "e x i t"}},
    {&kArtHub, &ArtHubScreen, {"10pics", "5fonts", "exit"}},
    {&kPics, &PicsScreen, {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven?"}},
    {&kLogos, &LogosScreen, {"1ne", "2wo", "3re", "4or", "5ive", "exit"}},
};

// The reviews of the sample issue at the reviews list's rows, and the fixed leave entry, on the
// black list panel in the list's normal attribute.
std::vector<Label> ReviewLabels()
{
    const ScreenLayout& screen = ReviewsScreen;
    std::vector<Label> labels;
    int row = screen.List.FirstRow;
    for (const char* title : {"tessera", "kiln 2.1", "lumenpack"})
        labels.push_back({&kReviews, screen.List.X, row++, title, screen.LoAttr});
    labels.push_back({&kReviews, screen.Leave.X, screen.Leave.Y, "exit", screen.LoAttr});
    return labels;
}

// The art's own extents: the red area behind the articles list ends on row 19, the reviews panel
// covers columns 68 to 78 down to row 18.
constexpr int kRedAreaLastRow = 19;
constexpr int kPanelLastRow = 18;
constexpr int kPanelFirstColumn = 68;
constexpr int kPanelLastColumn = 78;

TEST(BuiltInImages, AreWholeRowsOfTheirSize)
{
    for (const Image& image : kAllImages) {
        EXPECT_EQ(image.size, static_cast<size_t>(image.rows) * 160) << image.name;
    }
}

TEST(BuiltInImages, NeverBlink)
{
    for (const Image& image : kAllImages) {
        for (int y = 1; y <= image.rows; ++y) {
            for (int x = 1; x <= 80; ++x) {
                const uint8_t at = AttrAt(image, x, y);
                EXPECT_LT(at, 0x80) << Where(image, x, y) << ": expected bit 7 clear (background 0 to 7), found "
                                    << Describe(CharAt(image, x, y), at);
            }
        }
    }
}

TEST(BuiltInImages, CarryEveryFixedMenuLabelInItsNormalAttribute)
{
    for (const MenuScreen& menu : kMenuScreens) {
        const ScreenLayout& screen = *menu.screen;
        SCOPED_TRACE(menu.image->name);
        EXPECT_EQ(screen.Image, menu.image->data) << "the screen draws another image";
        ASSERT_EQ(screen.ItemCount, menu.labels.size());
        for (size_t i = 0; i < menu.labels.size(); ++i) {
            const ScreenItem& item = screen.Items[i];
            EXPECT_STREQ(item.Text, menu.labels[i]) << "item " << i + 1;
            ExpectText(*menu.image, item.X, item.Y, menu.labels[i], screen.LoAttr);
        }
    }
}

// Each field has a two-character label ending in a colon, then a blank, before it, in the field's
// attribute; the magenta bars under the fields are the art's.
TEST(HeaderImage, LabelsBothFieldsBesideTheirMagentaBars)
{
    const HeaderLayout& header = ArticleHeader;
    EXPECT_EQ(header.Image, HeaderImage);
    const int label = header.FieldColumn - 3;
    for (int y : {header.UpperRow, header.LowerRow}) {
        const uint8_t first = CharAt(kHeader, label, y);
        EXPECT_TRUE(first > ' ' && first < 0x7F && first != ':')
            << Where(kHeader, label, y) << ": expected a visible label character, found " << Describe(first, 0);
        ExpectText(kHeader, label + 1, y, ":", header.FieldAttr);
        EXPECT_EQ(AttrAt(kHeader, label, y), header.FieldAttr) << Where(kHeader, label, y) << ": label attribute";
        ExpectText(kHeader, label + 2, y, " ", header.FieldAttr);
    }
    EXPECT_NE(CharAt(kHeader, label, header.UpperRow), CharAt(kHeader, label, header.LowerRow))
        << "HeaderImage: the two labels must differ";
    ExpectText(kHeader, header.FieldColumn, header.UpperRow, std::string(12, static_cast<char>(kFullBlock)), 0x05);
    ExpectText(kHeader, header.FieldColumn, header.LowerRow, std::string(25, static_cast<char>(kFullBlock)), 0x05);
}

// Red behind every cell a title's bar covers, from the list's first row to the area's last.
TEST(ArticlesImage, IsSolidRedBehindTheList)
{
    const RecordList& list = ArticlesScreen.List;
    EXPECT_EQ(ArticlesScreen.Image, ArticlesImage);
    for (int y = list.FirstRow; y <= kRedAreaLastRow; ++y) {
        for (int x = list.X; x < list.X + list.PadTo; ++x) {
            const uint8_t ch = CharAt(kArticles, x, y);
            const uint8_t at = AttrAt(kArticles, x, y);
            const bool redBlock = ch == kFullBlock && (at & 0x0F) == 0x04;
            const bool blankOnRed = IsBlankGlyph(ch) && (at >> 4) == 0x04;
            EXPECT_TRUE(redBlock || blankOnRed)
                << Where(kArticles, x, y) << ": expected a red full block or a blank on red, found "
                << Describe(ch, at);
        }
    }
}

TEST(ReviewsImage, ListsTheReviewsOnABlankBlackPanel)
{
    EXPECT_EQ(ReviewsScreen.Image, ReviewsImage);
    EXPECT_STREQ(ReviewsScreen.Leave.Text, "exit");
    const std::vector<Label> labels = ReviewLabels();
    for (const Label& label : labels)
        ExpectText(kReviews, label.x, label.y, label.text, label.attr);
    auto underLabel = [&labels](int x, int y) {
        for (const Label& label : labels) {
            const int length = static_cast<int>(std::string_view(label.text).size());
            if (y == label.y && x >= label.x && x < label.x + length)
                return true;
        }
        return false;
    };
    for (int y = ReviewsScreen.List.FirstRow; y <= kPanelLastRow; ++y) {
        for (int x = kPanelFirstColumn; x <= kPanelLastColumn; ++x) {
            if (underLabel(x, y))
                continue;
            const uint8_t ch = CharAt(kReviews, x, y);
            const uint8_t at = AttrAt(kReviews, x, y);
            EXPECT_TRUE(IsBlankGlyph(ch) && (at >> 4) == 0)
                << Where(kReviews, x, y) << ": expected a blank on black, found " << Describe(ch, at);
        }
    }
}

}  // namespace

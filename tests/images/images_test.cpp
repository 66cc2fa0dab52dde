// Checks the built-in images against what the program draws over them: every label the menus
// recolour must already stand at its cells in the item's normal attribute, the header's labels and
// bars must sit where its fields are written, and the list areas must be clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "images/images.h"
#include "platform/vga.h"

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

const Label kMenuLabels[] = {
    {&kMainMenu, 5, 24, "i n t r o", 0x06},
    {&kMainMenu, 17, 24, "a r t i c l e s", 0x06},
    {&kMainMenu, 35, 24, "r e v i e w s", 0x06},
    {&kMainMenu, 51, 24, "t o p  a n s i", 0x06},
    {&kMainMenu, 68, 24, "e x i t", 0x06},
    {&kArtHub, 51, 24, "10pics", 0x03},
    {&kArtHub, 49, 25, "5fonts", 0x03},
    {&kArtHub, 57, 25, "exit", 0x03},
    {&kPics, 63, 16, "one", 0x07},
    {&kPics, 63, 17, "two", 0x07},
    {&kPics, 63, 18, "three", 0x07},
    {&kPics, 63, 19, "four", 0x07},
    {&kPics, 63, 20, "five", 0x07},
    {&kPics, 73, 16, "six", 0x07},
    {&kPics, 73, 17, "seven", 0x07},
    {&kPics, 73, 18, "eight", 0x07},
    {&kPics, 73, 19, "nine", 0x07},
    {&kPics, 73, 20, "ten", 0x07},
    {&kPics, 69, 22, "eleven?", 0x07},
    {&kLogos, 3, 4, "1ne", 0x03},
    {&kLogos, 3, 5, "2wo", 0x03},
    {&kLogos, 3, 6, "3re", 0x03},
    {&kLogos, 3, 7, "4or", 0x03},
    {&kLogos, 8, 4, "5ive", 0x03},
    {&kLogos, 8, 6, "exit", 0x03},
};

// The reviews of the sample issue and the fixed leave entry, on the black list panel.
const Label kReviewLabels[] = {
    {&kReviews, 69, 14, "tessera", 0x07},
    {&kReviews, 69, 15, "kiln 2.1", 0x07},
    {&kReviews, 69, 16, "lumenpack", 0x07},
    {&kReviews, 72, 17, "exit", 0x07},
};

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
    for (const Label& label : kMenuLabels)
        ExpectText(*label.image, label.x, label.y, label.text, label.attr);
}

TEST(HeaderImage, LabelsBothFieldsBesideTheirMagentaBars)
{
    for (int y : {8, 9}) {
        const uint8_t first = CharAt(kHeader, 46, y);
        EXPECT_TRUE(first > ' ' && first < 0x7F && first != ':')
            << Where(kHeader, 46, y) << ": expected a visible label character, found " << Describe(first, 0);
        ExpectText(kHeader, 47, y, ":", 0x5E);
        EXPECT_EQ(AttrAt(kHeader, 46, y), 0x5E) << Where(kHeader, 46, y) << ": label attribute";
        ExpectText(kHeader, 48, y, " ", 0x5E);
    }
    EXPECT_NE(CharAt(kHeader, 46, 8), CharAt(kHeader, 46, 9)) << "HeaderImage: the two labels must differ";
    ExpectText(kHeader, 49, 8, std::string(12, static_cast<char>(kFullBlock)), 0x05);
    ExpectText(kHeader, 49, 9, std::string(25, static_cast<char>(kFullBlock)), 0x05);
}

TEST(ArticlesImage, IsSolidRedBehindTheList)
{
    for (int y = 7; y <= 19; ++y) {
        for (int x = 10; x <= 39; ++x) {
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
    for (const Label& label : kReviewLabels)
        ExpectText(kReviews, label.x, label.y, label.text, label.attr);
    auto underLabel = [](int x, int y) {
        for (const Label& label : kReviewLabels) {
            const int length = static_cast<int>(std::string_view(label.text).size());
            if (y == label.y && x >= label.x && x < label.x + length)
                return true;
        }
        return false;
    };
    for (int y = 14; y <= 18; ++y) {
        for (int x = 68; x <= 78; ++x) {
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

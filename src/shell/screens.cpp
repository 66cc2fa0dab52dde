/*
 * Holds the shell's menu screens and article header as constant data. Fixed-item screens point at
 * local item arrays, and ItemCount must equal each array's length. List screens instead fill a
 * RecordList and a leave item, and pages.cpp and sections.cpp draw every screen from these values.
 * Image sizes come from sizeof, so they follow the images.
 */
#include "shell/screens.h"

#include "articles/format.h"
#include "images/images.h"
#include "shell/shell.h"

namespace {

// Added in this order, so menu entry k is the kth item.
constexpr ScreenItem MainMenuItems[] = {
    {"i n t r o", 5, 24},       {"a r t i c l e s", 17, 24}, {"r e v i e w s", 35, 24},
    {"t o p  a n s i", 51, 24}, {"e x i t", 68, 24},
};

constexpr ScreenItem ArtHubItems[] = {{"10pics", 51, 24}, {"5fonts", 49, 25}, {"exit", 57, 25}};

// NumberedMenu takes ItemCount - 1 = 10 numbered entries, "one" to "ten", looking up "#1" to
// "#10"; "eleven?" is the last item and so the leave entry.
constexpr ScreenItem PicsItems[] = {
    {"one", 63, 16},   {"two", 63, 17},   {"three", 63, 18}, {"four", 63, 19}, {"five", 63, 20},    {"six", 73, 16},
    {"seven", 73, 17}, {"eight", 73, 18}, {"nine", 73, 19},  {"ten", 73, 20},  {"eleven?", 69, 22},
};

// Five numbered entries look up "#1 LOGO" to "#5 LOGO"; "exit" leaves.
constexpr ScreenItem LogosItems[] = {
    {"1ne", 3, 4}, {"2wo", 3, 5}, {"3re", 3, 6}, {"4or", 3, 7}, {"5ive", 8, 4}, {"exit", 8, 6},
};

}  // namespace

const ScreenLayout MainMenuScreen{.Image = MainMenuImage,
                                  .ImageBytes = sizeof MainMenuImage,
                                  .HiAttr = 0x0E,
                                  .LoAttr = 0x06,
                                  .Items = MainMenuItems,
                                  .ItemCount = 5};
// Leave.Y 0: with three articles on rows 7 to 9, y ends at 10 and the leave item goes on row 11.
const ScreenLayout ArticlesScreen{.Image = ArticlesImage,
                                  .ImageBytes = sizeof ArticlesImage,
                                  .HiAttr = 0x4C,
                                  .LoAttr = 0x40,
                                  .List = {Category::Article, ArticlesThatFit, 10, 7, 30},
                                  .Leave = {"meighn menu", 14, 0},
                                  .LeavePadTo = 15};
const ScreenLayout ReviewsScreen{.Image = ReviewsImage,
                                 .ImageBytes = sizeof ReviewsImage,
                                 .HiAttr = 0x0F,
                                 .LoAttr = 0x07,
                                 .List = {Category::Review, ReviewsThatFit, 69, 14, 0},
                                 .Leave = {"exit", 72, 17}};
const ScreenLayout ArtHubScreen{.Image = ArtHubImage,
                                .ImageBytes = sizeof ArtHubImage,
                                .HiAttr = 0x0B,
                                .LoAttr = 0x03,
                                .Items = ArtHubItems,
                                .ItemCount = 3};
const ScreenLayout PicsScreen{.Image = PicsImage,
                              .ImageBytes = sizeof PicsImage,
                              .HiAttr = 0x0F,
                              .LoAttr = 0x07,
                              .Items = PicsItems,
                              .ItemCount = 11};
const ScreenLayout LogosScreen{.Image = LogosImage,
                               .ImageBytes = sizeof LogosImage,
                               .HiAttr = 0x0B,
                               .LoAttr = 0x03,
                               .Items = LogosItems,
                               .ItemCount = 6,
                               .TitleSuffix = " LOGO"};

// Field attribute 0x5E, column 49, author on row 8, title on row 9, body from row 10.
const HeaderLayout ArticleHeader{HeaderImage, sizeof HeaderImage, 0x5E, 49, 8, 9, 10};

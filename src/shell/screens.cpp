#include "shell/screens.h"

#include "articles/format.h"
#include "images/images.h"
#include "shell/shell.h"

namespace {

constexpr ScreenItem MainMenuItems[] = {
    {"i n t r o", 5, 24},       {"a r t i c l e s", 17, 24}, {"r e v i e w s", 35, 24},
    {"t o p  a n s i", 51, 24}, {"e x i t", 68, 24},
};

constexpr ScreenItem ArtHubItems[] = {{"10pics", 51, 24}, {"5fonts", 49, 25}, {"exit", 57, 25}};

constexpr ScreenItem PicsItems[] = {
    {"one", 63, 16},   {"two", 63, 17},   {"three", 63, 18}, {"four", 63, 19}, {"five", 63, 20},    {"six", 73, 16},
    {"seven", 73, 17}, {"eight", 73, 18}, {"nine", 73, 19},  {"ten", 73, 20},  {"eleven?", 69, 22},
};

constexpr ScreenItem LogosItems[] = {
    {"1ne", 3, 4}, {"2wo", 3, 5}, {"3re", 3, 6}, {"4or", 3, 7}, {"5ive", 8, 4}, {"exit", 8, 6},
};

constexpr RecordList NoList{};
constexpr ScreenItem NoLeave{};

}  // namespace

const ScreenLayout MainMenuScreen{
    MainMenuImage, sizeof MainMenuImage, 0x0E, 0x06, MainMenuItems, 5, "", NoList, NoLeave, 0};
const ScreenLayout ArticlesScreen{ArticlesImage,
                                  sizeof ArticlesImage,
                                  0x4C,
                                  0x40,
                                  nullptr,
                                  0,
                                  "",
                                  {Category::Article, ArticlesThatFit, 10, 7, 30},
                                  {"meighn menu", 14, 0},
                                  15};
const ScreenLayout ReviewsScreen{ReviewsImage,
                                 sizeof ReviewsImage,
                                 0x0F,
                                 0x07,
                                 nullptr,
                                 0,
                                 "",
                                 {Category::Review, ReviewsThatFit, 69, 14, 0},
                                 {"exit", 72, 17},
                                 0};
const ScreenLayout ArtHubScreen{ArtHubImage, sizeof ArtHubImage, 0x0B, 0x03, ArtHubItems, 3, "", NoList, NoLeave, 0};
const ScreenLayout PicsScreen{PicsImage, sizeof PicsImage, 0x0F, 0x07, PicsItems, 11, "", NoList, NoLeave, 0};
const ScreenLayout LogosScreen{LogosImage, sizeof LogosImage, 0x0B, 0x03, LogosItems, 6, " LOGO", NoList, NoLeave, 0};

const HeaderLayout ArticleHeader{HeaderImage, sizeof HeaderImage, 0x5E, 49, 8, 9, 10};

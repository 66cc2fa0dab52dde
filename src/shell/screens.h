// The shell's menu screens as data: the image each draws, its menu's attributes, its fixed items,
// the list of records it shows and its leave item. The shell draws its screens from these, and its
// tests read them, so a screen's numbers live in one place.
#pragma once

#include <cstdint>

struct ScreenItem {
    const char* Text;
    uint8_t X;  // 1-based
    uint8_t Y;
};

// One category's records, in index order, one a row from (X, FirstRow), at most Fit of them;
// titles padded with blanks to PadTo characters (0: as they are).
struct RecordList {
    uint8_t Category;
    uint8_t Fit;
    uint8_t X;
    uint8_t FirstRow;
    uint8_t PadTo;
};

struct ScreenLayout {
    const uint8_t* Image;
    uint16_t ImageBytes;
    uint8_t HiAttr;
    uint8_t LoAttr;
    // Fixed items in menu order. On the numbered screens (pictures, logos) entry k shows the record
    // titled "#k" followed by TitleSuffix, and the last item is the leave item.
    const ScreenItem* Items = nullptr;
    uint8_t ItemCount = 0;
    const char* TitleSuffix = "";
    RecordList List{};   // Fit 0: the screen lists no records
    ScreenItem Leave{};  // after a list; Y 0 puts it two rows under the last title
    uint8_t LeavePadTo = 0;
};

extern const ScreenLayout MainMenuScreen;
extern const ScreenLayout ArticlesScreen;
extern const ScreenLayout ReviewsScreen;
extern const ScreenLayout ArtHubScreen;
extern const ScreenLayout PicsScreen;
extern const ScreenLayout LogosScreen;

// The header over an article: the image and its two fields (author above, title below).
struct HeaderLayout {
    const uint8_t* Image;
    uint16_t ImageBytes;
    uint8_t FieldAttr;
    uint8_t FieldColumn;
    uint8_t UpperRow;
    uint8_t LowerRow;
    uint8_t BodyFirstRow;  // where the body's window starts under it
};
extern const HeaderLayout ArticleHeader;

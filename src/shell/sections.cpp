#include <cstring>

#include "articles/articles.h"
#include "console/console.h"
#include "images/images.h"
#include "menu/menu.h"
#include "shell/shell.h"

uint8_t FirstVisit;

namespace {

struct FixedItem {
    const char* Text;
    uint8_t X;
    uint8_t Y;
};

constexpr FixedItem PicsItems[] = {
    {"one", 63, 16}, {"two", 63, 17},   {"three", 63, 18}, {"four", 63, 19}, {"five", 63, 20},    {"six", 73, 16},
    {"seven", 73, 17}, {"eight", 73, 18}, {"nine", 73, 19},  {"ten", 73, 20},  {"eleven?", 69, 22},
};
constexpr uint8_t PicsCount = 10;

constexpr FixedItem LogosItems[] = {
    {"1ne", 3, 4}, {"2wo", 3, 5}, {"3re", 3, 6}, {"4or", 3, 7}, {"5ive", 8, 4}, {"exit", 8, 6},
};
constexpr uint8_t LogosCount = 5;

constexpr FixedItem ArtHubItems[] = {{"10pics", 51, 24}, {"5fonts", 49, 25}, {"exit", 57, 25}};

void ClearMap(SelectionMap& map) { std::memset(&map, 0, sizeof map); }

void Append(SelectionMap& map, uint8_t record) { map.Entries[map.Count++] = record; }

// Record number of entry k of a menu, when the entry has one.
bool EntryRecord(const SelectionMap& map, uint8_t k, uint8_t& record)
{
    if (k < 1 || k > map.Count || map.Entries[k - 1] == NoRecord)
        return false;
    record = map.Entries[k - 1];
    return true;
}

void AddFixedItems(const FixedItem* items, int count, uint8_t hi, uint8_t lo)
{
    for (int i = 0; i < count; ++i)
        MenuAdd(items[i].Text, hi, lo, items[i].X, items[i].Y);
}

// Entry k of the picture and logo menus shows the record titled "#k" followed by the suffix; an
// entry whose title is missing is kept, marked NoRecord, so later entries keep their own records.
void MapNumberedTitles(SelectionMap& map, uint8_t count, const char* suffix)
{
    for (uint8_t k = 1; k <= count; ++k) {
        const int16_t record = FindArticle(String("#") + NumberToString(k) + String(suffix));
        Append(map, record == -1 ? NoRecord : static_cast<uint8_t>(record));
    }
}

// Runs a reversed menu until the user leaves or picks an entry that has a record: choosing a
// missing picture leaves the menu where it is.
uint8_t RunNumberedMenu(uint8_t selection, uint8_t count, const SelectionMap& map)
{
    uint8_t chosen = MenuRunReversed(selection);
    uint8_t record;
    while (chosen <= count && !EntryRecord(map, chosen, record))
        chosen = MenuRunReversed(chosen);
    return chosen;
}

// Lists the records of one category, in index order, at most `fit` of them.
void AddCategoryItems(SelectionMap& map, uint8_t category, uint8_t fit, bool padded, uint8_t hi, uint8_t lo,
                      uint8_t x, uint8_t firstRow)
{
    uint8_t y = firstRow;
    for (int i = 0; i < ArticleCount && map.Count < fit; ++i) {
        if (ArticleIndex[i].Category != category)
            continue;
        const String title(ArticleIndex[i].Title);
        MenuAdd(padded ? PadString(title, 30) : title, hi, lo, x, y++);
        Append(map, static_cast<uint8_t>(i));
    }
}

uint8_t Listed(uint8_t category, uint8_t fit)
{
    const uint8_t count = CountCategory(category);
    return count < fit ? count : fit;
}

uint8_t FinishMenu(uint8_t chosen)
{
    MenuEnd();
    FadeOut();
    return chosen;
}

void ShowScreen(const uint8_t* image, uint16_t bytes)
{
    ClearScreen();
    PutImage(image, bytes);
    FadeIn();
}

// The picture and logo menus: `count` numbered entries and a leave entry. Entered from the hub
// they open on the last numbered entry; afterwards on the entry just viewed.
uint8_t NumberedMenu(uint8_t selection, SelectionMap& map, const uint8_t* image, uint16_t bytes,
                     const FixedItem* items, uint8_t count, const char* suffix, uint8_t hi, uint8_t lo)
{
    ClearMap(map);
    ShowScreen(image, bytes);
    MenuBegin(static_cast<uint8_t>(count + 1));
    MapNumberedTitles(map, count, suffix);
    AddFixedItems(items, count + 1, hi, lo);
    if (FirstVisit == 0)
        selection = count;
    const uint8_t chosen = FinishMenu(RunNumberedMenu(selection, count, map));
    FirstVisit = 1;
    return chosen;
}

// A section: its menu comes back, on the entry just used, until the user picks its leave entry.
void RunSection(uint8_t (*menu)(uint8_t, SelectionMap&), void (*show)(uint8_t))
{
    SelectionMap map;
    uint8_t selection = 1;
    for (;;) {
        selection = menu(selection, map);
        uint8_t record;
        if (!EntryRecord(map, selection, record))
            return;
        show(record);
    }
}

}  // namespace

uint8_t CountCategory(uint8_t category)
{
    uint8_t count = 0;
    for (int i = 0; i < ArticleCount; ++i) {
        if (ArticleIndex[i].Category == category)
            ++count;
    }
    return count;
}

uint8_t ArticlesMenu(uint8_t selection, SelectionMap& map)
{
    ClearMap(map);
    ShowScreen(ArticlesImage, sizeof ArticlesImage);
    const uint8_t listed = Listed(Category::Article, ArticlesThatFit);
    MenuBegin(static_cast<uint8_t>(listed + 1));
    AddCategoryItems(map, Category::Article, ArticlesThatFit, true, 0x4C, 0x40, 10, 7);
    MenuAdd(PadString("meighn menu", 15), 0x4C, 0x40, 14, static_cast<uint8_t>(8 + listed));
    return FinishMenu(MenuRun(selection));
}

uint8_t ReviewsMenu(uint8_t selection, SelectionMap& map)
{
    ClearMap(map);
    ShowScreen(ReviewsImage, sizeof ReviewsImage);
    MenuBegin(static_cast<uint8_t>(Listed(Category::Review, ReviewsThatFit) + 1));
    AddCategoryItems(map, Category::Review, ReviewsThatFit, false, 0x0F, 0x07, 69, 14);
    MenuAdd("exit", 0x0F, 0x07, 72, 17);
    return FinishMenu(MenuRun(selection));
}

uint8_t ArtHubMenu(uint8_t selection)
{
    FirstVisit = 0;
    ShowScreen(ArtHubImage, sizeof ArtHubImage);
    MenuBegin(3);
    AddFixedItems(ArtHubItems, 3, 0x0B, 0x03);
    return FinishMenu(MenuRun(selection));
}

uint8_t PicsMenu(uint8_t selection, SelectionMap& map)
{
    return NumberedMenu(selection, map, PicsImage, sizeof PicsImage, PicsItems, PicsCount, "", 0x0F, 0x07);
}

uint8_t LogosMenu(uint8_t selection, SelectionMap& map)
{
    return NumberedMenu(selection, map, LogosImage, sizeof LogosImage, LogosItems, LogosCount, " LOGO", 0x0B, 0x03);
}

void ArticlesLoop() { RunSection(ArticlesMenu, ShowWithHeader); }

void ReviewsLoop() { RunSection(ReviewsMenu, ShowFull); }

void ArtHubLoop()
{
    uint8_t selection = 1;
    for (;;) {
        selection = ArtHubMenu(selection);
        if (selection == 1)
            PicsLoop();
        else if (selection == 2)
            LogosLoop();
        else
            return;
    }
}

void PicsLoop() { RunSection(PicsMenu, ShowFull); }

void LogosLoop() { RunSection(LogosMenu, ShowFull); }

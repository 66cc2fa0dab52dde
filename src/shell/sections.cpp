#include <cstring>

#include "articles/articles.h"
#include "console/console.h"
#include "menu/menu.h"
#include "shell/screens.h"
#include "shell/shell.h"

uint8_t FirstVisit;

namespace {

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

void AddFixedItems(const ScreenLayout& screen)
{
    for (int i = 0; i < screen.ItemCount; ++i)
        MenuAdd(screen.Items[i].Text, screen.HiAttr, screen.LoAttr, screen.Items[i].X, screen.Items[i].Y);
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

uint8_t Listed(const RecordList& list)
{
    const uint8_t count = CountCategory(list.Category);
    return count < list.Fit ? count : list.Fit;
}

// A list screen: the records of its category, in index order, as many as fit, then its leave item.
void AddListItems(SelectionMap& map, const ScreenLayout& screen)
{
    const RecordList& list = screen.List;
    MenuBegin(static_cast<uint8_t>(Listed(list) + 1));
    uint8_t y = list.FirstRow;
    for (int i = 0; i < ArticleCount && map.Count < list.Fit; ++i) {
        if (ArticleIndex[i].Category != list.Category)
            continue;
        const String title(ArticleIndex[i].Title);
        MenuAdd(list.PadTo != 0 ? PadString(title, list.PadTo) : title, screen.HiAttr, screen.LoAttr, list.X, y++);
        Append(map, static_cast<uint8_t>(i));
    }
    const String leave(screen.Leave.Text);
    const uint8_t leaveRow = screen.Leave.Y != 0 ? screen.Leave.Y : static_cast<uint8_t>(y + 1);
    MenuAdd(screen.LeavePadTo != 0 ? PadString(leave, screen.LeavePadTo) : leave, screen.HiAttr, screen.LoAttr,
            screen.Leave.X, leaveRow);
}

uint8_t FinishMenu(uint8_t chosen)
{
    MenuEnd();
    FadeOut();
    return chosen;
}

void ShowScreen(const ScreenLayout& screen)
{
    ClearScreen();
    PutImage(screen.Image, screen.ImageBytes);
    FadeIn();
}

// The picture and logo menus: `count` numbered entries and a leave entry. Entered from the hub
// they open on the last numbered entry; afterwards on the entry just viewed.
uint8_t NumberedMenu(uint8_t selection, SelectionMap& map, const ScreenLayout& screen)
{
    const auto count = static_cast<uint8_t>(screen.ItemCount - 1);
    ClearMap(map);
    ShowScreen(screen);
    MenuBegin(screen.ItemCount);
    MapNumberedTitles(map, count, screen.TitleSuffix);
    AddFixedItems(screen);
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
    ShowScreen(ArticlesScreen);
    AddListItems(map, ArticlesScreen);
    return FinishMenu(MenuRun(selection));
}

uint8_t ReviewsMenu(uint8_t selection, SelectionMap& map)
{
    ClearMap(map);
    ShowScreen(ReviewsScreen);
    AddListItems(map, ReviewsScreen);
    return FinishMenu(MenuRun(selection));
}

uint8_t ArtHubMenu(uint8_t selection)
{
    FirstVisit = 0;
    ShowScreen(ArtHubScreen);
    MenuBegin(ArtHubScreen.ItemCount);
    AddFixedItems(ArtHubScreen);
    return FinishMenu(MenuRun(selection));
}

uint8_t PicsMenu(uint8_t selection, SelectionMap& map) { return NumberedMenu(selection, map, PicsScreen); }

uint8_t LogosMenu(uint8_t selection, SelectionMap& map) { return NumberedMenu(selection, map, LogosScreen); }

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

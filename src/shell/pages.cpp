#include "articles/articles.h"
#include "console/console.h"
#include "images/images.h"
#include "menu/menu.h"
#include "shell/shell.h"
#include "viewer/viewer.h"

namespace {

constexpr uint8_t HeaderFieldAttr = 0x5E;  // yellow on magenta
constexpr uint8_t HeaderFieldColumn = 49;
constexpr uint8_t HeaderUpperRow = 8;
constexpr uint8_t HeaderLowerRow = 9;

struct MainMenuEntry {
    const char* Text;
    uint8_t X;
};
constexpr MainMenuEntry MainMenuEntries[] = {
    {"i n t r o", 5}, {"a r t i c l e s", 17}, {"r e v i e w s", 35}, {"t o p  a n s i", 51}, {"e x i t", 68},
};
constexpr uint8_t MainMenuRow = 24;

// Whole rows of a loaded body; a last partial row is never shown.
uint16_t BodyLines(uint8_t index) { return static_cast<uint16_t>(ArticleIndex[index].BodySize / RowBytes); }

// A fixed title that is not in the issue: its message on a freshly set text mode, then one key.
void ShowNotFound(const char* message)
{
    ResetTextMode();
    HideCursor();
    WriteCoded(1, 1, message);
    ReadKeyByte();
}

}  // namespace

uint8_t MainMenu(uint8_t selection)
{
    ClearScreen();
    PutImage(MainMenuImage, sizeof MainMenuImage);
    FadeIn();
    MenuBegin(5);
    for (const auto& entry : MainMenuEntries)
        MenuAdd(entry.Text, 0x0E, 0x06, entry.X, MainMenuRow);
    const uint8_t chosen = MenuRun(selection);
    MenuEnd();
    FadeOut();
    return chosen;
}

void IntroPage()
{
    ClearScreen();
    const int16_t index = FindArticle("NEWS");
    if (index == -1) {
        ShowNotFound("|07-- |15error!  unable to find article titled \"NEWS\", press a key");
    } else {
        const auto record = static_cast<uint8_t>(index);
        PutImage(HeaderImage, sizeof HeaderImage);
        LoadBody(record);
        WriteAt(HeaderFieldColumn, HeaderUpperRow, "intro", HeaderFieldAttr);
        WriteAt(HeaderFieldColumn, HeaderLowerRow, "morlith", HeaderFieldAttr);
        ScrollView(ArticleBody, 10, 25, BodyLines(record), true);
        FreeBody(record);
    }
    FadeOut();
}

void LeavingPage()
{
    ClearScreen();
    const int16_t index = FindArticle("LEAVING");
    if (index == -1) {
        // No fade: the program ends next, and its end clears the page for the farewell.
        ShowNotFound("|07-- |15error!  unable to find article titled \"LEAVING\", press a key");
        return;
    }
    const auto record = static_cast<uint8_t>(index);
    LoadBody(record);
    ScrollView(ArticleBody, 1, 25, BodyLines(record), true);
    FreeBody(record);
    FadeOut();
}

void ShowWithHeader(uint8_t index)
{
    LoadBody(index);
    FadeOut();  // the menu has faded already: this is a short dark pause before the article
    ClearScreen();
    PutImage(HeaderImage, sizeof HeaderImage);
    WriteAt(HeaderFieldColumn, HeaderLowerRow, ArticleIndex[index].Title, HeaderFieldAttr);
    WriteAt(HeaderFieldColumn, HeaderUpperRow, ArticleIndex[index].Author, HeaderFieldAttr);
    ScrollView(ArticleBody, 10, 25, BodyLines(index), true);
    FreeBody(index);
    FadeOut();
}

void ShowFull(uint8_t index)
{
    LoadBody(index);
    FadeOut();
    ClearScreen();
    ScrollView(ArticleBody, 1, 25, BodyLines(index), true);
    FreeBody(index);
    FadeOut();
}

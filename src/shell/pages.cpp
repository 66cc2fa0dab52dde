#include "articles/articles.h"
#include "console/console.h"
#include "menu/menu.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "viewer/viewer.h"

namespace {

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
    const ScreenLayout& screen = MainMenuScreen;
    ClearScreen();
    PutImage(screen.Image, screen.ImageBytes);
    FadeIn();
    MenuBegin(screen.ItemCount);
    for (int i = 0; i < screen.ItemCount; ++i)
        MenuAdd(screen.Items[i].Text, screen.HiAttr, screen.LoAttr, screen.Items[i].X, screen.Items[i].Y);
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
        const HeaderLayout& header = ArticleHeader;
        PutImage(header.Image, header.ImageBytes);
        LoadBody(record);
        WriteAt(header.FieldColumn, header.UpperRow, "intro", header.FieldAttr);
        WriteAt(header.FieldColumn, header.LowerRow, "morlith", header.FieldAttr);
        ScrollView(ArticleBody, header.BodyFirstRow, 25, BodyLines(record), true);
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
    const HeaderLayout& header = ArticleHeader;
    PutImage(header.Image, header.ImageBytes);
    WriteAt(header.FieldColumn, header.LowerRow, ArticleIndex[index].Title, header.FieldAttr);
    WriteAt(header.FieldColumn, header.UpperRow, ArticleIndex[index].Author, header.FieldAttr);
    ScrollView(ArticleBody, header.BodyFirstRow, 25, BodyLines(index), true);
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

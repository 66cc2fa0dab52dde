#include "shell/shell.h"

#include "articles/articles.h"
#include "console/console.h"
#include "images/images.h"
#include "runtime/runtime.h"
#include "viewer/viewer.h"

namespace {

// Start-up progress, for the termination handler. Whether slot 0 holds the DOS page is the
// console's own state, and whether an index is held the library's.
bool TypematicSaved;

const char* const FarewellLine = "|08quaxle emag#1, it only gets better from here";

constexpr uint8_t ExitItem = 5;

void ProgramEntry()
{
    InitConsole();
    InitArticles();
    TypematicSaved = false;
    FirstVisit = 0;
    InstallTerminationHandler(TerminationHandler);
    Startup();
    Intro();
    MainLoop();
    EndProgram(0);
}

}  // namespace

int RunMagazine() { return RunProgram(ProgramEntry); }

void Startup()
{
    SavePalette();
    SaveScreen(0);
    LoadIndex();
    FadeOut();
    HideCursor();
    SaveTypematic();
    TypematicSaved = true;
    SetFastTypematic();
}

void Intro()
{
    ClearScreen();
    ScrollViewCopy(IntroImage, 1, 25, sizeof IntroImage / RowBytes, true);
    FadeOut();
}

void MainLoop()
{
    uint8_t selection = 1;
    for (;;) {
        selection = MainMenu(selection);
        switch (selection) {
        case 1: IntroPage(); break;
        case 2: ArticlesLoop(); break;
        case 3: ReviewsLoop(); break;
        case 4: ArtHubLoop(); break;
        default: break;
        }
        if (selection == ExitItem)
            break;
    }
    LeavingPage();
}

// On the missing-file end the page keeps that path's message; every other end gives back what
// start-up took and leaves the farewell line.
void TerminationHandler()
{
    if (ArticlesFileMissing)
        return;
    if (TypematicSaved)
        RestoreTypematic();
    RestoreScreen(0);
    FreeIndex();
    ShowCursor();
    ClearScreen();
    WriteCoded(1, 1, PadString(FarewellLine, PageColumns));
    FadeIn();
    SetCursorPos(1, 2);
    ShowCursor();
}

#include "shell/shell.h"

#include "console/console.h"
#include "runtime/runtime.h"

namespace {

// Start-up progress, for the termination handler. Whether slot 0 holds the DOS page is the
// console's own state.
bool TypematicSaved;

const char* const FarewellLine = "|08quaxle emag#1, it only gets better from here";

void ProgramEntry()
{
    InitConsole();
    TypematicSaved = false;
    InstallTerminationHandler(TerminationHandler);
    Startup();
    EndProgram(0);
}

}  // namespace

int RunMagazine() { return RunProgram(ProgramEntry); }

void Startup()
{
    SavePalette();
    SaveScreen(0);
    FadeOut();
    HideCursor();
    SaveTypematic();
    TypematicSaved = true;
    SetFastTypematic();
}

void TerminationHandler()
{
    if (TypematicSaved)
        RestoreTypematic();
    RestoreScreen(0);
    ShowCursor();
    ClearScreen();
    WriteCoded(1, 1, PadString(FarewellLine, PageColumns));
    FadeIn();
    SetCursorPos(1, 2);
    ShowCursor();
}

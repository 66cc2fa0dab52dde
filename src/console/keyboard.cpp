#include "console/console.h"
#include "platform/host.h"
#include "runtime/runtime.h"

TypematicSetting SavedTypematic;

namespace {

// The fast setting the reader runs with: delay code 5, rate code 2 (24 repeats a second).
constexpr TypematicSetting FastTypematic{5, 2};

// An end asked for from outside ends the program the way Ctrl-Break does, once; the end that is
// already under way is not interrupted.
void EndIfRequested()
{
    if (!ProgramEnding() && HostEndRequested())
        EndProgram(RuntimeError::OutsideRequest);
}

}  // namespace

uint8_t ReadKeyByte()
{
    if (DosPendingExtendedCode >= 0) {
        const auto code = static_cast<uint8_t>(DosPendingExtendedCode);
        DosPendingExtendedCode = -1;
        return code;
    }
    EndIfRequested();
    while (TypeAheadEmpty()) {
        HostWaitKey();
        EndIfRequested();
    }
    const Keystroke stroke = TypeAheadPop();
    if (stroke.Character == 0) {
        DosPendingExtendedCode = stroke.ScanCode;
        return 0;
    }
    return stroke.Character;
}

uint8_t LastScanCode() { return ReadKeyboardPort(); }

void FlushKeys() { TypeAheadFlush(); }

void WaitRetrace()
{
    HostWaitFrame();
    EndIfRequested();
}

void HideCursor() { CursorShape = CursorShapeHidden; }

void ShowCursor() { CursorShape = CursorShapeUnderline; }

void ResetTextMode()
{
    SetTextModeState();
    HostResetTextMode();
}

void SaveTypematic() { SavedTypematic = Typematic; }

void SetFastTypematic() { Typematic = FastTypematic; }

void RestoreTypematic() { Typematic = SavedTypematic; }

// Console services: the text page and its writers, the keyboard, cursor and timing services, the
// palette fades. Everything goes through the emulated PC state and the host seam.
#pragma once

#include <cstdint>

#include "console/strings.h"
#include "platform/pc.h"

// Window state, set by InitConsole and constant afterwards.
struct WindowCorner {
    uint8_t Column;  // 0-based
    uint8_t Row;     // 0-based
};
extern uint8_t TextAttr;
extern WindowCorner WindowMin;
extern WindowCorner WindowMax;

inline constexpr int ScreenSlotCount = 3;
struct ScreenSlot {
    uint8_t* Page;  // 4000-byte heap block, or nullptr when the slot is empty
    uint8_t Column;
    uint8_t Row;
};
extern ScreenSlot ScreenSlots[ScreenSlotCount];

extern DacEntry SavedPalette[256];
extern TypematicSetting SavedTypematic;

// Module start values: TextAttr 7, the window the whole page, empty slots, zero saved palette
// and typematic. (The pending extended key byte is DOS's, in the PC state: PowerOnPcState clears it.)
void InitConsole();

// Text page and writers. Nothing is ever stored outside the page's 4000 bytes.
void ClearScreen();
void WriteAt(uint8_t x, uint8_t y, const String& s, uint8_t attr);
void WriteCoded(uint8_t x, uint8_t y, const String& s);
void PutImage(const uint8_t* image, uint16_t byteCount);
void SetCursorPos(uint8_t x, uint8_t y);
uint8_t CursorCol();
uint8_t CursorRow();
void SaveScreen(uint8_t slot);
void RestoreScreen(uint8_t slot);

// Keyboard, cursor and timing.
uint8_t ReadKeyByte();
uint8_t LastScanCode();
void FlushKeys();
void WaitRetrace();
void HideCursor();
void ShowCursor();
void ResetTextMode();
void SaveTypematic();
void SetFastTypematic();
void RestoreTypematic();

// Palette.
void SavePalette();
void FadeOut();
void FadeIn();

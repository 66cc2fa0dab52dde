// The emulated PC: the pieces of hardware and BIOS state that the reader talks to, kept as plain
// module state that every host shares. Nothing here knows how a host shows or feeds it.
//
//   video memory   B800:0000, 4000 bytes: 25 rows x 80 cells, character then attribute
//   BIOS data area 0040:0050/0051 cursor column and row of page 0 (0-based)
//                  0040:001A..001C type-ahead ring, 16 slots of which 15 can hold a keystroke
//   CRTC 0Eh/0Fh   the cursor location the adapter shows: the BIOS sets it on its own output and
//                  on a mode set, never when a program stores the BIOS data area's bytes
//   port 60h       the keyboard controller's last byte, scan code set 1 (make, or make + 80h)
//   ports 3C7-3C9h the DAC: 256 entries of three 6-bit components
//   int 10h AH=01h cursor shape (start line, end line; 2000h and up hides it)
//   int 16h AX=0305h typematic delay and rate codes
#pragma once

#include <cstdint>

inline constexpr int PageColumns = 80;
inline constexpr int PageRows = 25;
inline constexpr int RowBytes = PageColumns * 2;
inline constexpr int PageBytes = PageRows * RowBytes;

struct DacEntry {
    uint8_t Red;
    uint8_t Green;
    uint8_t Blue;
};

struct Keystroke {
    uint8_t Character;  // 0 for an extended key
    uint8_t ScanCode;   // the key's scan code, or its extended code
};

struct TypematicSetting {
    uint8_t Delay;
    uint8_t Rate;
};

inline constexpr int TypeAheadCapacity = 15;
inline constexpr uint16_t CursorShapeHidden = 0xFFFF;
inline constexpr uint16_t CursorShapeUnderline = 0x0607;

// Video memory and the BIOS cursor bytes.
extern uint8_t VideoMemory[PageBytes];
extern uint8_t BiosCursorColumn;  // 0-based
extern uint8_t BiosCursorRow;     // 0-based
// Where the visible cursor stands, as the CRTC holds it: a cell number, row x 80 + column.
extern uint16_t CursorLocation;

// Keyboard controller data port, and whether the program has read it since a host last looked:
// a program that reads it every frame is polling the keyboard (see platform/idlewait.h).
extern uint8_t KeyboardPort;
extern bool KeyboardPortRead;
uint8_t ReadKeyboardPort();  // in al, 60h

// DOS console input keeps the extended code of a key whose first byte (0) it has returned, and
// gives it on the next read; -1 when none is pending.
extern int16_t DosPendingExtendedCode;

// DAC and the adapter's cursor shape.
extern DacEntry Dac[256];
extern uint16_t CursorShape;

// Keyboard typematic setting as the BIOS holds it.
extern TypematicSetting Typematic;

// The palette a text-mode set loads: the 64 EGA colours in entries 0-63, entries 64-255 black.
extern const DacEntry StandardPalette[256];

// The attribute controller's map from the 16 text colours to DAC entries: 0,1,2,3,4,5,20,7,56-63.
extern const uint8_t TextColourDacIndex[16];

// The type-ahead ring.
bool TypeAheadEmpty();
Keystroke TypeAheadPop();  // only when not empty
void TypeAheadFlush();     // head := tail
int TypeAheadCount();

// What a host calls when its input arrives; the keyboard rules live here, once for every host.
// A key event sets the controller's last byte (make or break code).
void KeyboardEvent(uint8_t setOneCode);
// A keystroke for the BIOS ring, as its interrupt handler would store it; dropped when the ring is
// full, as the BIOS does (it beeps).
void KeyboardStroke(Keystroke stroke);

// The shared half of a text-mode set: page cleared to blanks in attribute 7, standard palette,
// cursor home (in the data area and on the screen) and shown as an underline. The host adds its
// own side through HostResetTextMode.
void SetTextModeState();

// The machine as it is before any program has run: every byte zero but the standard palette,
// the underline cursor and the BIOS's default typematic setting. For hosts' start and for tests.
void PowerOnPcState();

// DOS teletype output onto the page at the cursor (CR, LF, and scrolling at the bottom), as
// DOS shows what a program writes to a console standard output; the visible cursor follows it.
void TeletypeToPage(const char* bytes, int count);

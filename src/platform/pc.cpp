/*
 * Holds the emulated PC's shared state (video page, BIOS cursor bytes, CRTC cursor location,
 * keyboard port, DAC, cursor shape, typematic setting) and the few operations that change it.
 * Hosts feed input through KeyboardEvent and KeyboardStroke. The program side drains the
 * type-ahead ring with TypeAheadPop after checking TypeAheadEmpty. Console output goes through
 * TeletypeToPage, which moves both the BIOS cursor bytes and CursorLocation. PowerOnPcState resets
 * the state and calls SetTextModeState, the part a mode set repeats.
 */
#include "platform/pc.h"

#include <cstring>

uint8_t VideoMemory[PageBytes];
uint8_t BiosCursorColumn;
uint8_t BiosCursorRow;
uint16_t CursorLocation;
uint8_t KeyboardPort;
bool KeyboardPortRead;
// -1 means no extended code is pending, the same value PowerOnPcState stores.
int16_t DosPendingExtendedCode = -1;
DacEntry Dac[256];
uint16_t CursorShape;
TypematicSetting Typematic;

namespace {

// The BIOS ring has 16 slots; head == tail means empty, so one slot always stays free.
constexpr int RingSlots = TypeAheadCapacity + 1;
// RingHead is the next slot to pop and RingTail the next slot to fill; both stay in
// 0..RingSlots-1.
Keystroke Ring[RingSlots];
int RingHead;
int RingTail;

// What the BIOS sets at power-on: 500 ms delay, 10.9 repeats a second.
constexpr TypematicSetting BiosDefaultTypematic{1, 0x0B};

constexpr uint8_t BlankCharacter = 0x20;
constexpr uint8_t LightGreyOnBlack = 0x07;

void FillPage(uint8_t character, uint8_t attribute)
{
    for (int offset = 0; offset < PageBytes; offset += 2) {
        VideoMemory[offset] = character;
        VideoMemory[offset + 1] = attribute;
    }
}

void ScrollPageUp()
{
    // Rows 1..24 move up one row; the ranges overlap, so memmove rather than memcpy.
    std::memmove(VideoMemory, VideoMemory + RowBytes, PageBytes - RowBytes);
    // The freed bottom row becomes blanks in attribute 7.
    for (int offset = PageBytes - RowBytes; offset < PageBytes; offset += 2) {
        VideoMemory[offset] = BlankCharacter;
        VideoMemory[offset + 1] = LightGreyOnBlack;
    }
}

void NextTeletypeRow()
{
    // On the last row the cursor stays put and the page scrolls under it.
    if (BiosCursorRow + 1 < PageRows)
        ++BiosCursorRow;
    else
        ScrollPageUp();
}

}  // namespace

bool TypeAheadEmpty() { return RingHead == RingTail; }

// Adding RingSlots keeps the difference non-negative after wrapping: head 14, tail 3 gives (3 - 14
// + 16) % 16 = 5.
int TypeAheadCount() { return (RingTail - RingHead + RingSlots) % RingSlots; }

// Callers must check TypeAheadEmpty first; nothing here guards an empty ring.
Keystroke TypeAheadPop()
{
    const Keystroke stroke = Ring[RingHead];
    RingHead = (RingHead + 1) % RingSlots;
    return stroke;
}

// Queued keystrokes are dropped by moving the tail back to the head; no slot is cleared.
void TypeAheadFlush() { RingTail = RingHead; }

void KeyboardEvent(uint8_t setOneCode) { KeyboardPort = setOneCode; }

uint8_t ReadKeyboardPort()
{
    // Marks that the program polled the port; only PowerOnPcState clears it here.
    KeyboardPortRead = true;
    return KeyboardPort;
}

void KeyboardStroke(Keystroke stroke)
{
    const int next = (RingTail + 1) % RingSlots;
    // Full when advancing the tail would meet the head, so 15 keystrokes fill the 16 slots and a
    // further one is dropped silently.
    if (next == RingHead)
        return;
    Ring[RingTail] = stroke;
    RingTail = next;
}

void SetTextModeState()
{
    FillPage(BlankCharacter, LightGreyOnBlack);
    std::memcpy(Dac, StandardPalette, sizeof Dac);
    BiosCursorColumn = 0;
    BiosCursorRow = 0;
    CursorLocation = 0;
    CursorShape = CursorShapeUnderline;
}

void PowerOnPcState()
{
    SetTextModeState();
    KeyboardPort = 0;
    KeyboardPortRead = false;
    DosPendingExtendedCode = -1;
    // The type-ahead ring starts empty.
    RingHead = RingTail = 0;
    Typematic = BiosDefaultTypematic;
}

void TeletypeToPage(const char* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        const auto byte = static_cast<uint8_t>(bytes[i]);
        switch (byte) {
        case '\r': BiosCursorColumn = 0; break;
        case '\n': NextTeletypeRow(); break;
        // A bell writes nothing and leaves the cursor where it is.
        case '\a': break;
        case '\b':
            if (BiosCursorColumn > 0)
                --BiosCursorColumn;
            break;
        default:
            // The cursor bytes are the program's to set; output never lands off the page.
            if (BiosCursorRow >= PageRows)
                BiosCursorRow = PageRows - 1;
            if (BiosCursorColumn >= PageColumns)
                BiosCursorColumn = PageColumns - 1;
            // Only the character byte is written; the cell keeps its attribute.
            VideoMemory[BiosCursorRow * RowBytes + BiosCursorColumn * 2] = byte;
            // Writing into column 79 wraps to column 0 of the next row, which scrolls the page
            // when already on row 24.
            if (++BiosCursorColumn == PageColumns) {
                BiosCursorColumn = 0;
                NextTeletypeRow();
            }
        }
    }
    // The BIOS moves the hardware cursor after the characters it writes; bytes left off the page
    // put it where no cell shows it.
    if (count > 0) {
        // Only control bytes can leave out-of-range cursor bytes unclamped (a backspace at column
        // 100 stays off the page); CursorLocation then becomes 2000, which CursorOnPage shows as
        // no cursor. On the page, row 3 column 10 gives 3 * 80 + 10 = 250.
        const bool onPage = BiosCursorColumn < PageColumns && BiosCursorRow < PageRows;
        CursorLocation =
            static_cast<uint16_t>(onPage ? BiosCursorRow * PageColumns + BiosCursorColumn : PageColumns * PageRows);
    }
}

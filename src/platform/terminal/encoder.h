// The page as a terminal shows it: page + DAC + what the terminal shows now -> the bytes that
// bring the terminal up to date. Pure: no terminal, no clock, no global state.
//
// Colours go through the DAC as on the VGA (platform/vga.h: attribute split, blink, DAC levels,
// blank glyphs, ANSI slot order). Text colour c shows DAC entry TextColourDacIndex[c].
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "platform/terminal/output.h"
#include "platform/vga.h"

enum class ColourMode : uint8_t {
    Palette,     // cells use the 16 indexed colours; the DAC goes into those palette slots (OSC 4)
    Direct,      // cells carry 24-bit colours
    Indexed256,  // cells carry the nearest of the 240 fixed colours of the 256-colour set
    Ansi16,      // cells carry the nearest of the 16 ANSI colours, in the terminal's own palette
};

// A cell as drawn: glyph and the colour arguments for the mode, packed so that two cells compare
// as one number. Blank glyphs carry no foreground (it cannot be seen).
using DrawnCell = uint64_t;
inline constexpr DrawnCell UnknownCell = ~DrawnCell(0);
inline constexpr uint32_t UnknownColour = 0xFFFFFFFF;

// What the terminal shows, as far as the encoder has put it there.
struct ShownScreen {
    DrawnCell Cells[PageRows][PageColumns];
    uint32_t Slots[16];  // colour set in each palette slot, 0xRRGGBB
    uint32_t PenForeground;
    uint32_t PenBackground;
    int CursorColumn;  // 0-based; -1 when unknown
    int CursorRow;
};

struct EncoderSettings {
    ColourMode Mode;
    bool Synchronized;      // bracket each frame with synchronized-output mode 2026
    bool ScrollRegions;     // shift rows with a scroll region where that is cheaper
    bool RepeatAndErase;    // draw runs of one cell with REP, and blank runs that end a row's changes with ECH
    bool RepeatWideGlyphs;  // REP repeats a glyph of more than one byte too (tmux repeats only ASCII)
};

// Nothing known: the next frame redraws every cell and sets every slot.
void ForgetShownScreen(ShownScreen& shown);

// Appends what makes the terminal show the page; nothing when it already does. A palette frame
// that changes no cell ends with a repaint mark (see Sequence::Repaint).
void EncodeFrame(ShownScreen& shown, const EncoderSettings& settings, const uint8_t* page, const DacEntry* dac,
                 bool blinkVisible, OutputBytes& out);

// The page as plain terminal text for the screen the program leaves behind: cleared, then the
// rows up to the last one with something visible, in the terminal's own colours (light grey on
// black is its default text), cursor at (column, row), 0-based.
void EncodeLeavingScreen(const uint8_t* page, int cursorColumn, int cursorRow, OutputBytes& out);

// The nearest colour of the 256-colour set's cube and grey ramp (indexes 16-255).
uint8_t NearestIndexed256(uint32_t rgb);
// The ANSI palette slot whose standard VGA colour is nearest: a full colour of the page keeps its
// own slot; a fading one steps down through the nearest slots to black.
uint8_t NearestAnsiSlot(uint32_t rgb);

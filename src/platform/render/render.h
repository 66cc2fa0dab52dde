// The VGA text display as pixels: the page's cells drawn with the VGA's 9x16 font through the
// current DAC, as the adapter shows them on its 720x400 screen. Pure: no window, no clock. The
// window host draws its frames with it and the picture writer its PNG files. The display's rules
// (attribute split, blink and cursor phases, DAC levels) are platform/vga.h's.
//
//   cell        9 x 16 pixels; 80 x 25 cells make 720 x 400
//   cursor      drawn in the cell's foreground colour over the lines its shape covers
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc.h"
#include "platform/vga.h"

inline constexpr int GlyphWidth = 9;
inline constexpr int GlyphHeight = 16;
inline constexpr int ScreenWidth = PageColumns * GlyphWidth;
inline constexpr int ScreenHeight = PageRows * GlyphHeight;

// The VGA font, generated at build time: 256 code page 437 characters of 16 rows, each row a
// mask of 9 columns with bit 8 the leftmost.
extern const uint16_t VgaGlyphs[256][GlyphHeight];

// A displayed colour, 0x00RRGGBB.
using Rgb = uint32_t;

// The 16 text colours as the DAC shows them now.
void ResolveTextColours(const DacEntry dac[256], const uint8_t colourDacIndex[16], Rgb colours[16]);

// Draws the cell at 0-based (column, row) into pixels, pitch pixels per line. With blinkVisible
// false a cell whose attribute has bit 7 set shows its background only.
void RenderCell(Rgb* pixels, int pitch, int column, int row, uint8_t character, uint8_t attribute,
                const Rgb colours[16], bool blinkVisible);

// Draws rows of 80 cells (character, attribute pairs) into pixels of 720 per line.
void RenderRows(Rgb* pixels, const uint8_t* cells, int rows, const Rgb colours[16], bool blinkVisible);

// The scan lines a cursor shape covers in a 16-line cell; false when the shape hides the cursor
// (FFFFh, start line after end line, or bit 5 of the start line set). Shapes within the first 8
// lines are the BIOS's 8-line values and are placed as its cursor emulation places them.
bool CursorLines(uint16_t shape, int& firstLine, int& lastLine);

// Draws the cursor lines of shape over the cell at 0-based (column, row) in colour.
void RenderCursor(Rgb* pixels, int pitch, int column, int row, uint16_t shape, Rgb colour);

// Rows that moved as a block between two pages: rows First..Last of the page now hold what rows
// First + Shift..Last + Shift held before, so their pixels can move instead of being drawn again.
// Shift is 0 when no block covers at least two rows that changed.
struct RowMove {
    int First;
    int Last;
    int Shift;
};
RowMove FindRowMove(const uint8_t* before, const uint8_t* now);

// Moves a RowMove's rows of a 720x400 picture whose lines are pitch pixels apart.
void MovePixelRows(Rgb* pixels, int pitch, const RowMove& move);

// Writes rows of 80 cells as a 720 x (16 x rows) PNG in the standard text-mode colours, with
// blinking cells in their visible phase. On failure returns false with a message in error.
bool WriteScreenPng(const char* path, const uint8_t* cells, int rows, std::string& error);

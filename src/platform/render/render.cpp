/*
 * Turns cell bytes into 0x00RRGGBB pixels and finds blocks of rows that scrolled.
 * ResolveTextColours maps the 16 text colours through the DAC, and RenderCell and RenderRows paint
 * VgaGlyphs masks in those colours. CursorLines converts a CRTC shape into scan lines, which
 * RenderCursor fills. FindRowMove compares two pages for rows that shifted as a block, and
 * MovePixelRows shifts their pixels, so a host can move a scrolled picture and redraw only the
 * rows still changed.
 */
#include "platform/render/render.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t CursorOffBit = 0x2000;  // bit 5 of the start line
constexpr int BiosCursorCellLines = 8;

}  // namespace

void ResolveTextColours(const DacEntry dac[256], const uint8_t colourDacIndex[16], Rgb colours[16])
{
    for (int colour = 0; colour < 16; ++colour)
        colours[colour] = DacRgb(dac[colourDacIndex[colour]]);
}

void RenderCell(Rgb* pixels, int pitch, int column, int row, uint8_t character, uint8_t attribute,
                const Rgb colours[16], bool blinkVisible)
{
    const Rgb background = colours[BackgroundColour(attribute)];
    const Rgb foreground = colours[ShownForegroundColour(attribute, blinkVisible)];
    const uint16_t* glyph = VgaGlyphs[character];
    // The cell's top-left pixel: row 2, column 3 at pitch 720 lands at 2 * 16 * 720 + 3 * 9 =
    // 23067.
    Rgb* line = pixels + row * GlyphHeight * pitch + column * GlyphWidth;
    for (int y = 0; y < GlyphHeight; ++y, line += pitch) {
        const uint16_t mask = glyph[y];
        for (int x = 0; x < GlyphWidth; ++x)
            line[x] = (mask & (0x100 >> x)) ? foreground : background;
    }
}

void RenderRows(Rgb* pixels, const uint8_t* cells, int rows, const Rgb colours[16], bool blinkVisible)
{
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < PageColumns; ++column) {
            const uint8_t* cell = cells + row * RowBytes + column * 2;
            // The pitch is always 720 here, so pixels must hold 720 * 16 * rows entries.
            RenderCell(pixels, ScreenWidth, column, row, cell[0], cell[1], colours, blinkVisible);
        }
    }
}

bool CursorLines(uint16_t shape, int& firstLine, int& lastLine)
{
    if (shape == CursorShapeHidden || (shape & CursorOffBit) != 0)
        return false;
    // The start line sits in bits 8-12 and the end line in bits 0-4: 0607h gives first 6, last 7.
    int first = (shape >> 8) & 0x1F;
    int last = shape & 0x1F;
    if (first > last)
        return false;
    if (first < BiosCursorCellLines && last < BiosCursorCellLines) {
        // An 8-line shape stretched to the 16-line cell; a two-line underline stays two lines thick
        // at the bottom of the cell.
        constexpr int scale = GlyphHeight / BiosCursorCellLines;
        // Each line doubles, except that adjacent lines become the cell's last two: 0607h gives
        // 14..15, 0007h gives 0..15 and 0306h gives 6..13.
        first = last == first + 1 ? (last + 1) * scale - 2 : first * scale;
        last = (last + 1) * scale - 1;
    }
    // A start line of 16..31 lies below the cell and shows nothing; an end line past 15 is cut to
    // 15.
    if (first >= GlyphHeight)
        return false;
    firstLine = first;
    lastLine = last < GlyphHeight ? last : GlyphHeight - 1;
    return true;
}

void RenderCursor(Rgb* pixels, int pitch, int column, int row, uint16_t shape, Rgb colour)
{
    int firstLine = 0;
    int lastLine = 0;
    if (!CursorLines(shape, firstLine, lastLine))
        return;
    Rgb* line = pixels + (row * GlyphHeight + firstLine) * pitch + column * GlyphWidth;
    for (int y = firstLine; y <= lastLine; ++y, line += pitch)
        for (int x = 0; x < GlyphWidth; ++x)
            line[x] = colour;
}

namespace {

bool SameRow(const uint8_t* a, int rowA, const uint8_t* b, int rowB)
{
    return std::memcmp(a + rowA * RowBytes, b + rowB * RowBytes, RowBytes) == 0;
}

}  // namespace

RowMove FindRowMove(const uint8_t* before, const uint8_t* now)
{
    bool changed[PageRows];
    int changedRows = 0;
    for (int row = 0; row < PageRows; ++row)
        changedRows += changed[row] = !SameRow(before, row, now, row);
    RowMove best{0, -1, 0};
    // Starting at 1 means only a block covering two or more changed rows replaces the empty
    // result.
    int bestCovered = 1;  // a move must save at least two rows
    if (changedRows <= bestCovered)
        return {0, -1, 0};
    // A scrolling window's block holds the first or the last changed row: only the shifts that
    // bring one of those rows from elsewhere are tried, which keeps the search to a few rows.
    int firstChanged = 0;
    while (!changed[firstChanged])
        ++firstChanged;
    int lastChanged = PageRows - 1;
    while (!changed[lastChanged])
        --lastChanged;
    // A shift s means row r now equals row r + s before; a page scrolled up one line gives shift
    // 1, with rows 0-23 matching old rows 1-24.
    for (int shift = 1 - PageRows; shift < PageRows; ++shift) {
        const auto brings = [&](int row) {
            return row + shift >= 0 && row + shift < PageRows && SameRow(before, row + shift, now, row);
        };
        if (shift == 0 || !(brings(firstChanged) || brings(lastChanged)))
            continue;
        // These bounds keep row + shift inside 0..24.
        const int low = std::max(0, -shift);
        const int high = std::min(PageRows, PageRows - shift);
        for (int row = low; row < high;) {
            if (!SameRow(before, row + shift, now, row)) {
                ++row;
                continue;
            }
            const int first = row;
            int covered = 0;
            // Only rows that changed count toward a run's worth; matching rows that were already
            // equal add nothing.
            for (; row < high && SameRow(before, row + shift, now, row); ++row)
                covered += changed[row];
            // Strictly greater, so among equal runs the first found wins: the lowest shift, then
            // the earliest run.
            if (covered > bestCovered) {
                bestCovered = covered;
                best = {first, row - 1, shift};
            }
        }
    }
    return best;
}

void MovePixelRows(Rgb* pixels, int pitch, const RowMove& move)
{
    if (move.Shift == 0)
        return;
    const int lines = (move.Last - move.First + 1) * GlyphHeight;
    const int from = (move.First + move.Shift) * GlyphHeight;
    const int to = move.First * GlyphHeight;
    const size_t lineBytes = ScreenWidth * sizeof(Rgb);
    if (pitch == ScreenWidth) {
        // With no gap between lines, one memmove handles the overlap.
        std::memmove(pixels + size_t(to) * pitch, pixels + size_t(from) * pitch, size_t(lines) * lineBytes);
        return;
    }
    // Line by line, in the order that reads each line before it is written over.
    for (int i = 0; i < lines; ++i) {
        // A positive shift copies lower lines upward, so ascending order reads each source line
        // before it is overwritten; a negative shift needs descending order.
        const int line = move.Shift > 0 ? i : lines - 1 - i;
        std::memcpy(pixels + size_t(to + line) * pitch, pixels + size_t(from + line) * pitch, lineBytes);
    }
}

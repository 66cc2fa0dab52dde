#include "platform/render/render.h"

namespace {

constexpr uint16_t CursorOffBit = 0x2000;  // bit 5 of the start line
constexpr int BiosCursorCellLines = 8;

}  // namespace

void ResolveTextColours(const DacEntry dac[256], const uint8_t colourDacIndex[16], Rgb colours[16]) {
    for (int colour = 0; colour < 16; ++colour) colours[colour] = DacRgb(dac[colourDacIndex[colour]]);
}

void RenderCell(Rgb* pixels, int pitch, int column, int row, uint8_t character, uint8_t attribute,
                const Rgb colours[16], bool blinkVisible) {
    const Rgb background = colours[BackgroundColour(attribute)];
    const Rgb foreground = colours[ShownForegroundColour(attribute, blinkVisible)];
    const uint16_t* glyph = VgaGlyphs[character];
    Rgb* line = pixels + row * GlyphHeight * pitch + column * GlyphWidth;
    for (int y = 0; y < GlyphHeight; ++y, line += pitch) {
        const uint16_t mask = glyph[y];
        for (int x = 0; x < GlyphWidth; ++x) line[x] = (mask & (0x100 >> x)) ? foreground : background;
    }
}

void RenderRows(Rgb* pixels, const uint8_t* cells, int rows, const Rgb colours[16], bool blinkVisible) {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < PageColumns; ++column) {
            const uint8_t* cell = cells + row * RowBytes + column * 2;
            RenderCell(pixels, ScreenWidth, column, row, cell[0], cell[1], colours, blinkVisible);
        }
    }
}

bool CursorLines(uint16_t shape, int& firstLine, int& lastLine) {
    if (shape == CursorShapeHidden || (shape & CursorOffBit) != 0) return false;
    int first = (shape >> 8) & 0x1F;
    int last = shape & 0x1F;
    if (first > last) return false;
    if (first < BiosCursorCellLines && last < BiosCursorCellLines) {
        // An 8-line shape stretched to the 16-line cell; a two-line underline stays two lines thick
        // at the bottom of the cell.
        constexpr int scale = GlyphHeight / BiosCursorCellLines;
        first = last == first + 1 ? (last + 1) * scale - 2 : first * scale;
        last = (last + 1) * scale - 1;
    }
    if (first >= GlyphHeight) return false;
    firstLine = first;
    lastLine = last < GlyphHeight ? last : GlyphHeight - 1;
    return true;
}

void RenderCursor(Rgb* pixels, int pitch, int column, int row, uint16_t shape, Rgb colour) {
    int firstLine = 0;
    int lastLine = 0;
    if (!CursorLines(shape, firstLine, lastLine)) return;
    Rgb* line = pixels + (row * GlyphHeight + firstLine) * pitch + column * GlyphWidth;
    for (int y = firstLine; y <= lastLine; ++y, line += pitch)
        for (int x = 0; x < GlyphWidth; ++x) line[x] = colour;
}

// libvterm as the terminal under test: it is fed the host's bytes and read back cell by cell.
// libvterm does not take palette changes itself; they are caught where it hands over the
// sequences it does not know and applied with its own palette call, as a palette-capable
// terminal would.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/vga.h"

struct VtermPeer {
    VTerm* Terminal;
    VTermScreen* Screen;
    VTermState* State;
    int Rows;
    int Columns;
    int PaletteChanges;
};

void OpenVtermPeer(VtermPeer& peer, int rows, int columns);
void CloseVtermPeer(VtermPeer& peer);
void FeedVtermPeer(VtermPeer& peer, std::string_view bytes);

struct ShownCell {
    char32_t Glyph;       // 0 for a cell never written
    uint32_t Foreground;  // 0xRRGGBB as the terminal would show it
    uint32_t Background;
    bool DefaultForeground;  // the terminal's default colour, which no palette change reaches
    bool DefaultBackground;
    int ForegroundIndex;  // the colour's index in the terminal's 256 colours, -1 for a 24-bit colour
    int BackgroundIndex;
};
ShownCell ReadVtermCell(VtermPeer& peer, int column, int row);
// Row text in UTF-8, trailing blanks dropped.
std::string ReadVtermRow(VtermPeer& peer, int row);

// The other half block of the pair that splits a cell the same way (upper and lower, left and
// right): with the colours swapped it shows the same cell.
constexpr char32_t SwappedHalfBlock(char32_t glyph)
{
    switch (glyph) {
    case U'\u2580': return U'\u2584';
    case U'\u2584': return U'\u2580';
    case U'\u258C': return U'\u2590';
    case U'\u2590': return U'\u258C';
    default: return 0;
    }
}

// Whether the terminal's cell looks as the page's cell does: its glyph in its colours, or the
// same look drawn another way (a cell of one colour as a blank in that colour, a half block as
// the other half with the colours swapped). shows(isForeground, textColour) judges one colour.
template <typename ColourShows>
bool CellLooksRight(const ShownCell& cell, uint8_t character, int foreground, int background, ColourShows shows)
{
    const bool shownBlank = cell.Glyph == U' ' || cell.Glyph == 0xA0 || cell.Glyph == 0;
    if (IsBlankGlyph(character))
        return shownBlank && shows(false, background);
    if (shownBlank)
        return shows(false, foreground) && (character == 0xDB || shows(false, background));
    const char32_t glyph = Cp437ToUnicode[character];
    if (cell.Glyph == glyph)
        return shows(true, foreground) && shows(false, background);
    return cell.Glyph == SwappedHalfBlock(glyph) && shows(true, background) && shows(false, foreground);
}

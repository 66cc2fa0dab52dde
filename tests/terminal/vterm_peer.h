// libvterm as the terminal under test: it is fed the host's bytes and read back cell by cell.
// libvterm does not take palette changes itself; they are caught where it hands over the
// sequences it does not know and applied with its own palette call, as a palette-capable
// terminal would.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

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

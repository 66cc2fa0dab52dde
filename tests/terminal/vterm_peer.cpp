/*
 * Wraps a libvterm instance as the terminal under test. OpenVtermPeer sets it up for UTF-8 with
 * the alternate screen and hooks libvterm's fallback for unrecognised OSC strings. FeedVtermPeer
 * passes host bytes in, and ReadVtermCell and ReadVtermRow read the screen back. The OSC hook
 * applies palette commands through libvterm's state and counts them in PaletteChanges. A peer must
 * be opened before it is fed or read, and closed with CloseVtermPeer.
 */
#include "vterm_peer.h"

#include <cstdio>
#include <cstring>

namespace {

// ok is only ever cleared, never set, so one flag can gather the outcome of several calls; "1f"
// gives 31.
int HexValue(const char* text, size_t length, bool& ok)
{
    int value = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            ok = false;
        value = value * 16 + digit;
    }
    return value;
}

// "4;slot;rgb:rr/gg/bb" (two hex digits a component, as the host writes them).
int OnOsc(const char* command, size_t length, void* user)
{
    auto& peer = *static_cast<VtermPeer*>(user);
    std::string text(command, length);
    int slot = -1;
    char colour[32] = {};
    // %31s stops at whitespace, and exactly eight characters ("rr/gg/bb") are accepted. Returning
    // 0 tells libvterm the sequence was not handled.
    if (std::sscanf(text.c_str(), "4;%d;rgb:%31s", &slot, colour) != 2 || std::strlen(colour) != 8 || slot < 0 ||
        slot > 255)
        return 0;
    // The three HexValue calls share ok, so one bad component rejects the whole colour; "ff/80/00"
    // gives 255, 128, 0.
    bool ok = colour[2] == '/' && colour[5] == '/';
    VTermColor rgb;
    vterm_color_rgb(&rgb, uint8_t(HexValue(colour, 2, ok)), uint8_t(HexValue(colour + 3, 2, ok)),
                    uint8_t(HexValue(colour + 6, 2, ok)));
    if (!ok)
        return 0;
    vterm_state_set_palette_color(peer.State, slot, &rgb);
    ++peer.PaletteChanges;
    return 1;
}

// Only the OSC slot is filled; the null entries leave every other unrecognised sequence to
// libvterm.
const VTermParserCallbacks Fallbacks = {nullptr, nullptr, nullptr, nullptr, OnOsc, nullptr, nullptr};

uint32_t ToRgb(VtermPeer& peer, VTermColor colour)
{
    // Resolves indexed and default colours through the screen's current palette, so palette
    // changes show up here.
    vterm_screen_convert_color_to_rgb(peer.Screen, &colour);
    return uint32_t(colour.rgb.red) << 16 | uint32_t(colour.rgb.green) << 8 | colour.rgb.blue;
}

}  // namespace

void OpenVtermPeer(VtermPeer& peer, int rows, int columns)
{
    // Zeroing the peer also restarts PaletteChanges at 0.
    peer = {};
    peer.Rows = rows;
    peer.Columns = columns;
    peer.Terminal = vterm_new(rows, columns);
    vterm_set_utf8(peer.Terminal, 1);
    peer.Screen = vterm_obtain_screen(peer.Terminal);
    peer.State = vterm_obtain_state(peer.Terminal);
    vterm_screen_enable_altscreen(peer.Screen, 1);
    vterm_screen_reset(peer.Screen, 1);
    // OnOsc casts the user pointer back to this peer, so the peer must stay at the same address
    // while it is fed.
    vterm_screen_set_unrecognised_fallbacks(peer.Screen, &Fallbacks, &peer);
}

void CloseVtermPeer(VtermPeer& peer) { vterm_free(peer.Terminal); }

void FeedVtermPeer(VtermPeer& peer, std::string_view bytes)
{
    vterm_input_write(peer.Terminal, bytes.data(), bytes.size());
}

ShownCell ReadVtermCell(VtermPeer& peer, int column, int row)
{
    VTermScreenCell cell;
    // VTermPos is {row, column}, the reverse of this function's parameter order.
    vterm_screen_get_cell(peer.Screen, VTermPos{row, column}, &cell);
    ShownCell shown{};
    // Only the first code point is kept; any combining characters are dropped.
    shown.Glyph = cell.chars[0];
    shown.DefaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
    shown.DefaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
    shown.ForegroundIndex = VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -1;
    shown.BackgroundIndex = VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : -1;
    shown.Foreground = ToRgb(peer, cell.fg);
    shown.Background = ToRgb(peer, cell.bg);
    return shown;
}

std::string ReadVtermRow(VtermPeer& peer, int row)
{
    std::string text;
    size_t kept = 0;
    for (int column = 0; column < peer.Columns; ++column) {
        char32_t glyph = ReadVtermCell(peer, column, row).Glyph;
        if (glyph == 0)
            glyph = ' ';
        char utf8[4];
        int length;
        // One byte below 0x80, two below 0x800, three otherwise; U+2580 gives E2 96 80.
        if (glyph < 0x80) {
            utf8[0] = char(glyph);
            length = 1;
        } else if (glyph < 0x800) {
            utf8[0] = char(0xC0 | glyph >> 6);
            utf8[1] = char(0x80 | (glyph & 0x3F));
            length = 2;
        } else {
            utf8[0] = char(0xE0 | glyph >> 12);
            utf8[1] = char(0x80 | (glyph >> 6 & 0x3F));
            utf8[2] = char(0x80 | (glyph & 0x3F));
            length = 3;
        }
        text.append(utf8, size_t(length));
        // kept marks the end of the last non-blank glyph, so the resize drops trailing blanks; an
        // all-blank row gives "".
        if (glyph != ' ')
            kept = text.size();
    }
    text.resize(kept);
    return text;
}

// Any pages and DAC colours, frame after frame, in every colour mode: the bytes the terminal host
// writes must make a terminal (libvterm) show exactly the page, every cell as it looks,
// and nothing outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/pc.h"
#include "platform/terminal/encoder.h"
#include "platform/terminal/output.h"
#include "vterm_peer.h"

namespace {

// Larger than the page, as a real terminal usually is: a write past the page would show.
constexpr int TerminalRows = PageRows + 2;
constexpr int TerminalColumns = PageColumns + 3;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool ColourShows(const ShownCell& cell, bool foreground, uint32_t wanted, ColourMode mode)
{
    if (foreground ? cell.DefaultForeground : cell.DefaultBackground)
        return false;  // a palette change would not reach the terminal's default colours
    if (mode == ColourMode::Indexed256)
        return (foreground ? cell.ForegroundIndex : cell.BackgroundIndex) == NearestIndexed256(wanted);
    return (foreground ? cell.Foreground : cell.Background) == wanted;
}

void CheckTerminalShows(VtermPeer& peer, const uint8_t* page, const DacEntry* dac, bool blinkVisible, ColourMode mode)
{
    for (int row = 0; row < TerminalRows; ++row) {
        for (int column = 0; column < TerminalColumns; ++column) {
            ShownCell cell = ReadVtermCell(peer, column, row);
            if (row >= PageRows || column >= PageColumns) {
                Check(cell.Glyph == 0 || cell.Glyph == ' ');
                continue;
            }
            uint8_t character = page[row * RowBytes + column * 2];
            uint8_t attribute = page[row * RowBytes + column * 2 + 1];
            int background = attribute >> 4 & 7;
            int foreground = (attribute & 0x80) != 0 && !blinkVisible ? background : attribute & 15;
            Check(CellLooksRight(cell, character, foreground, background, [&](bool isForeground, int colour) {
                return ColourShows(cell, isForeground, DacRgb(dac[TextColourDacIndex[colour]]), mode);
            }));
        }
    }
}

// Reads the input a byte at a time; zeros once it is used up.
struct Reader {
    const uint8_t* Data;
    size_t Size;
    size_t At;
    uint8_t Next() { return At < Size ? Data[At++] : 0; }
};

uint8_t Page[PageBytes];
DacEntry Colours[256];
ShownScreen Shown;
OutputBytes Frame;

}  // namespace

// First byte: the colour mode and the encoder's options. Then steps, each followed by a frame:
// cells written, a DAC entry changed, rows moved (as a scrolling window does), or the terminal's
// state forgotten (as after a stop or a resize).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size, 0};
    uint8_t setup = in.Next();
    const ColourMode modes[] = {ColourMode::Palette, ColourMode::Direct, ColourMode::Indexed256};
    EncoderSettings settings{modes[setup % 3], (setup & 4) != 0, (setup & 8) != 0};
    std::memset(Page, 0, sizeof Page);
    for (int i = 1; i < PageBytes; i += 2)
        Page[i] = 0x07;
    std::memcpy(Colours, StandardPalette, sizeof Colours);

    VtermPeer peer;
    OpenVtermPeer(peer, TerminalRows, TerminalColumns);
    ForgetShownScreen(Shown);
    for (int step = 0; step < 64 && in.At < in.Size; ++step) {
        uint8_t operation = in.Next();
        switch (operation & 3) {
        case 0: {  // a run of page bytes
            int at = (in.Next() << 8 | in.Next()) % PageBytes;
            int length = in.Next();
            for (int i = 0; i < length; ++i)
                Page[(at + i) % PageBytes] = in.Next();
            break;
        }
        case 1: {  // a DAC entry
            DacEntry& entry = Colours[in.Next()];
            entry = {uint8_t(in.Next() & 63), uint8_t(in.Next() & 63), uint8_t(in.Next() & 63)};
            break;
        }
        case 2: {  // rows moved up or down within a window of rows
            int top = in.Next() % PageRows;
            int bottom = top + in.Next() % (PageRows - top);
            int by = in.Next() % (bottom - top + 1);
            uint8_t* first = Page + top * RowBytes;
            size_t moved = size_t(bottom - top + 1 - by) * RowBytes;
            if ((operation & 4) != 0)
                std::memmove(first, first + by * RowBytes, moved);
            else
                std::memmove(first + by * RowBytes, first, moved);
            break;
        }
        default: ForgetShownScreen(Shown); break;
        }
        bool blinkVisible = (operation & 0x80) == 0;
        Frame.Length = 0;
        EncodeFrame(Shown, settings, Page, Colours, blinkVisible, Frame);
        FeedVtermPeer(peer, OutputView(Frame));
        CheckTerminalShows(peer, Page, Colours, blinkVisible, settings.Mode);
    }
    CloseVtermPeer(peer);
    return 0;
}

// The scrolling viewer. Each frame it looks at the keyboard controller's last byte, so a held key
// acts once per frame until its release code (make code + 80h) or another key's code arrives.
//
//   set-1 codes   48h Up (one row back), 50h Down (one row on), 49h PgUp and 51h PgDn (one window),
//                 1Ch Enter and 01h Esc (end the run); everything else, releases included, is ignored
#include "viewer/viewer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/console.h"
#include "platform/keyboard.h"
#include "platform/pc.h"

namespace {

// The run in progress.
const uint8_t* Image;
int Top;     // page row of the window's first row
int Height;  // rows in the window, 0 when there is none
int Lines;
uint16_t TopLine;  // image row shown in page row Top
bool Done;

// Puts image rows from TopLine on into the window; rows past the image's end are zero bytes.
void DrawWindow()
{
    if (Height == 0)
        return;
    const int available = std::max(0, Lines - TopLine + 1);
    const int shown = std::min(Height, available);
    uint8_t* window = VideoMemory + (Top - 1) * RowBytes;
    if (shown > 0)
        std::memcpy(window, Image + (TopLine - 1) * RowBytes, size_t(shown) * RowBytes);
    std::memset(window + shown * RowBytes, 0, size_t(Height - shown) * RowBytes);
}

void ActOnKey(uint8_t code)
{
    if (code == ScanCode::Enter || code == ScanCode::Esc) {
        Done = true;
        return;
    }
    // With no window there is nothing to move through.
    if (Height == 0)
        return;
    switch (code) {
    case ScanCode::Up:
        if (TopLine > 1)
            --TopLine;
        break;
    case ScanCode::Down:
        if (Lines - TopLine + 1 > Height)
            ++TopLine;
        break;
    case ScanCode::PageUp: TopLine = TopLine > Height ? uint16_t(TopLine - Height) : 1; break;
    case ScanCode::PageDown:
        if (Height < Lines)
            TopLine = uint16_t(std::min(TopLine + Height, Lines - Height + 1));
        break;
    default: break;
    }
}

void RunView(const uint8_t* image, uint8_t top, uint8_t bottom, uint16_t lines, bool fade)
{
    const int firstRow = std::max<int>(top, 1);
    const int lastRow = std::min<int>(bottom, PageRows);
    Image = image;
    Top = firstRow;
    Height = std::max(0, lastRow - firstRow + 1);
    Lines = lines;
    TopLine = 1;
    Done = false;

    DrawWindow();
    FlushKeys();
    if (fade)
        FadeIn();
    do {
        ActOnKey(LastScanCode());
        if (!Done)
            DrawWindow();
        FlushKeys();
        WaitRetrace();
    } while (!Done);
    FlushKeys();
}

}  // namespace

void ScrollView(const uint8_t* image, uint8_t top, uint8_t bottom, uint16_t lines, bool fade)
{
    RunView(image, top, bottom, lines, fade);
}

void ScrollViewCopy(const uint8_t* image, uint8_t top, uint8_t bottom, uint16_t lines, bool fade)
{
    std::array<uint8_t, ViewerCopyRows * RowBytes> copy;
    const uint16_t copied = std::min(lines, ViewerCopyRows);
    if (copied > 0)
        std::memcpy(copy.data(), image, size_t(copied) * RowBytes);
    RunView(copy.data(), top, bottom, copied, fade);
}

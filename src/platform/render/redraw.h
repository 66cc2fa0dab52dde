// What a host that draws the page as pixels decides without its display: where the page stands in
// an output of any size, which cells a frame must draw again given what was drawn last, and when
// the blink or the cursor next turns. The window and the browser host both draw by these rules.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "platform/render/render.h"

// A 4:3 monitor shows the 400 lines this tall.
inline constexpr int ClassicHeight = ScreenWidth * 3 / 4;

// Where the page lies in an output's pixels, after scaling and letterboxing.
struct PageArea {
    int X;
    int Y;
    int Width;
    int Height;
};

// The page's place in an output of width x height, 720x400 (or 720x540 for the 4:3 picture): the
// largest whole multiple of its size that fits, centred; an output smaller than the page gets the
// page shrunk to fit.
PageArea PlacePage(int width, int height, bool classicAspect);

// The cursor is on the page in a shape that shows (in its visible phase). It stands where the
// CRTC's location register puts it, not at the BIOS data area's bytes: a program that only stores
// those bytes moves no visible cursor.
bool CursorOnPage(uint16_t location, uint16_t shape);
// The cell the cursor is drawn in at the frame, or -1 when none is.
int VisibleCursorCell(uint64_t frame, uint16_t location, uint16_t shape);

// The next frame after frame at which a blinking cell or the cursor turns, or 0 when neither can.
uint64_t NextBlinkTurn(uint64_t frame, bool pageBlinks, bool cursorOnPage);

// How a frame looks: the page's cells, the text colours as the output holds them, the blink
// phase and the cursor.
struct PageLook {
    const uint8_t* Cells;
    const Rgb* Colours;
    bool BlinkVisible;
    int CursorCell;
    uint16_t CursorShape;
};

// What the picture was last drawn from.
struct DrawnPage {
    uint8_t Cells[PageBytes];
    Rgb Colours[16];
    bool BlinkVisible;
    int CursorCell = -1;
    uint16_t CursorShape;
    bool Once;
};

// What changed since the last frame for every cell at once.
struct RedrawPlan {
    bool EveryCell;    // nothing drawn yet, the picture lost, or the colours changed
    bool BlinkTurned;  // blinking cells change look
    bool CursorMoved;  // the cursor's old and new cells change look
};

// The frame's plan; pictureLost when the place drawn into is new or lost its pixels.
RedrawPlan PlanRedraw(const DrawnPage& drawn, const PageLook& look, bool pictureLost);

// Whether the cell must be drawn again this frame.
bool CellNeedsDrawing(const RedrawPlan& plan, const DrawnPage& drawn, const PageLook& look, int cell);

// False when no cell of the row needs drawing this frame (a quick look before the cells').
bool RowNeedsDrawing(const RedrawPlan& plan, const DrawnPage& drawn, const PageLook& look, int row);

// Notes a cell as drawn from the look.
inline void NoteDrawnCell(DrawnPage& drawn, const PageLook& look, int cell)
{
    drawn.Cells[cell * 2] = look.Cells[cell * 2];
    drawn.Cells[cell * 2 + 1] = look.Cells[cell * 2 + 1];
}

// Notes the frame's colours, blink phase and cursor as drawn, once its cells are.
void NoteDrawnFrame(DrawnPage& drawn, const PageLook& look);

/*
 * Decides how a pixel host lays out and refreshes the page. PlacePage chooses scaling and
 * centring. CursorOnPage, VisibleCursorCell and NextBlinkTurn turn the CRTC cursor state and the
 * frame number into what shows and when it next changes. Each frame a host builds a PageLook and
 * asks PlanRedraw, then filters with RowNeedsDrawing and CellNeedsDrawing and records each cell
 * with NoteDrawnCell. NoteDrawnFrame comes last, because the next PlanRedraw compares against what
 * it stores.
 */
#include "platform/render/redraw.h"

#include <algorithm>
#include <cstring>

#include "platform/vga.h"

PageArea PlacePage(int width, int height, bool classicAspect)
{
    const int pageHeight = classicAspect ? ClassicHeight : ScreenHeight;
    // A 1920x1080 output gives min(2, 2) = 2, so a 1440x800 page placed at (240, 140).
    const int scale = std::min(width / ScreenWidth, height / pageHeight);
    int shownWidth = ScreenWidth * scale;
    int shownHeight = pageHeight * scale;
    if (scale == 0) {
        // Cross-multiplying compares width / 720 with height / pageHeight without division, so the
        // tighter side sets the size: 640x480 gives 640x355.
        if (width * pageHeight <= height * ScreenWidth) {
            shownWidth = width;
            shownHeight = width * pageHeight / ScreenWidth;
        } else {
            shownHeight = height;
            shownWidth = height * ScreenWidth / pageHeight;
        }
    }
    return {(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
}

bool CursorOnPage(uint16_t location, uint16_t shape)
{
    int first = 0;
    int last = 0;
    // first and last are filled only to satisfy the call; just the result is used.
    return location < PageColumns * PageRows && CursorLines(shape, first, last);
}

int VisibleCursorCell(uint64_t frame, uint16_t location, uint16_t shape)
{
    return CursorVisible(frame) && CursorOnPage(location, shape) ? location : -1;
}

uint64_t NextBlinkTurn(uint64_t frame, bool pageBlinks, bool cursorOnPage)
{
    // 0 stands for no turn, so a cursor turn replaces it when there is none or when it comes
    // earlier.
    uint64_t next = pageBlinks ? BlinkTurnAfter(frame) : 0;
    if (cursorOnPage) {
        const uint64_t cursorTurn = CursorTurnAfter(frame);
        if (next == 0 || cursorTurn < next)
            next = cursorTurn;
    }
    return next;
}

RedrawPlan PlanRedraw(const DrawnPage& drawn, const PageLook& look, bool pictureLost)
{
    // EveryCell is set when nothing was drawn yet, the picture was lost, or any of the 16 colours
    // differ.
    return {!drawn.Once || pictureLost || std::memcmp(look.Colours, drawn.Colours, sizeof drawn.Colours) != 0,
            look.BlinkVisible != drawn.BlinkVisible,
            look.CursorCell != drawn.CursorCell || look.CursorShape != drawn.CursorShape};
}

bool CellNeedsDrawing(const RedrawPlan& plan, const DrawnPage& drawn, const PageLook& look, int cell)
{
    const uint8_t character = look.Cells[cell * 2];
    const uint8_t attribute = look.Cells[cell * 2 + 1];
    return plan.EveryCell || character != drawn.Cells[cell * 2] || attribute != drawn.Cells[cell * 2 + 1] ||
           (plan.BlinkTurned && AttributeBlinks(attribute)) ||
           (plan.CursorMoved && (cell == look.CursorCell || cell == drawn.CursorCell));
}

bool RowNeedsDrawing(const RedrawPlan& plan, const DrawnPage& drawn, const PageLook& look, int row)
{
    // Any frame-wide change makes every row a candidate; otherwise a row qualifies only when its
    // bytes differ.
    return plan.EveryCell || plan.BlinkTurned || plan.CursorMoved ||
           std::memcmp(look.Cells + row * RowBytes, drawn.Cells + row * RowBytes, RowBytes) != 0;
}

void NoteDrawnFrame(DrawnPage& drawn, const PageLook& look)
{
    std::memcpy(drawn.Colours, look.Colours, sizeof drawn.Colours);
    drawn.BlinkVisible = look.BlinkVisible;
    drawn.CursorCell = look.CursorCell;
    drawn.CursorShape = look.CursorShape;
    drawn.Once = true;
}

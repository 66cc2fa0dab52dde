// The drawing hosts' decisions without a display: the page's place in an output, which cells a
// frame draws again, and when the blink or the cursor next turns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/render/redraw.h"

namespace {

// Drives three groups of pure functions from tables of cases, with each case's name or size
// attached to its failures. PlacePage decides where the page sits in an output. VisibleCursorCell
// and NextBlinkTurn time the cursor and the blink. The redraw record is used in a set order:
// NoteDrawnFrame records what a frame showed, PlanRedraw compares the next PageLook with that
// DrawnPage, and CellNeedsDrawing and RowNeedsDrawing answer from the plan. NoteDrawnCell and
// NoteDrawnFrame then bring the record up to date, after which a second plan must find nothing to
// draw.
TEST(PlacePage, WholeStepsLetterboxedAndShrunkToFit)
{
    // One output size and picture shape, with the placement expected for it; Classic marks the
    // rows labelled 4:3 in failure names.
    struct Case {
        int Width;
        int Height;
        bool Classic;
        PageArea Area;
    };
    // Worked example: 1920x1080 holds two whole steps of 720x400, which is 1440x800, leaving
    // (1920-1440)/2 = 240 at each side and (1080-800)/2 = 140 above. In 4:3 the full height 1080
    // sets a width of 1440. At 539 lines the 4:3 width, 718.67, is cut to 718 and centred with 1
    // pixel at the left.
    const Case cases[] = {
        {720, 400, false, {0, 0, 720, 400}},
        {720, 540, true, {0, 0, 720, 540}},
        {720, 540, false, {0, 70, 720, 400}},      // bars above and below
        {1439, 799, false, {359, 199, 720, 400}},  // one pixel short of twice: stays at one step
        {1440, 800, false, {0, 0, 1440, 800}},
        {1920, 1080, false, {240, 140, 1440, 800}},  // whole steps only, centred
        {1920, 1080, true, {240, 0, 1440, 1080}},
        {3000, 800, false, {780, 0, 1440, 800}},  // bars left and right
        {360, 400, false, {0, 100, 360, 200}},    // narrower than the page: shrunk to the width
        {720, 200, false, {180, 0, 360, 200}},    // lower than the page: shrunk to the height
        {720, 539, true, {1, 0, 718, 539}},
        {0, 0, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PageArea area = PlacePage(c.Width, c.Height, c.Classic);
        // The size, plus the shape, names the row of the table that failed.
        const std::string name = std::to_string(c.Width) + "x" + std::to_string(c.Height) + (c.Classic ? " 4:3" : "");
        EXPECT_EQ(area.X, c.Area.X) << name;
        EXPECT_EQ(area.Y, c.Area.Y) << name;
        EXPECT_EQ(area.Width, c.Area.Width) << name;
        EXPECT_EQ(area.Height, c.Area.Height) << name;
    }
}

TEST(BlinkTurns, CursorAndBlinkingCellsTurnOnTheirPhases)
{
    // A CursorCell of -1 means no cursor is drawn at Frame; a NextTurn of 0 means nothing on the
    // page will ever turn.
    struct Case {
        const char* Name;
        uint64_t Frame;
        uint16_t Location;
        uint16_t Shape;
        bool PageBlinks;
        int CursorCell;     // at Frame
        uint64_t NextTurn;  // after Frame
    };
    // The cursor turns every 8 frames and the blink every 16. At frame 17 the cursor is shown and
    // turns next at 24, before the blink's 32. At frame 30 both next turn at 32. At frame 9 the
    // cursor is in its hidden phase, which ends at 16.
    const Case cases[] = {
        {"nothing turns", 5, 0, CursorShapeHidden, false, -1, 0},
        {"blinking cells only", 5, 0, CursorShapeHidden, true, -1, 16},
        {"blinking cells, on a turn", 16, 0, CursorShapeHidden, true, -1, 32},
        {"cursor shown", 5, 81, CursorShapeUnderline, false, 81, 8},
        {"cursor in its hidden phase", 9, 81, CursorShapeUnderline, false, -1, 16},
        {"cursor and blink: the cursor's turn comes first", 17, 81, CursorShapeUnderline, true, 81, 24},
        {"cursor and blink turn together", 30, 81, CursorShapeUnderline, true, -1, 32},
        {"cursor off the page", 5, PageColumns * PageRows, CursorShapeUnderline, true, -1, 16},
        {"cursor on the last cell", 5, PageColumns * PageRows - 1, CursorShapeUnderline, false, 1999, 8},
        {"cursor hidden by its shape", 5, 81, CursorShapeHidden, false, -1, 0},
        {"cursor shape with start bit 5 set hides it", 5, 81, 0x2007, false, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VisibleCursorCell(c.Frame, c.Location, c.Shape), c.CursorCell) << c.Name;
        // NextBlinkTurn is told only whether a cursor is on the page, not its phase, so the
        // hidden-phase case still counts the cursor's turn. The off-page location, 2000, leaves
        // only the blink's 16.
        EXPECT_EQ(NextBlinkTurn(c.Frame, c.PageBlinks, CursorOnPage(c.Location, c.Shape)), c.NextTurn) << c.Name;
    }
}

// A page drawn once, then one change to the next frame's look and the cells it must redraw.
TEST(Redraw, OnlyCellsWhoseLookChangedAreDrawn)
{
    // Its attribute 0x9E has bit 7 set, while every other cell has 0x07, so only cell 10 depends
    // on the blink phase.
    constexpr int Blinking = 10;  // the page's one blinking cell
    constexpr int Total = PageColumns * PageRows;
    uint8_t page[PageBytes];
    for (int cell = 0; cell < Total; ++cell) {
        page[cell * 2] = 'a';
        page[cell * 2 + 1] = cell == Blinking ? 0x9E : 0x07;
    }
    // i * 0x111111 gives each entry its own value, for example 0x333333 at index 3, so a change to
    // any one entry can be told apart.
    Rgb colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = Rgb(i * 0x111111);
    // The first frame as drawn: blinking cells visible, the underline cursor on cell 100.
    const PageLook drawnLook{page, colours, true, 100, CursorShapeUnderline};

    // Change edits the next frame's copies of the page, the colours and the look; Cells lists the
    // cells expected to be redrawn.
    struct Case {
        const char* Name;
        void (*Change)(uint8_t* page, Rgb* colours, PageLook& look);
        bool PictureLost;
        std::vector<int> Cells;  // empty: none; {-1}: every cell
    };
    // A blink turn redraws only cell 10 and a cursor move redraws both its old and new cells,
    // while a colour change or a lost picture redraws all 2000 cells.
    const Case cases[] = {
        {"nothing changed", [](uint8_t*, Rgb*, PageLook&) {}, false, {}},
        {"a character", [](uint8_t* p, Rgb*, PageLook&) { p[500 * 2] = 'b'; }, false, {500}},
        {"an attribute", [](uint8_t* p, Rgb*, PageLook&) { p[7 * 2 + 1] = 0x70; }, false, {7}},
        {"the blink turned: blinking cells only",
         [](uint8_t*, Rgb*, PageLook& l) { l.BlinkVisible = false; },
         false,
         {Blinking}},
        {"the cursor moved: its old and new cells",
         [](uint8_t*, Rgb*, PageLook& l) { l.CursorCell = 101; },
         false,
         {100, 101}},
        {"the cursor turned off", [](uint8_t*, Rgb*, PageLook& l) { l.CursorCell = -1; }, false, {100}},
        {"the cursor's shape changed", [](uint8_t*, Rgb*, PageLook& l) { l.CursorShape = 0x0007; }, false, {100}},
        {"a colour changed", [](uint8_t*, Rgb* c, PageLook&) { c[3] = 0x123456; }, false, {-1}},
        {"the picture lost", [](uint8_t*, Rgb*, PageLook&) {}, true, {-1}},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh record of the same first frame, so the cases cannot
        // affect one another.
        DrawnPage drawn{};
        std::memcpy(drawn.Cells, page, sizeof page);
        NoteDrawnFrame(drawn, drawnLook);
        uint8_t next[PageBytes];
        // The change goes into copies, which keeps page and colours as they were for the cases
        // that follow.
        std::memcpy(next, page, sizeof next);
        Rgb nextColours[16];
        std::memcpy(nextColours, colours, sizeof nextColours);
        PageLook look = drawnLook;
        // The look must point at the copies, or changes made by Change would not reach PlanRedraw.
        look.Cells = next;
        look.Colours = nextColours;
        c.Change(next, nextColours, look);

        const RedrawPlan plan = PlanRedraw(drawn, look, c.PictureLost);
        std::vector<int> redrawn;
        for (int cell = 0; cell < Total; ++cell)
            if (CellNeedsDrawing(plan, drawn, look, cell))
                redrawn.push_back(cell);
        // The {-1} marker is compared by count alone, since every cell is expected.
        if (c.Cells == std::vector<int>{-1})
            EXPECT_EQ(redrawn.size(), size_t(Total)) << c.Name;
        else
            EXPECT_EQ(redrawn, c.Cells) << c.Name;
        // The quick look at a row passes over no row that holds a cell to draw.
        for (int cell : redrawn)
            EXPECT_TRUE(RowNeedsDrawing(plan, drawn, look, cell / PageColumns)) << c.Name << ", cell " << cell;

        // Once drawn, the same look needs nothing more.
        for (int cell : redrawn)
            NoteDrawnCell(drawn, look, cell);
        // Noting the frame after its cells records the look's colours, blink phase and cursor, so
        // the second plan compares against them.
        NoteDrawnFrame(drawn, look);
        // The picture is no longer lost, so any cell still needing drawing here would come from an
        // incomplete record.
        const RedrawPlan again = PlanRedraw(drawn, look, false);
        for (int cell = 0; cell < Total; ++cell)
            ASSERT_FALSE(CellNeedsDrawing(again, drawn, look, cell)) << c.Name << ", cell " << cell;
        for (int row = 0; row < PageRows; ++row)
            EXPECT_FALSE(RowNeedsDrawing(again, drawn, look, row)) << c.Name << ", row " << row;
    }
}

TEST(Redraw, NothingDrawnYetDrawsEveryCell)
{
    uint8_t page[PageBytes] = {};
    Rgb colours[16] = {};
    const PageLook look{page, colours, true, -1, CursorShapeHidden};
    // The page and the record are both all zero, so a cell-by-cell comparison would find no
    // difference; drawing every cell must come from no frame having been noted.
    const DrawnPage drawn{};
    const RedrawPlan plan = PlanRedraw(drawn, look, false);
    EXPECT_TRUE(plan.EveryCell);
}

}  // namespace

#include "platform/terminal/encoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/cp437.h"
#include "platform/terminal/sequences.h"

namespace {

// DrawnCell layout: bits 0-23 background, 24-47 foreground, 48-55 glyph, 56 blank.
constexpr DrawnCell BlankFlag = DrawnCell(1) << 56;
constexpr int MinimumRowsSavedByScroll = 2;

using Frame = DrawnCell[PageRows][PageColumns];

constexpr uint8_t FullBlock = 0xDB;
constexpr uint8_t LowerHalfBlock = 0xDC;
constexpr uint8_t LeftHalfBlock = 0xDD;
constexpr uint8_t RightHalfBlock = 0xDE;
constexpr uint8_t UpperHalfBlock = 0xDF;

DrawnCell BlankCell(uint32_t colour) { return BlankFlag | DrawnCell(0x20) << 48 | colour; }

// A cell that shows one colour is drawn as a blank in it: a full block is its foreground, a glyph
// in its own background colour is its background. A blank needs no foreground, repeats and erases
// in one byte, and leaves no seams between cells where a font's block glyph falls short.
DrawnCell PackCell(uint8_t character, uint32_t foreground, uint32_t background)
{
    if (character == FullBlock)
        return BlankCell(foreground);
    if (IsBlankGlyph(character) || foreground == background)
        return BlankCell(background);
    if (character == LowerHalfBlock)
        return DrawnCell(UpperHalfBlock) << 48 | DrawnCell(background) << 24 | foreground;
    if (character == RightHalfBlock)
        return DrawnCell(LeftHalfBlock) << 48 | DrawnCell(background) << 24 | foreground;
    return DrawnCell(character) << 48 | DrawnCell(foreground) << 24 | background;
}

bool CellIsBlank(DrawnCell cell) { return (cell & BlankFlag) != 0; }
uint8_t CellGlyph(DrawnCell cell) { return uint8_t(cell >> 48); }
uint32_t CellForeground(DrawnCell cell) { return uint32_t(cell >> 24) & 0xFFFFFF; }
uint32_t CellBackground(DrawnCell cell) { return uint32_t(cell) & 0xFFFFFF; }

uint32_t ColourArgument(ColourMode mode, int textColour, const DacEntry* dac)
{
    switch (mode) {
    case ColourMode::Palette: return AnsiSlotOfTextColour(textColour);
    case ColourMode::Direct: return DacRgb(dac[TextColourDacIndex[textColour]]);
    case ColourMode::Indexed256: return NearestIndexed256(DacRgb(dac[TextColourDacIndex[textColour]]));
    case ColourMode::Ansi16: return NearestAnsiSlot(DacRgb(dac[TextColourDacIndex[textColour]]));
    }
    return 0;
}

void ResolveFrame(const EncoderSettings& settings, const uint8_t* page, const DacEntry* dac, bool blinkVisible,
                  Frame& target)
{
    uint32_t colour[16];
    for (int c = 0; c < 16; ++c)
        colour[c] = ColourArgument(settings.Mode, c, dac);
    for (int row = 0; row < PageRows; ++row) {
        for (int column = 0; column < PageColumns; ++column) {
            const uint8_t* cell = page + row * RowBytes + column * 2;
            target[row][column] = PackCell(cell[0], colour[ShownForegroundColour(cell[1], blinkVisible)],
                                           colour[BackgroundColour(cell[1])]);
        }
    }
}

bool RowsEqual(const DrawnCell* a, const DrawnCell* b)
{
    return std::memcmp(a, b, sizeof(DrawnCell) * PageColumns) == 0;
}

uint64_t HashRow(const DrawnCell* row)
{
    uint64_t hash = 1469598103934665603u;
    for (int column = 0; column < PageColumns; ++column)
        hash = (hash ^ row[column]) * 1099511628211u;
    return hash;
}

struct ScrollChoice {
    int Top;
    int Bottom;
    int Shift;  // rows; positive moves the content up
    int Benefit;
};

// The best single scroll of a band of rows: rows that would come out right after it, less rows
// that were right and get wiped by it.
ScrollChoice ChooseScroll(const Frame& target, const Frame& shown)
{
    ScrollChoice best{0, 0, 0, 0};
    uint64_t targetHash[PageRows];
    uint64_t shownHash[PageRows];
    bool rowRight[PageRows];
    int rowsWrong = 0;
    for (int row = 0; row < PageRows; ++row) {
        rowRight[row] = RowsEqual(target[row], shown[row]);
        rowsWrong += rowRight[row] ? 0 : 1;
        targetHash[row] = HashRow(target[row]);
        shownHash[row] = HashRow(shown[row]);
    }
    if (rowsWrong < MinimumRowsSavedByScroll)
        return best;
    for (int shift = -(PageRows - 1); shift < PageRows; ++shift) {
        if (shift == 0)
            continue;
        int row = 0;
        while (row < PageRows) {
            auto matches = [&](int r) {
                int from = r + shift;
                return from >= 0 && from < PageRows && targetHash[r] == shownHash[from] &&
                       RowsEqual(target[r], shown[from]);
            };
            if (!matches(row)) {
                ++row;
                continue;
            }
            int first = row;
            int gained = 0;
            while (row < PageRows && matches(row)) {
                gained += rowRight[row] ? 0 : 1;
                ++row;
            }
            int last = row - 1;
            // Moving up by shift exposes the rows after the run; moving down, the rows before it.
            int top = shift > 0 ? first : first + shift;
            int bottom = shift > 0 ? last + shift : last;
            int exposedFirst = shift > 0 ? last + 1 : top;
            int exposedLast = shift > 0 ? bottom : first - 1;
            int lost = 0;
            for (int r = exposedFirst; r <= exposedLast; ++r)
                lost += rowRight[r] ? 1 : 0;
            if (gained - lost > best.Benefit)
                best = {top, bottom, shift, gained - lost};
        }
    }
    return best;
}

void ApplyScroll(ShownScreen& shown, const ScrollChoice& scroll, OutputBytes& out)
{
    AppendScrollRegion(out, scroll.Top, scroll.Bottom);
    if (scroll.Shift > 0)
        AppendScrollUp(out, scroll.Shift);
    else
        AppendScrollDown(out, -scroll.Shift);
    AppendBytes(out, Sequence::ResetScrollRegion);
    if (scroll.Shift > 0) {
        for (int row = scroll.Top; row <= scroll.Bottom - scroll.Shift; ++row)
            std::memcpy(shown.Cells[row], shown.Cells[row + scroll.Shift], sizeof shown.Cells[row]);
        for (int row = scroll.Bottom - scroll.Shift + 1; row <= scroll.Bottom; ++row)
            for (DrawnCell& cell : shown.Cells[row])
                cell = UnknownCell;
    } else {
        for (int row = scroll.Bottom; row >= scroll.Top - scroll.Shift; --row)
            std::memcpy(shown.Cells[row], shown.Cells[row + scroll.Shift], sizeof shown.Cells[row]);
        for (int row = scroll.Top; row < scroll.Top - scroll.Shift; ++row)
            for (DrawnCell& cell : shown.Cells[row])
                cell = UnknownCell;
    }
    // Setting the region homes the cursor.
    shown.CursorColumn = -1;
    shown.CursorRow = -1;
}

void AppendColourArgument(OutputBytes& out, ColourMode mode, uint32_t value, bool background)
{
    switch (mode) {
    case ColourMode::Palette:
    case ColourMode::Ansi16: AppendSgrSlot(out, value, background); return;
    case ColourMode::Direct: AppendSgrRgb(out, value, background); return;
    case ColourMode::Indexed256: AppendSgrIndexed(out, value, background); return;
    }
}

// Half blocks are kept as their upper or left half's colour over the other; the lower and right
// half blocks show the same with the colours swapped, so a pen draws such a cell either way.
bool IsHalfBlockCell(DrawnCell cell) { return CellGlyph(cell) == UpperHalfBlock || CellGlyph(cell) == LeftHalfBlock; }

bool PenMatches(const ShownScreen& shown, uint32_t foreground, uint32_t background)
{
    return shown.PenForeground == foreground && shown.PenBackground == background;
}

bool DrawsSwapped(const ShownScreen& shown, DrawnCell cell)
{
    return IsHalfBlockCell(cell) && PenMatches(shown, CellBackground(cell), CellForeground(cell));
}

bool DrawsWithPen(const ShownScreen& shown, DrawnCell cell)
{
    if (CellIsBlank(cell))
        return CellBackground(cell) == shown.PenBackground;
    return PenMatches(shown, CellForeground(cell), CellBackground(cell)) || DrawsSwapped(shown, cell);
}

// The glyph that shows the cell in the pen's colours.
uint8_t GlyphInPen(const ShownScreen& shown, DrawnCell cell)
{
    if (!DrawsSwapped(shown, cell))
        return CellGlyph(cell);
    return CellGlyph(cell) == UpperHalfBlock ? LowerHalfBlock : RightHalfBlock;
}

// Sets the pen to draw the cell, changing as few of its colours as it can.
void SetPen(ShownScreen& shown, ColourMode mode, DrawnCell cell, OutputBytes& out)
{
    if (DrawsWithPen(shown, cell))
        return;
    uint32_t foregroundWanted = CellForeground(cell);
    uint32_t backgroundWanted = CellBackground(cell);
    if (IsHalfBlockCell(cell)) {
        int straight = (shown.PenForeground != foregroundWanted) + (shown.PenBackground != backgroundWanted);
        int swapped = (shown.PenForeground != backgroundWanted) + (shown.PenBackground != foregroundWanted);
        if (swapped < straight)
            std::swap(foregroundWanted, backgroundWanted);
    }
    bool foreground = !CellIsBlank(cell) && shown.PenForeground != foregroundWanted;
    bool background = shown.PenBackground != backgroundWanted;
    AppendBytes(out, Sequence::SgrStart);
    if (foreground) {
        shown.PenForeground = foregroundWanted;
        AppendColourArgument(out, mode, shown.PenForeground, false);
    }
    if (background) {
        if (foreground)
            AppendBytes(out, Sequence::SgrSeparator);
        shown.PenBackground = backgroundWanted;
        AppendColourArgument(out, mode, shown.PenBackground, true);
    }
    AppendBytes(out, Sequence::SgrEnd);
}

void AppendGlyph(OutputBytes& out, uint8_t character)
{
    char utf8[4];
    AppendBytes(out, {utf8, size_t(EncodeUtf8(Cp437ToUnicode[character], utf8))});
}

int GlyphLength(uint8_t character)
{
    char utf8[4];
    return EncodeUtf8(Cp437ToUnicode[character], utf8);
}

// A move from the cursor's known row (and column, when known: not after the last column, where
// a terminal wider than the page has it one further) by rows and then columns: a line feed a row
// down, a carriage return to the first column, a backspace a column back, steps or the column
// itself elsewhere, whichever is shorter.
int ColumnMoveLength(int from, int to)
{
    if (to == from)
        return 0;
    if (to == 0)
        return int(Sequence::CarriageReturn.size());
    if (from < 0)
        return CursorToColumnLength(to);
    if (to == from - 1)
        return int(Sequence::Backspace.size());
    return std::min(CursorStepLength(to > from ? to - from : from - to), CursorToColumnLength(to));
}

int RelativeMoveLength(const ShownScreen& shown, int column, int row)
{
    int rows = row - shown.CursorRow;
    int length = rows == 0 ? 0 : rows == 1 ? int(Sequence::LineFeed.size()) : CursorStepLength(rows > 0 ? rows : -rows);
    return length + ColumnMoveLength(shown.CursorColumn, column);
}

void AppendRelativeMove(OutputBytes& out, const ShownScreen& shown, int column, int row)
{
    int rows = row - shown.CursorRow;
    int columns = column - shown.CursorColumn;
    if (rows == 1)
        AppendBytes(out, Sequence::LineFeed);
    else if (rows > 0)
        AppendCursorDown(out, rows);
    else if (rows < 0)
        AppendCursorUp(out, -rows);
    if (shown.CursorColumn == column)
        return;
    if (column == 0)
        AppendBytes(out, Sequence::CarriageReturn);
    else if (shown.CursorColumn < 0)
        AppendCursorToColumn(out, column);
    else if (columns == -1)
        AppendBytes(out, Sequence::Backspace);
    else if (CursorToColumnLength(column) < CursorStepLength(columns > 0 ? columns : -columns))
        AppendCursorToColumn(out, column);
    else if (columns > 0)
        AppendCursorForward(out, columns);
    else
        AppendCursorBack(out, -columns);
}

// Moves the cursor to a cell on its row. A short gap is written over when that is shorter than a
// cursor move: cells already right are written again, and cells still to draw get a blank, as
// the pass for their own colours draws them later in the frame anyway.
void MoveCursor(ShownScreen& shown, const Frame& target, int column, int row, OutputBytes& out)
{
    if (shown.CursorRow == row && shown.CursorColumn == column)
        return;
    if (shown.CursorRow == row && shown.CursorColumn >= 0 && shown.CursorColumn < column) {
        int gap = column - shown.CursorColumn;
        int rewrite = 0;
        for (int c = shown.CursorColumn; c < column && rewrite <= 4; ++c) {
            DrawnCell cell = target[row][c];
            if (cell != shown.Cells[row][c])
                rewrite += 1;
            else
                rewrite += DrawsWithPen(shown, cell) ? GlyphLength(GlyphInPen(shown, cell)) : 5;
        }
        if (rewrite < CursorStepLength(gap)) {
            for (int c = shown.CursorColumn; c < column; ++c) {
                if (target[row][c] == shown.Cells[row][c]) {
                    AppendGlyph(out, GlyphInPen(shown, target[row][c]));
                } else {
                    AppendBytes(out, " ");
                    shown.Cells[row][c] = BlankCell(shown.PenBackground);
                }
            }
        } else {
            AppendCursorForward(out, gap);
        }
    } else if (shown.CursorRow >= 0 && RelativeMoveLength(shown, column, row) < CursorToLength(column, row)) {
        AppendRelativeMove(out, shown, column, row);
    } else {
        AppendCursorTo(out, column, row);
    }
    shown.CursorColumn = column;
    shown.CursorRow = row;
}

void EncodePalette(ShownScreen& shown, const DacEntry* dac, OutputBytes& out)
{
    for (int c = 0; c < 16; ++c) {
        int slot = AnsiSlotOfTextColour(c);
        uint32_t rgb = DacRgb(dac[TextColourDacIndex[c]]);
        if (shown.Slots[slot] != rgb) {
            AppendPaletteSet(out, slot, rgb);
            shown.Slots[slot] = rgb;
        }
    }
}

// How many cells from column on the target draws as this one, less those at the end of the run
// that the terminal shows already. Drawing by colour, the run also runs over cells still to draw
// in other colours, which their own pass draws later.
int RunToDraw(const ShownScreen& shown, const Frame& target, int row, int column, bool overOtherColours)
{
    const DrawnCell* wanted = target[row];
    const DrawnCell* now = shown.Cells[row];
    DrawnCell cell = wanted[column];
    auto joins = [&](int c) {
        return wanted[c] == cell || (overOtherColours && wanted[c] != now[c] && !DrawsWithPen(shown, wanted[c]));
    };
    int end = column + 1;
    while (end < PageColumns && joins(end))
        ++end;
    while (end - 1 > column && !(wanted[end - 1] == cell && now[end - 1] != cell))
        --end;
    return end - column;
}

bool ChangesFrom(const DrawnCell* target, const DrawnCell* shown, int column)
{
    for (; column < PageColumns; ++column)
        if (target[column] != shown[column])
            return true;
    return false;
}

// Draws the cell at column and the cells alike after it, with the cursor and the pen there;
// returns the column after them. A run is drawn as one glyph and a repeat of it, or, when it is
// blank and nothing after it on the row changes, erased in the pen's background without moving
// the cursor; either only where that is shorter than the glyphs themselves.
int DrawRun(ShownScreen& shown, const EncoderSettings& settings, const Frame& target, int row, int column,
            bool overOtherColours, OutputBytes& out)
{
    DrawnCell cell = target[row][column];
    uint8_t glyph = GlyphInPen(shown, cell);
    int glyphBytes = GlyphLength(glyph);
    bool repeat = settings.RepeatAndErase && (glyphBytes == 1 || settings.RepeatWideGlyphs);
    int run = repeat ? RunToDraw(shown, target, row, column, overOtherColours) : 1;
    bool erase = run > 1 && CellIsBlank(cell) && EraseCellsLength(run) < run * glyphBytes &&
                 !ChangesFrom(target[row], shown.Cells[row], column + run);
    if (erase) {
        AppendEraseCells(out, run);
    } else {
        AppendGlyph(out, glyph);
        if (run > 1 && RepeatGlyphLength(run - 1) < (run - 1) * glyphBytes)
            AppendRepeatGlyph(out, run - 1);
        else
            run = 1;
    }
    for (int c = column; c < column + run; ++c)
        shown.Cells[row][c] = cell;
    // At the last column the terminal's cursor stays put (autowrap is off) or waits to wrap;
    // either way it is not where counting says.
    if (!erase)
        shown.CursorColumn = column + run < PageColumns ? column + run : -1;
    return column + run;
}

// Row by row, left to right: where colours are short (palette slots), a colour change costs
// less than the cursor moves that drawing by colour would take.
void EncodeCellsInRows(ShownScreen& shown, const EncoderSettings& settings, const Frame& target, OutputBytes& out)
{
    for (int row = 0; row < PageRows; ++row) {
        if (RowsEqual(target[row], shown.Cells[row]))
            continue;
        int column = 0;
        while (column < PageColumns) {
            if (target[row][column] == shown.Cells[row][column]) {
                ++column;
                continue;
            }
            MoveCursor(shown, target, column, row, out);
            SetPen(shown, settings.Mode, target[row][column], out);
            column = DrawRun(shown, settings, target, row, column, false, out);
        }
    }
}

// The cell whose colours the next pen takes: the first one still to draw or, when that is blank
// and shows no foreground, the first glyph still to draw on the same background, so that the
// pass draws both.
DrawnCell PenCellFrom(const ShownScreen& shown, const Frame& target, int firstRow, int firstColumn)
{
    DrawnCell first = target[firstRow][firstColumn];
    if (!CellIsBlank(first))
        return first;
    for (int row = firstRow; row < PageRows; ++row) {
        for (int column = row == firstRow ? firstColumn : 0; column < PageColumns; ++column) {
            DrawnCell cell = target[row][column];
            if (cell != shown.Cells[row][column] && !CellIsBlank(cell) && CellBackground(cell) == CellBackground(first))
                return cell;
        }
    }
    return first;
}

// Colour by colour: every cell still to draw in the pen of the first one, then the next pen.
// A 24-bit or 256-colour argument is three to five times a cursor move, and a fade changes
// the colours of whole pictures, whose cells share a few colours.
void EncodeCellsByPen(ShownScreen& shown, const EncoderSettings& settings, const Frame& target, OutputBytes& out)
{
    int firstRow = 0;
    for (;;) {
        while (firstRow < PageRows && RowsEqual(target[firstRow], shown.Cells[firstRow]))
            ++firstRow;
        if (firstRow == PageRows)
            return;
        int firstColumn = 0;
        while (target[firstRow][firstColumn] == shown.Cells[firstRow][firstColumn])
            ++firstColumn;
        SetPen(shown, settings.Mode, PenCellFrom(shown, target, firstRow, firstColumn), out);
        for (int row = firstRow; row < PageRows; ++row) {
            int column = row == firstRow ? firstColumn : 0;
            while (column < PageColumns) {
                DrawnCell cell = target[row][column];
                if (cell == shown.Cells[row][column] || !DrawsWithPen(shown, cell)) {
                    ++column;
                    continue;
                }
                MoveCursor(shown, target, column, row, out);
                column = DrawRun(shown, settings, target, row, column, true, out);
            }
        }
    }
}

void EncodeCells(ShownScreen& shown, const EncoderSettings& settings, const Frame& target, OutputBytes& out)
{
    if (settings.Mode == ColourMode::Direct || settings.Mode == ColourMode::Indexed256)
        EncodeCellsByPen(shown, settings, target, out);
    else
        EncodeCellsInRows(shown, settings, target, out);
}

}  // namespace

uint8_t NearestIndexed256(uint32_t rgb)
{
    static constexpr int CubeLevel[6] = {0, 95, 135, 175, 215, 255};
    int component[3] = {int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)};
    int step[3];
    int cubeDistance = 0;
    for (int i = 0; i < 3; ++i) {
        int v = component[i];
        step[i] = v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40;
        int d = v - CubeLevel[step[i]];
        cubeDistance += d * d;
    }
    int average = (component[0] + component[1] + component[2]) / 3;
    int greyStep = average > 238 ? 23 : average < 3 ? 0 : (average - 3) / 10;
    int grey = 8 + 10 * greyStep;
    int greyDistance = 0;
    for (int v : component)
        greyDistance += (v - grey) * (v - grey);
    if (greyDistance < cubeDistance)
        return uint8_t(232 + greyStep);
    return uint8_t(16 + 36 * step[0] + 6 * step[1] + step[2]);
}

uint8_t NearestAnsiSlot(uint32_t rgb)
{
    int best = 0;
    int bestDistance = 0;
    for (int textColour = 0; textColour < 16; ++textColour) {
        uint32_t standard = DacRgb(StandardPalette[TextColourDacIndex[textColour]]);
        int distance = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            int d = int(rgb >> shift & 0xFF) - int(standard >> shift & 0xFF);
            distance += d * d;
        }
        if (textColour == 0 || distance < bestDistance) {
            best = textColour;
            bestDistance = distance;
        }
    }
    return AnsiSlotOfTextColour(best);
}

void ForgetShownScreen(ShownScreen& shown)
{
    for (auto& row : shown.Cells)
        for (DrawnCell& cell : row)
            cell = UnknownCell;
    for (uint32_t& slot : shown.Slots)
        slot = UnknownColour;
    shown.PenForeground = UnknownColour;
    shown.PenBackground = UnknownColour;
    shown.CursorColumn = -1;
    shown.CursorRow = -1;
}

void EncodeFrame(ShownScreen& shown, const EncoderSettings& settings, const uint8_t* page, const DacEntry* dac,
                 bool blinkVisible, OutputBytes& out)
{
    Frame target;
    ResolveFrame(settings, page, dac, blinkVisible, target);

    int start = out.Length;
    if (settings.Synchronized)
        AppendBytes(out, Sequence::BeginSynchronized);
    int bracketOpen = out.Length;
    if (settings.Mode == ColourMode::Palette)
        EncodePalette(shown, dac, out);
    int paletteEnd = out.Length;
    if (settings.ScrollRegions) {
        ScrollChoice scroll = ChooseScroll(target, shown.Cells);
        if (scroll.Benefit >= MinimumRowsSavedByScroll)
            ApplyScroll(shown, scroll, out);
    }
    EncodeCells(shown, settings, target, out);
    if (out.Length == paletteEnd && paletteEnd != bracketOpen)
        AppendBytes(out, Sequence::Repaint);
    if (out.Length == bracketOpen)
        out.Length = start;
    else if (settings.Synchronized)
        AppendBytes(out, Sequence::EndSynchronized);
}

void EncodeLeavingScreen(const uint8_t* page, int cursorColumn, int cursorRow, OutputBytes& out)
{
    constexpr uint32_t DefaultForeground = SgrDefaultForeground;
    constexpr uint32_t DefaultBackground = SgrDefaultBackground;
    auto visible = [&](int row, int column) {
        const uint8_t* cell = page + row * RowBytes + column * 2;
        return !IsBlankGlyph(cell[0]) || BackgroundColour(cell[1]) != 0;
    };
    AppendBytes(out, Sequence::ResetColours);
    AppendBytes(out, Sequence::CursorHome);
    AppendBytes(out, Sequence::ClearScreen);
    int lastRow = -1;
    for (int row = 0; row < PageRows; ++row)
        for (int column = 0; column < PageColumns; ++column)
            if (visible(row, column))
                lastRow = row;
    uint32_t penForeground = DefaultForeground;
    uint32_t penBackground = DefaultBackground;
    for (int row = 0; row <= lastRow; ++row) {
        int lastColumn = -1;
        for (int column = 0; column < PageColumns; ++column)
            if (visible(row, column))
                lastColumn = column;
        for (int column = 0; column <= lastColumn; ++column) {
            const uint8_t* cell = page + row * RowBytes + column * 2;
            int foregroundColour = ForegroundColour(cell[1]);
            int backgroundColour = BackgroundColour(cell[1]);
            int foregroundSlot = AnsiSlotOfTextColour(foregroundColour);
            uint32_t foreground = foregroundColour == 7 ? DefaultForeground
                                  : foregroundSlot < 8  ? SgrForeground + foregroundSlot
                                                        : SgrBrightForeground + foregroundSlot - 8;
            uint32_t background =
                backgroundColour == 0 ? DefaultBackground : SgrBackground + AnsiSlotOfTextColour(backgroundColour);
            bool setForeground = !IsBlankGlyph(cell[0]) && foreground != penForeground;
            bool setBackground = background != penBackground;
            if (setForeground || setBackground) {
                AppendBytes(out, Sequence::SgrStart);
                if (setForeground)
                    AppendNumber(out, penForeground = foreground);
                if (setForeground && setBackground)
                    AppendBytes(out, Sequence::SgrSeparator);
                if (setBackground)
                    AppendNumber(out, penBackground = background);
                AppendBytes(out, Sequence::SgrEnd);
            }
            AppendGlyph(out, cell[0]);
        }
        if (penForeground != DefaultForeground || penBackground != DefaultBackground) {
            AppendBytes(out, Sequence::ResetColours);
            penForeground = DefaultForeground;
            penBackground = DefaultBackground;
        }
        if (row < lastRow)
            AppendBytes(out, Sequence::NewLine);
    }
    AppendCursorTo(out, cursorColumn, cursorRow);
}

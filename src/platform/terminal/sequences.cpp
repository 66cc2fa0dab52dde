/*
 * Builds the escape sequences the terminal host sends, each appended to an OutputBytes buffer from
 * a fixed prefix, decimal numbers written by AppendNumber and lowercase hex for palette colours.
 * The length functions count bytes exactly as their matching append functions write them, so a
 * caller can pick the shortest cursor move or run before writing anything; an append function and
 * its length function must change together. The SGR helpers write one colour parameter only, and
 * the caller adds the CSI start, the separators and the final m.
 */
#include "platform/terminal/sequences.h"

namespace {

// Writes exactly `digits` hex digits, most significant first, so bits above digits*4 are dropped;
// value 0x3a with 2 digits gives "3a".
void AppendHex(OutputBytes& out, uint32_t value, int digits)
{
    static constexpr char Hex[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        AppendBytes(out, {&Hex[(value >> shift) & 15], 1});
}

// For example, 5 and "C" give ESC [ 5 C.
void AppendCsiNumber(OutputBytes& out, int number, std::string_view final)
{
    AppendBytes(out, "\x1b[");
    AppendNumber(out, uint32_t(number));
    AppendBytes(out, final);
}

// Counts the decimal digits AppendNumber writes for a non-negative number, at least one; 120 gives
// 3.
int DigitCount(int number)
{
    int count = 1;
    for (; number >= 10; number /= 10)
        ++count;
    return count;
}

}  // namespace

void AppendCursorTo(OutputBytes& out, int column, int row)
{
    AppendBytes(out, "\x1b[");
    // A parameter of 1 is the default, so row 0 and column 0 are left out; the row is still
    // written before a column, since the column is the second parameter. Column 0, row 3 gives
    // ESC[4H; column 4, row 0 gives ESC[1;5H.
    if (row != 0 || column != 0) {
        AppendNumber(out, uint32_t(row + 1));
        if (column != 0) {
            AppendBytes(out, ";");
            AppendNumber(out, uint32_t(column + 1));
        }
    }
    AppendBytes(out, "H");
}

void AppendCursorForward(OutputBytes& out, int columns)
{
    // A step of 1 uses the form without a number, one byte shorter than ESC[1C.
    if (columns == 1)
        AppendBytes(out, "\x1b[C");
    else
        AppendCsiNumber(out, columns, "C");
}

void AppendCursorBack(OutputBytes& out, int columns)
{
    if (columns == 1)
        AppendBytes(out, "\x1b[D");
    else
        AppendCsiNumber(out, columns, "D");
}

void AppendCursorUp(OutputBytes& out, int rows)
{
    if (rows == 1)
        AppendBytes(out, "\x1b[A");
    else
        AppendCsiNumber(out, rows, "A");
}

void AppendCursorDown(OutputBytes& out, int rows)
{
    if (rows == 1)
        AppendBytes(out, "\x1b[B");
    else
        AppendCsiNumber(out, rows, "B");
}

void AppendCursorToColumn(OutputBytes& out, int column)
{
    if (column == 0)
        AppendBytes(out, "\x1b[G");
    else
        AppendCsiNumber(out, column + 1, "G");
}

// ESC, [ and the final byte make 3; column 9 is sent as ESC[10G, which is 5 bytes.
int CursorToColumnLength(int column) { return column == 0 ? 3 : 3 + DigitCount(column + 1); }

int CursorToLength(int column, int row)
{
    // Adds bytes the same way AppendCursorTo writes them: column 4, row 0 gives 3 + 1 + 1 + 1 = 6,
    // the length of ESC[1;5H.
    int length = 3;
    if (row != 0 || column != 0)
        length += DigitCount(row + 1);
    if (column != 0)
        length += 1 + DigitCount(column + 1);
    return length;
}

int CursorStepLength(int count) { return count == 1 ? 3 : 3 + DigitCount(count); }

void AppendScrollRegion(OutputBytes& out, int top, int bottom)
{
    AppendBytes(out, "\x1b[");
    AppendNumber(out, uint32_t(top + 1));
    AppendBytes(out, ";");
    AppendNumber(out, uint32_t(bottom + 1));
    AppendBytes(out, "r");
}

void AppendScrollUp(OutputBytes& out, int rows) { AppendCsiNumber(out, rows, "S"); }

void AppendScrollDown(OutputBytes& out, int rows) { AppendCsiNumber(out, rows, "T"); }

void AppendRepeatGlyph(OutputBytes& out, int times) { AppendCsiNumber(out, times, "b"); }

void AppendEraseCells(OutputBytes& out, int cells) { AppendCsiNumber(out, cells, "X"); }

int RepeatGlyphLength(int times) { return 3 + DigitCount(times); }

int EraseCellsLength(int cells) { return 3 + DigitCount(cells); }

// Slots 0-7 add to 30 or 40, and slots 8-15 add slot less 8 to 90 or 100; foreground slot 12 gives
// 94.
void AppendSgrSlot(OutputBytes& out, uint32_t slot, bool background)
{
    if (slot < 8)
        AppendNumber(out, (background ? SgrBackground : SgrForeground) + slot);
    else
        AppendNumber(out, (background ? SgrBrightBackground : SgrBrightForeground) + slot - 8);
}

void AppendSgrRgb(OutputBytes& out, uint32_t rgb, bool background)
{
    AppendBytes(out, background ? "48;2;" : "38;2;");
    AppendNumber(out, rgb >> 16);
    AppendBytes(out, ";");
    AppendNumber(out, rgb >> 8 & 0xFF);
    AppendBytes(out, ";");
    AppendNumber(out, rgb & 0xFF);
}

void AppendSgrIndexed(OutputBytes& out, uint32_t index, bool background)
{
    AppendBytes(out, background ? "48;5;" : "38;5;");
    AppendNumber(out, index);
}

void AppendPaletteQuery(OutputBytes& out, int slot)
{
    AppendBytes(out, "\x1b]4;");
    AppendNumber(out, uint32_t(slot));
    AppendBytes(out, ";?");
    AppendBytes(out, Sequence::StringTerminator);
}

void AppendPaletteSet(OutputBytes& out, int slot, uint32_t rgb)
{
    AppendBytes(out, "\x1b]4;");
    AppendNumber(out, uint32_t(slot));
    AppendBytes(out, ";rgb:");
    // Each component is two hex digits, so 0x1f80ff is written as rgb:1f/80/ff.
    AppendHex(out, rgb >> 16 & 0xFF, 2);
    AppendBytes(out, "/");
    AppendHex(out, rgb >> 8 & 0xFF, 2);
    AppendBytes(out, "/");
    AppendHex(out, rgb & 0xFF, 2);
    AppendBytes(out, Sequence::StringTerminator);
}

void AppendPaletteSetWide(OutputBytes& out, int slot, const uint16_t component[3])
{
    AppendBytes(out, "\x1b]4;");
    AppendNumber(out, uint32_t(slot));
    AppendBytes(out, ";rgb:");
    for (int i = 0; i < 3; ++i) {
        if (i != 0)
            AppendBytes(out, "/");
        // Four digits each, keeping all 16 bits of the colour as the terminal reported it.
        AppendHex(out, component[i], 4);
    }
    AppendBytes(out, Sequence::StringTerminator);
}

void AppendPaletteReset(OutputBytes& out, int slot)
{
    AppendBytes(out, "\x1b]104;");
    AppendNumber(out, uint32_t(slot));
    AppendBytes(out, Sequence::StringTerminator);
}

void AppendPushKeyboardFlags(OutputBytes& out, uint32_t flags)
{
    AppendBytes(out, "\x1b[>");
    AppendNumber(out, flags);
    AppendBytes(out, "u");
}

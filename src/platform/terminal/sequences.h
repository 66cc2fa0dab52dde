// Every escape sequence the terminal host sends, named once.
//
//   CSI = ESC [   OSC = ESC ]   ST = ESC backslash
//   CSI ? 1049 h/l   alternate screen (with saved cursor)     CSI ? 25 h/l   cursor shown/hidden
//   CSI ? 7 h/l      autowrap                                 CSI ? 2026 h/l synchronized output
//   CSI n ; m H      cursor to row n, column m (1-based)      CSI n C / D    cursor n columns on / back
//   CSI n A / B      cursor n rows up / down                  CR / LF / BS   cursor to column 1 / a row
//                                                                            down / a column back
//   CSI t ; b r      scroll region rows t..b; CSI r resets it  CSI n S / T    scroll up / down
//   CSI n b          repeat the glyph just written n times    CSI n X        erase n cells from the
//                    (REP)                                                   cursor in the pen's background (ECH)
//   CSI ... m        colours: 30-37 90-97 foreground, 40-47 100-107 background, 38;2;r;g;b and
//                    38;5;n (48 for the background), 39 and 49 the terminal's own; 0 resets all
//   OSC 4 ; n ; ? ST  query palette slot n; OSC 4 ; n ; rgb:rr/gg/bb ST sets it; OSC 104 ; n ST resets
//   CSI c            primary device attributes            CSI ? 2026 $ p  is synchronized output known?
//   CSI > c          terminal type (DA2)                  CSI > q         terminal name (XTVERSION)
//   CSI ? u          keyboard protocol flags; CSI > f u pushes flags f, CSI < u pops them
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/terminal/output.h"

namespace Sequence {
inline constexpr std::string_view EnterAlternateScreen = "\x1b[?1049h";
inline constexpr std::string_view LeaveAlternateScreen = "\x1b[?1049l";
inline constexpr std::string_view HideCursor = "\x1b[?25l";
inline constexpr std::string_view ShowCursor = "\x1b[?25h";
inline constexpr std::string_view AutowrapOff = "\x1b[?7l";
inline constexpr std::string_view AutowrapOn = "\x1b[?7h";
inline constexpr std::string_view BeginSynchronized = "\x1b[?2026h";
inline constexpr std::string_view EndSynchronized = "\x1b[?2026l";
inline constexpr std::string_view ResetColours = "\x1b[0m";
inline constexpr std::string_view ClearScreen = "\x1b[2J";
inline constexpr std::string_view CursorHome = "\x1b[H";
inline constexpr std::string_view ResetScrollRegion = "\x1b[r";
inline constexpr std::string_view QueryDeviceAttributes = "\x1b[c";
inline constexpr std::string_view QueryTerminalType = "\x1b[>c";
inline constexpr std::string_view QueryTerminalName = "\x1b[>q";
// Changes nothing (the cursor is hidden already); a terminal that holds back the repaint of a
// palette change until a byte outside an OSC arrives (xterm) shows the change with it.
inline constexpr std::string_view Repaint = HideCursor;
inline constexpr std::string_view SgrStart = "\x1b[";
inline constexpr std::string_view SgrSeparator = ";";
inline constexpr std::string_view SgrEnd = "m";
inline constexpr std::string_view QuerySynchronizedOutput = "\x1b[?2026$p";
inline constexpr std::string_view QueryKeyboardFlags = "\x1b[?u";
inline constexpr std::string_view PopKeyboardFlags = "\x1b[<u";
inline constexpr std::string_view StringTerminator = "\x1b\\";
inline constexpr std::string_view NewLine = "\r\n";
inline constexpr std::string_view CarriageReturn = "\r";
// Output is raw (no newline translation), and the page's rows end above the last one.
inline constexpr std::string_view LineFeed = "\n";
inline constexpr std::string_view Backspace = "\b";
}  // namespace Sequence

// SGR colour parameters.
inline constexpr uint32_t SgrDefaultForeground = 39;
inline constexpr uint32_t SgrDefaultBackground = 49;
inline constexpr uint32_t SgrForeground = 30;  // + slot 0-7
inline constexpr uint32_t SgrBackground = 40;
inline constexpr uint32_t SgrBrightForeground = 90;  // + slot 8-15 less 8
inline constexpr uint32_t SgrBrightBackground = 100;

// Keyboard protocol flags the host asks for: disambiguated keys, press/repeat/release events,
// and every key (Enter, Esc, text keys too) as an escape code, so that each one reports release.
inline constexpr uint32_t KeyboardFlagsWanted = 1 | 2 | 8;

void AppendCursorTo(OutputBytes& out, int column, int row);  // 0-based
void AppendCursorForward(OutputBytes& out, int columns);
void AppendCursorBack(OutputBytes& out, int columns);
void AppendCursorUp(OutputBytes& out, int rows);
void AppendCursorDown(OutputBytes& out, int rows);
void AppendCursorToColumn(OutputBytes& out, int column);  // 0-based, on the cursor's row
// Their lengths in bytes, for choosing the shortest move: to a cell, and n cells or rows on.
int CursorToLength(int column, int row);
int CursorStepLength(int count);
int CursorToColumnLength(int column);
void AppendScrollRegion(OutputBytes& out, int top, int bottom);  // 0-based rows, inclusive
void AppendScrollUp(OutputBytes& out, int rows);
void AppendScrollDown(OutputBytes& out, int rows);
void AppendRepeatGlyph(OutputBytes& out, int times);
void AppendEraseCells(OutputBytes& out, int cells);  // the cursor stays where it is
// Their lengths in bytes, for choosing the shorter way to draw a run.
int RepeatGlyphLength(int times);
int EraseCellsLength(int cells);
// One colour parameter of an SGR sequence: an ANSI palette slot 0-15, a 24-bit 0xRRGGBB colour,
// or an index of the 256-colour set.
void AppendSgrSlot(OutputBytes& out, uint32_t slot, bool background);
void AppendSgrRgb(OutputBytes& out, uint32_t rgb, bool background);
void AppendSgrIndexed(OutputBytes& out, uint32_t index, bool background);
void AppendPaletteQuery(OutputBytes& out, int slot);
void AppendPaletteSet(OutputBytes& out, int slot, uint32_t rgb);
// Sets a slot to a colour as the terminal reported it, 16 bits a component.
void AppendPaletteSetWide(OutputBytes& out, int slot, const uint16_t component[3]);
void AppendPaletteReset(OutputBytes& out, int slot);
void AppendPushKeyboardFlags(OutputBytes& out, uint32_t flags);

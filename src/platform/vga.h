// The VGA's text display rules, once for every host and tool that shows a page: how an attribute
// splits into colours, when blinking cells and the cursor show, how the DAC's 6-bit components
// look on screen, which glyphs draw nothing, and how the VGA's colour order maps to ANSI's.
//
//   attribute   bits 0-3 foreground (text colour 0-15), bits 4-6 background (0-7), bit 7 blink
//               (the attribute controller's default blink mode, not bright backgrounds)
//   blink       phase from the frame counter: 16 frames with the foreground, 16 background only
//   cursor      phase from the frame counter: 8 frames shown, 8 hidden
//   DAC         6-bit components; the screen shows (v << 2) | (v >> 4), so 63 is full 255
//   blank       00h, 20h and FFh have no pixel in the font: only the background shows
//   colours     the VGA counts blue, green, red (bit 0 blue); ANSI counts red, green, blue
#pragma once

#include <cstdint>

#include "platform/pc.h"

inline constexpr uint8_t AttributeBlinkBit = 0x80;
inline constexpr int BlinkPhaseFrames = 16;
inline constexpr int CursorPhaseFrames = 8;

// The text colour (0-15) of the attribute's foreground and background.
constexpr int ForegroundColour(uint8_t attribute) { return attribute & 0x0F; }
constexpr int BackgroundColour(uint8_t attribute) { return attribute >> 4 & 0x07; }
constexpr bool AttributeBlinks(uint8_t attribute) { return (attribute & AttributeBlinkBit) != 0; }

// The colour the glyph's pixels show: a blinking cell in its off phase shows its background only.
constexpr int ShownForegroundColour(uint8_t attribute, bool blinkVisible)
{
    return AttributeBlinks(attribute) && !blinkVisible ? BackgroundColour(attribute) : ForegroundColour(attribute);
}

constexpr bool BlinkVisible(uint64_t frame) { return frame / BlinkPhaseFrames % 2 == 0; }
constexpr bool CursorVisible(uint64_t frame) { return frame / CursorPhaseFrames % 2 == 0; }
// The first frame after frame at which the blink (or the cursor) turns.
constexpr uint64_t BlinkTurnAfter(uint64_t frame) { return (frame / BlinkPhaseFrames + 1) * BlinkPhaseFrames; }
constexpr uint64_t CursorTurnAfter(uint64_t frame) { return (frame / CursorPhaseFrames + 1) * CursorPhaseFrames; }

// A 6-bit DAC component as the screen shows it, 0-255 (bits above the sixth are ignored).
constexpr uint8_t DacLevel(uint8_t component)
{
    const int level = component & 0x3F;
    return uint8_t(level << 2 | level >> 4);
}

// A DAC entry as the screen shows it, 0x00RRGGBB.
constexpr uint32_t DacRgb(const DacEntry& entry)
{
    return uint32_t(DacLevel(entry.Red)) << 16 | uint32_t(DacLevel(entry.Green)) << 8 | DacLevel(entry.Blue);
}

// Characters whose glyph has no pixel set: the cell shows its background colour only.
constexpr bool IsBlankGlyph(uint8_t character) { return character == 0x00 || character == 0x20 || character == 0xFF; }

// ANSI colour n (black, red, green, yellow, blue, magenta, cyan, white) as a VGA colour, and back;
// the two orders swap red and blue, so the map is its own inverse.
inline constexpr uint8_t VgaColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The ANSI palette slot (0-15) that shows VGA text colour c: the bright half keeps its place.
constexpr uint8_t AnsiSlotOfTextColour(int colour) { return uint8_t((colour & 8) | VgaColourOfAnsi[colour & 7]); }

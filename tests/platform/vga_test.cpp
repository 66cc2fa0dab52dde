// The VGA's text display rules every drawer shares: all 256 attributes in both blink phases, the
// phase edges, the DAC's levels, the blank glyphs and the colour orders.
#include <gtest/gtest.h>

#include "platform/vga.h"

namespace {

// An attribute read the way the VGA's documentation spells it: the low nibble is the foreground,
// the three bits above it the background, the top bit blink.
struct Split {
    int Foreground;
    int Background;
    bool Blinks;
};

Split Documented(int attribute) { return {attribute % 16, attribute / 16 % 8, attribute >= 128}; }

TEST(VgaText, EveryAttributeSplitsIntoForegroundBackgroundAndBlink)
{
    for (int attribute = 0; attribute < 256; ++attribute) {
        SCOPED_TRACE(attribute);
        const Split split = Documented(attribute);
        const auto a = uint8_t(attribute);
        EXPECT_EQ(ForegroundColour(a), split.Foreground);
        EXPECT_EQ(BackgroundColour(a), split.Background);
        EXPECT_EQ(AttributeBlinks(a), split.Blinks);
        EXPECT_EQ(ShownForegroundColour(a, true), split.Foreground);
        EXPECT_EQ(ShownForegroundColour(a, false), split.Blinks ? split.Background : split.Foreground);
    }
}

TEST(VgaText, KnownAttributes)
{
    struct Case {
        uint8_t Attribute;
        int Foreground;
        int Background;
        int OffPhaseForeground;
    };
    const Case cases[] = {
        {0x07, 7, 0, 7},    // light grey on black
        {0x1E, 14, 1, 14},  // yellow on blue
        {0x9E, 14, 1, 1},   // the same, blinking: blue only in the off phase
        {0xF0, 0, 7, 7},    // black on light grey, blinking: never a bright background
        {0x8F, 15, 0, 0},  {0x70, 0, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Attribute));
        EXPECT_EQ(ShownForegroundColour(c.Attribute, true), c.Foreground);
        EXPECT_EQ(BackgroundColour(c.Attribute), c.Background);
        EXPECT_EQ(ShownForegroundColour(c.Attribute, false), c.OffPhaseForeground);
    }
}

TEST(VgaText, BlinkAndCursorPhasesTurnAtTheirEdges)
{
    struct Case {
        uint64_t Frame;
        bool Blink;
        bool Cursor;
        uint64_t NextBlink;
        uint64_t NextCursor;
    };
    const Case cases[] = {
        {0, true, true, 16, 8},     {7, true, true, 16, 8},
        {8, true, false, 16, 16},   {15, true, false, 16, 16},
        {16, false, true, 32, 24},  {23, false, true, 32, 24},
        {24, false, false, 32, 32}, {31, false, false, 32, 32},
        {32, true, true, 48, 40},   {1'000'000'015, true, false, 1'000'000'016, 1'000'000'016},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Frame);
        EXPECT_EQ(BlinkVisible(c.Frame), c.Blink);
        EXPECT_EQ(CursorVisible(c.Frame), c.Cursor);
        EXPECT_EQ(BlinkTurnAfter(c.Frame), c.NextBlink);
        EXPECT_EQ(CursorTurnAfter(c.Frame), c.NextCursor);
    }
}

TEST(VgaText, DacLevelsSpanZeroToFullAndIgnoreTheTopBits)
{
    const std::pair<uint8_t, uint8_t> known[] = {{0, 0},    {1, 4},    {15, 60},  {16, 65}, {21, 85},
                                                 {32, 130}, {42, 170}, {62, 251}, {63, 255}};
    for (auto [component, level] : known)
        EXPECT_EQ(DacLevel(component), level) << int(component);
    for (int component = 1; component < 64; ++component) {
        EXPECT_GT(DacLevel(uint8_t(component)), DacLevel(uint8_t(component - 1)));
        EXPECT_EQ(DacLevel(uint8_t(component | 0xC0)), DacLevel(uint8_t(component)));
    }
    EXPECT_EQ(DacRgb({42, 21, 0}), 0xAA5500u);
    EXPECT_EQ(DacRgb({63, 63, 63}), 0xFFFFFFu);
}

TEST(VgaText, OnlyNulSpaceAndFFAreBlank)
{
    for (int character = 0; character < 256; ++character)
        EXPECT_EQ(IsBlankGlyph(uint8_t(character)), character == 0x00 || character == 0x20 || character == 0xFF)
            << character;
}

TEST(VgaText, AnsiOrderSwapsRedAndBlue)
{
    // Text colour (VGA order) -> ANSI palette slot.
    constexpr uint8_t slots[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(AnsiSlotOfTextColour(colour), slots[colour]) << colour;
    for (int ansi = 0; ansi < 8; ++ansi)
        EXPECT_EQ(VgaColourOfAnsi[VgaColourOfAnsi[ansi]], ansi);
    EXPECT_EQ(VgaColourOfAnsi[1], 4);  // ANSI red is the VGA's colour 4
    EXPECT_EQ(VgaColourOfAnsi[4], 1);  // ANSI blue its colour 1
}

}  // namespace

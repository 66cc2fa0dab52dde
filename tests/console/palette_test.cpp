/*
 * Checks the palette fades on the headless platform. Each test starts from a reset headless state
 * and a freshly initialised console, then runs FadeOut or FadeIn on Dac and SavedPalette and
 * checks the frame count and the entries left. The callback given to headless::At for frame 2 is
 * expected to see the DAC after exactly one fade step.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/headless/headless.h"

namespace {

class Palette : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes first so that frame counts start at zero; the counts of 64 and 128 below
        // depend on it.
        headless::Reset();
        InitConsole();
    }
};

bool Equal(const DacEntry& a, const DacEntry& b) { return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue; }

TEST_F(Palette, FadeOutTakes64FramesAndLeavesEntryZero)
{
    // Entry 0 gets a colour so that the test shows FadeOut leaves it alone while every other entry
    // reaches black.
    Dac[0] = {10, 20, 30};
    SavePalette();
    FadeOut();
    EXPECT_EQ(headless::FrameCount(), 64u);
    EXPECT_TRUE(Equal(Dac[0], {10, 20, 30}));
    for (int entry = 1; entry < 256; ++entry)
        ASSERT_TRUE(Equal(Dac[entry], {0, 0, 0})) << entry;
    FadeOut();  // already black: still 64 frames
    EXPECT_EQ(headless::FrameCount(), 128u);
}

TEST_F(Palette, OneStepMovesEachComponentByOne)
{
    // From {63, 10, 0} one step gives {62, 9, 0}: each nonzero component drops by one and zero
    // stays at zero.
    Dac[9] = {63, 10, 0};
    DacEntry afterOneStep{};
    headless::At(2, [&] { afterOneStep = Dac[9]; });
    FadeOut();
    EXPECT_TRUE(Equal(afterOneStep, {62, 9, 0}));

    // The frame-2 hook is registered again after the reset; with only saved entry 9 not black, one
    // FadeIn step raises {0, 0, 0} to {1, 0, 1}.
    headless::Reset();
    for (auto& entry : SavedPalette)
        entry = {0, 0, 0};
    SavedPalette[9] = {42, 0, 21};
    for (auto& entry : Dac)
        entry = {0, 0, 0};
    headless::At(2, [&] { afterOneStep = Dac[9]; });
    FadeIn();
    EXPECT_TRUE(Equal(afterOneStep, {1, 0, 1}));
    EXPECT_TRUE(Equal(Dac[9], {42, 0, 21}));
}

TEST_F(Palette, FadeInRisesToTheSavedPaletteAndNeverLowers)
{
    SavePalette();
    FadeOut();
    Dac[1] = {50, 0, 0};  // red above its saved 0, blue below its saved 42
    FadeIn();
    EXPECT_EQ(headless::FrameCount(), 128u);
    EXPECT_TRUE(Equal(Dac[1], {50, 0, 42}));
    for (int entry = 2; entry < 256; ++entry)
        ASSERT_TRUE(Equal(Dac[entry], SavedPalette[entry])) << entry;
}

TEST_F(Palette, FadeInRaisesEntryZeroToo)
{
    SavedPalette[0] = {5, 10, 63};  // colour 0 was not black at start-up
    Dac[0] = {0, 0, 0};
    FadeIn();
    EXPECT_TRUE(Equal(Dac[0], {5, 10, 63}));
}

TEST_F(Palette, FadeInAfterATextModeResetMovesFromTheStandardColours)
{
    SavedPalette[7] = {20, 20, 20};
    // ResetTextMode loads the standard colours, so entry 7 starts at {42, 42, 42}, above the saved
    // {20, 20, 20}.
    ResetTextMode();
    FadeIn();
    EXPECT_TRUE(Equal(Dac[7], {42, 42, 42}));  // above the saved value: kept
}

}  // namespace

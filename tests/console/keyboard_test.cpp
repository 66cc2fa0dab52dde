/*
 * Checks the console's keyboard, cursor, frame-wait and typematic calls against the headless host.
 * headless::PressNow and ReleaseNow deliver a key event at once, Tap delivers one after a number
 * of frames, and RequestEnd asks for an outside end. SetUp resets the host and then the console,
 * so no test sees type-ahead or cursor state left by another.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/headless/headless.h"
#include "runtime/runtime.h"

namespace {

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Reset();
        InitConsole();
    }
};

// An extended key reads as two bytes: 0 first, then its set-1 code (48h for Up). An ordinary key
// such as Enter reads as one byte, its character code 13.
TEST_F(Keyboard, ExtendedKeyGivesZeroThenItsCode)
{
    headless::PressNow(headless::Up);
    EXPECT_EQ(ReadKeyByte(), 0);
    EXPECT_EQ(ReadKeyByte(), 0x48);
    headless::PressNow(headless::Enter);
    EXPECT_EQ(ReadKeyByte(), 13);
}

// The key is scripted 40 frames ahead, so ReadKeyByte spends exactly those 40 frames waiting. With
// the script used up, a further wait throws ScriptExhausted instead of blocking.
TEST_F(Keyboard, ReadKeyByteWaitsForTheNextScriptedKey)
{
    headless::Tap(40, headless::LetterA);
    EXPECT_EQ(ReadKeyByte(), 'a');
    EXPECT_EQ(headless::FrameCount(), 40u);
    EXPECT_THROW(ReadKeyByte(), headless::ScriptExhausted);
}

// LastScanCode reports the controller's last byte and leaves the type-ahead alone. A release reads
// as make code + 80h: Down 50h becomes D0h, and Esc 01h becomes 81h.
TEST_F(Keyboard, LastScanCodeFollowsKeyEventsWithoutConsuming)
{
    headless::PressNow(headless::Down);
    EXPECT_EQ(LastScanCode(), 0x50);
    EXPECT_EQ(LastScanCode(), 0x50);
    EXPECT_EQ(TypeAheadCount(), 1);
    headless::ReleaseNow(headless::Down);
    EXPECT_EQ(LastScanCode(), 0xD0);
    headless::PressNow(headless::Esc);
    headless::ReleaseNow(headless::Esc);
    EXPECT_EQ(LastScanCode(), 0x81);
}

// Flushing empties the type-ahead but not the last scan code, which stays at LetterA's 1Eh.
TEST_F(Keyboard, FlushKeysDropsPendingKeystrokesOnly)
{
    FlushKeys();  // empty: nothing changes
    EXPECT_TRUE(TypeAheadEmpty());
    headless::PressNow(headless::Enter);
    headless::PressNow(headless::LetterA);
    FlushKeys();
    EXPECT_TRUE(TypeAheadEmpty());
    EXPECT_EQ(LastScanCode(), 0x1E);
    headless::Tap(5, headless::Esc);
    EXPECT_EQ(ReadKeyByte(), 27);
}

TEST_F(Keyboard, TypeAheadHoldsFifteenKeystrokes)
{
    // Twenty presses against a fifteen-keystroke buffer; the five extra are expected to be
    // dropped, not to wrap.
    for (int i = 0; i < 20; ++i)
        headless::PressNow(headless::Digit1);
    EXPECT_EQ(TypeAheadCount(), TypeAheadCapacity);
}

TEST_F(Keyboard, WaitRetraceReturnsOncePerFrame)
{
    WaitRetrace();
    WaitRetrace();
    EXPECT_EQ(headless::FrameCount(), 2u);
}

TEST_F(Keyboard, CursorShapes)
{
    HideCursor();
    EXPECT_EQ(CursorShape, 0xFFFF);
    ShowCursor();
    EXPECT_EQ(CursorShape, 0x0607);
}

TEST_F(Keyboard, ResetTextModeMakesAFadedPageVisible)
{
    // All palette entries are blacked out first, so the checks below can only pass if the reset
    // reloads the palette.
    for (auto& entry : Dac)
        entry = {0, 0, 0};
    HideCursor();
    VideoMemory[0] = 'x';
    ResetTextMode();
    EXPECT_EQ(Dac[7].Red, 42);
    EXPECT_EQ(Dac[63].Blue, 63);
    EXPECT_EQ(VideoMemory[0], ' ');
    EXPECT_EQ(CursorShape, 0x0607);
    EXPECT_EQ(CursorCol(), 1);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(headless::TextModeResets(), 1);
}

TEST_F(Keyboard, TypematicIsSavedSetFastAndRestored)
{
    const TypematicSetting original = Typematic;
    SaveTypematic();
    SetFastTypematic();
    EXPECT_EQ(Typematic.Delay, 5);
    EXPECT_EQ(Typematic.Rate, 2);
    RestoreTypematic();
    EXPECT_EQ(Typematic.Delay, original.Delay);
    EXPECT_EQ(Typematic.Rate, original.Rate);
}

// Both waits end the run with exit code 255 and print nothing. The frame wait stops after exactly
// the three frames requested.
TEST_F(Keyboard, AnOutsideRequestEndsAKeyWaitAndAFrameWait)
{
    headless::RequestEnd(12);
    EXPECT_EQ(RunProgram([] { ReadKeyByte(); }), 255);
    EXPECT_EQ(headless::StandardOutput(), "");

    headless::Reset();
    headless::RequestEnd(3);
    EXPECT_EQ(RunProgram([] {
                  for (;;)
                      WaitRetrace();
              }),
              255);
    EXPECT_EQ(headless::FrameCount(), 3u);
}

}  // namespace

// The rule for sleeping in a retrace wait: only a program that polls an unchanged port with no key
// down and leaves page and DAC alone may sleep, until input or the next turn of the blink or cursor.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/idlewait.h"

namespace {

// Checks when a retrace wait may sleep, and the per-frame summary that decision reads.
// SleepUntilFrame takes a FrameActivity and the frame the wait would end on, and returns either
// UntilInput or the frame to sleep until; returning that same frame means no sleep.
// TakeFrameActivity builds the summary by comparing page, DAC and port with a snapshot from the
// previous call, and it clears the port-read flag. Polling is the quiet baseline that every case
// below changes: the port was read, nothing changed, and no blink or cursor is shown.
constexpr FrameActivity Polling{true, 0xD0, false, false, false, false, false};

TEST(IdleWait, OnlyAnUnchangedPollingFrameSleeps)
{
    struct Case {
        const char* Name;
        FrameActivity Frame;
        int64_t Next;
        int64_t Until;
    };
    // Copies Polling and applies the given change to the copy, so each case differs from a polling
    // frame only in the fields its lambda sets.
    auto with = [](auto change) {
        FrameActivity frame = Polling;
        change(frame);
        return frame;
    };
    // A sleep is refused, and Until equals Next, whenever the port was not read, a key byte is in
    // the port or anything changed. Blinking cells allow a sleep only until the next multiple of
    // 16: 100 gives 112, 113 gives 128, and 112 stays at 112. A cursor wakes at the next multiple
    // of 8 (100 gives 104). With both shown, the earlier turn wins: 105 gives 112.
    const Case cases[] = {
        {"polling, nothing on the page turns", Polling, 100, UntilInput},
        {"nothing in the port yet", with([](auto& f) { f.PortByte = 0; }), 100, UntilInput},
        {"the port not read: a fade or a pause", with([](auto& f) { f.PortRead = false; }), 100, 100},
        {"a key down", with([](auto& f) { f.PortByte = 0x50; }), 100, 100},
        {"a key the program ignores, down", with([](auto& f) { f.PortByte = 0x1E; }), 100, 100},
        {"a new byte in the port (a release)", with([](auto& f) { f.PortChanged = true; }), 100, 100},
        {"the page changed", with([](auto& f) { f.PageChanged = true; }), 100, 100},
        {"the DAC changed", with([](auto& f) { f.DacChanged = true; }), 100, 100},
        {"blinking cell: until the blink turns", with([](auto& f) { f.PageBlinks = true; }), 100, 112},
        {"blinking cell, the wait ends on a turn", with([](auto& f) { f.PageBlinks = true; }), 112, 112},
        {"blinking cell, just after a turn", with([](auto& f) { f.PageBlinks = true; }), 113, 128},
        {"cursor: until it turns", with([](auto& f) { f.CursorShown = true; }), 100, 104},
        {"cursor and blink: the earlier turn", with([](auto& f) { f.CursorShown = f.PageBlinks = true; }), 105, 112},
        {"cursor and blink, both turn at once", with([](auto& f) { f.CursorShown = f.PageBlinks = true; }), 127, 128},
        {"a changed page with a cursor", with([](auto& f) { f.CursorShown = f.PageChanged = true; }), 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SleepUntilFrame(c.Frame, c.Next), c.Until);
    }
}

TEST(IdleWait, ActivityComparesWithTheLastWaitAndClearsTheReadFlag)
{
    PowerOnPcState();
    static FrameSnapshot snapshot{};
    // Nothing has read the port since power-on, so PortRead is false. The page and DAC differ from
    // the empty snapshot, and this call stores them, so the next call compares against them.
    FrameActivity first = TakeFrameActivity(snapshot, false);
    EXPECT_FALSE(first.PortRead);
    EXPECT_TRUE(first.PageChanged) << "the page against an empty snapshot";
    EXPECT_TRUE(first.DacChanged);

    // The read sets the flag that the next TakeFrameActivity reports and then clears.
    EXPECT_EQ(ReadKeyboardPort(), 0);
    FrameActivity polled = TakeFrameActivity(snapshot, false);
    EXPECT_TRUE(polled.PortRead);
    EXPECT_FALSE(polled.PortChanged);
    EXPECT_FALSE(polled.PageChanged);
    EXPECT_FALSE(polled.DacChanged);
    EXPECT_EQ(SleepUntilFrame(polled, 7), UntilInput);
    EXPECT_FALSE(TakeFrameActivity(snapshot, false).PortRead) << "each frame reads again";

    // Changes the port, the page and the DAC together. The top bit of the stored byte marks a
    // blinking cell, and the true argument below reports the cursor as shown.
    KeyboardEvent(0xC8);
    VideoMemory[PageBytes - 1] = 0x87;  // a blinking cell in the last place
    Dac[63].Red = 1;
    ReadKeyboardPort();
    FrameActivity moved = TakeFrameActivity(snapshot, true);
    EXPECT_TRUE(moved.PortChanged);
    EXPECT_EQ(moved.PortByte, 0xC8);
    EXPECT_TRUE(moved.PageChanged);
    EXPECT_TRUE(moved.DacChanged);
    EXPECT_TRUE(moved.PageBlinks);
    EXPECT_TRUE(moved.CursorShown);
    // Reads the port again so the frame counts as polling. Port, page and DAC now match the
    // snapshot and the cursor argument is false, so only the blink limits the sleep: frame 20
    // sleeps until 32.
    ReadKeyboardPort();
    EXPECT_EQ(SleepUntilFrame(TakeFrameActivity(snapshot, false), 20), 32) << "settled, the blink's turn";
}

}  // namespace

// The 70.086 Hz frame clock: exact frame starts, the frame at a time, and retrace waits that skip
// the retraces a stall missed.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frameclock.h"

namespace {

constexpr int64_t Ms = 1'000'000;

TEST(FrameClock, FramesStartAtTheFirstNanosecondOfTheirTick)
{
    struct Case {
        int64_t Frame;
        int64_t StartNs;
    };
    const Case cases[] = {
        {0, 0},
        {1, 14'268'185},  // 14,268,184.8 ns
        {5, 71'340'925},
        {16, 228'290'957},
        {70'085, 999'985'731'816},
        {70'086, 1'000'000'000'000},  // 70,086 frames are exactly 1000 seconds
        {70'087, 1'000'014'268'185},
        {70'086 * 3600, 3'600'000'000'000'000},  // an hour of 1000 seconds: no overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Frame);
        EXPECT_EQ(FrameStartNs(c.Frame), c.StartNs);
        EXPECT_EQ(FrameAtNs(c.StartNs), c.Frame);
        if (c.Frame > 0) {
            EXPECT_EQ(FrameAtNs(c.StartNs - 1), c.Frame - 1);
        }
    }
}

TEST(FrameClock, FrameAtAndFrameStartAgreeEverywhere)
{
    for (int64_t frame = 0; frame < 200'000; frame += 7) {
        const int64_t start = FrameStartNs(frame);
        ASSERT_EQ(FrameAtNs(start), frame);
        ASSERT_EQ(FrameAtNs(FrameStartNs(frame + 1) - 1), frame);
    }
}

// A program that draws for workNs after each wait, with one long stall: every wait must end at the
// first retrace after it began, so after the stall the frames go on at their pace, the missed
// retraces skipped (never several waits that return at once to catch up).
TEST(FrameClock, RetraceWaitsAfterAStallSkipTheMissedRetraces)
{
    FrameClock clock{5 * Ms, 0};
    int64_t now = clock.StartNs;
    std::vector<int64_t> frames;
    for (int wait = 0; wait < 12; ++wait) {
        const int64_t begun = now;
        const int64_t until = WaitRetraceUntil(clock, begun);
        SCOPED_TRACE(wait);
        ASSERT_GT(until, begun) << "a retrace wait returned without waiting";
        ASSERT_LE(until - begun, FrameStartNs(1)) << "a retrace wait slept past the next retrace";
        EXPECT_EQ(clock.Frame, FrameAtNs(begun - clock.StartNs) + 1);
        frames.push_back(clock.Frame);
        now = until + (wait == 5 ? 57 * Ms : 2 * Ms);
    }
    const std::vector<int64_t> expected = {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(frames, expected);
}

TEST(FrameClock, AWaitBegunDuringARetraceEndsAtTheNextOne)
{
    FrameClock clock{0, 0};
    EXPECT_EQ(WaitRetraceUntil(clock, FrameStartNs(3)), FrameStartNs(4));
    EXPECT_EQ(clock.Frame, 4);
    EXPECT_EQ(WaitRetraceUntil(clock, FrameStartNs(4) + 1), FrameStartNs(5));
}

}  // namespace

// When held, tapped and released keys reach the keyboard port, frame by frame, as the viewer
// reads it: once after each frame's wait.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frameclock.h"
#include "platform/terminal/keytiming.h"

namespace {

constexpr int64_t Ms = 1'000'000;
constexpr uint8_t DownMake = 0x50;
constexpr uint8_t DownBreak = 0xD0;

struct Arrival {
    int64_t TimeNs;
    KeyAction Action;
};

// The port as the program reads it after each of frameCount frames (frame k ends at FrameStartNs(k)).
std::vector<uint8_t> PortByFrame(bool reportsRelease, const std::vector<Arrival>& arrivals, int frameCount)
{
    KeyTiming timing;
    ResetKeyTiming(timing, reportsRelease);
    uint8_t port = 0;
    std::vector<uint8_t> reads;
    size_t next = 0;
    for (int frame = 1; frame <= frameCount; ++frame) {
        int64_t end = FrameStartNs(frame);
        if (uint8_t code = TimeFrame(timing, FrameStartNs(frame - 1)); code != 0)
            port = code;
        for (; next < arrivals.size() && arrivals[next].TimeNs <= end; ++next) {
            InputEvent key{};
            key.Kind = InputKind::Key;
            key.Action = arrivals[next].Action;
            key.MakeCode = DownMake;
            if (uint8_t code = TimeKeyEvent(timing, key, arrivals[next].TimeNs); code != 0)
                port = code;
        }
        reads.push_back(port);
    }
    return reads;
}

int CountSteps(const std::vector<uint8_t>& reads)
{
    int steps = 0;
    for (uint8_t read : reads)
        steps += read == DownMake ? 1 : 0;
    return steps;
}

// A terminal's own repeat: a press, then after its delay one repeat every interval until releasedAt.
std::vector<Arrival> HeldWithRepeat(int64_t delay, int64_t interval, int64_t releasedAt, KeyAction repeat)
{
    std::vector<Arrival> arrivals{{0, KeyAction::Press}};
    for (int64_t t = delay; t <= releasedAt; t += interval)
        arrivals.push_back({t, repeat});
    return arrivals;
}

int FirstFrameAfter(int64_t timeNs) { return int(FrameAtNs(timeNs)) + 1; }

TEST(KeyTimingWithoutReleases, ATapStepsOnce)
{
    EXPECT_EQ(CountSteps(PortByFrame(false, {{100 * Ms, KeyAction::Press}}, 100)), 1);
}

TEST(KeyTimingWithoutReleases, TwoTapsStepTwice)
{
    EXPECT_EQ(CountSteps(PortByFrame(false, {{100 * Ms, KeyAction::Press}, {400 * Ms, KeyAction::Press}}, 100)), 2);
}

TEST(KeyTimingWithoutReleases, AHeldKeyStepsEveryFrameOnceRepeatStartsAndStopsSoonAfterRelease)
{
    for (int64_t interval : {25 * Ms, 33 * Ms, 40 * Ms, 50 * Ms}) {
        int64_t lastRepeat = 2000 * Ms;
        std::vector<uint8_t> reads =
            PortByFrame(false, HeldWithRepeat(500 * Ms, interval, lastRepeat, KeyAction::Press), 250);
        // From the second repeat on, every frame reads the make code.
        int from = FirstFrameAfter(500 * Ms + interval);
        int until = FirstFrameAfter(lastRepeat - interval);
        for (int frame = from; frame <= until; ++frame)
            ASSERT_EQ(reads[size_t(frame - 1)], DownMake) << "interval " << interval / Ms << " ms, frame " << frame;
        // After the last repeat the scroll stops within 0.1 s.
        int last = 0;
        for (int frame = 1; frame <= int(reads.size()); ++frame)
            if (reads[size_t(frame - 1)] == DownMake)
                last = frame;
        EXPECT_LE(FrameStartNs(last) - lastRepeat, 100 * Ms) << "interval " << interval / Ms << " ms";
        EXPECT_EQ(reads.back(), DownBreak);
    }
}

TEST(KeyTimingWithoutReleases, AKeyTypedInAMenuIsGoneByTheNextWait)
{
    KeyTiming timing;
    ResetKeyTiming(timing, false);
    InputEvent enter{};
    enter.Kind = InputKind::Key;
    enter.MakeCode = 0x1C;
    EXPECT_EQ(TimeKeyEvent(timing, enter, 0), 0x1C);
    // The menu takes the keystroke and fades out: the first wait after it releases the key.
    EXPECT_EQ(TimeFrame(timing, 1 * Ms), 0x9C);
    EXPECT_EQ(TimeFrame(timing, 20 * Ms), 0);
}

TEST(KeyTimingWithReleases, TheMakeCodeStandsUntilRelease)
{
    std::vector<uint8_t> reads = PortByFrame(true, {{0, KeyAction::Press}, {700 * Ms, KeyAction::Release}}, 100);
    for (int frame = 1; frame <= 100; ++frame)
        EXPECT_EQ(reads[size_t(frame - 1)], frame < FirstFrameAfter(700 * Ms) ? DownMake : DownBreak) << frame;
}

TEST(KeyTimingWithReleases, RepeatsKeepTheKeyDown)
{
    std::vector<Arrival> arrivals = HeldWithRepeat(500 * Ms, 33 * Ms, 1000 * Ms, KeyAction::Repeat);
    arrivals.push_back({1010 * Ms, KeyAction::Release});
    std::vector<uint8_t> reads = PortByFrame(true, arrivals, 100);
    EXPECT_EQ(CountSteps(reads), FirstFrameAfter(1010 * Ms) - 1);
}

TEST(KeyTimingWithReleases, APressAndReleaseWithinOneFrameStillStepsOnce)
{
    std::vector<uint8_t> reads = PortByFrame(true, {{101 * Ms, KeyAction::Press}, {103 * Ms, KeyAction::Release}}, 30);
    EXPECT_EQ(CountSteps(reads), 1);
    EXPECT_EQ(reads.back(), DownBreak);
}

}  // namespace

namespace {

TEST(KeyTimingWithReleases, AKeyStandingWhenTheTerminalIsGivenBackIsLetGo)
{
    KeyTiming timing;
    ResetKeyTiming(timing, true);
    InputEvent down{};
    down.Kind = InputKind::Key;
    down.MakeCode = DownMake;
    EXPECT_EQ(TimeKeyEvent(timing, down, 0), DownMake);
    EXPECT_EQ(ReleaseStandingKey(timing), DownBreak);
    EXPECT_EQ(ReleaseStandingKey(timing), 0);
    EXPECT_EQ(TimeFrame(timing, 100 * Ms), 0);
}

}  // namespace

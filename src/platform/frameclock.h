// The VGA's frame clock in text mode 3, for every host that paces frames: a 28.322 MHz dot clock,
// 900 dots a line and 449 lines a frame give 70.086 frames a second. Times are nanoseconds since
// the clock started; the arithmetic is integer only and exact for 290 years of frames.
#pragma once

#include <cstdint>

inline constexpr int64_t FramesPerThousandSeconds = 70086;
inline constexpr int64_t NanosecondsPerThousandSeconds = 1'000'000'000'000;

// When frame n starts: the first nanosecond at or after n / 70.086 seconds.
constexpr int64_t FrameStartNs(int64_t frame)
{
    const int64_t whole = frame / FramesPerThousandSeconds;
    const int64_t part = frame % FramesPerThousandSeconds * NanosecondsPerThousandSeconds;
    return whole * NanosecondsPerThousandSeconds + (part + FramesPerThousandSeconds - 1) / FramesPerThousandSeconds;
}

// The frame under way at elapsedNs: FrameStartNs(k) <= elapsedNs < FrameStartNs(k + 1).
constexpr int64_t FrameAtNs(int64_t elapsedNs)
{
    const int64_t whole = elapsedNs / NanosecondsPerThousandSeconds;
    const int64_t part = elapsedNs % NanosecondsPerThousandSeconds * FramesPerThousandSeconds;
    return whole * FramesPerThousandSeconds + part / NanosecondsPerThousandSeconds;
}

// The frame at whose start a retrace wait begun at elapsedNs returns: always the next one to
// begin, also when the wait begins during a retrace. Retraces missed while the program was busy
// or stopped are skipped, never made up with frames back to back.
constexpr int64_t NextRetraceFrame(int64_t elapsedNs) { return FrameAtNs(elapsedNs) + 1; }

// A host's frame clock: when it started and the frame the last retrace wait ended at.
struct FrameClock {
    int64_t StartNs;
    int64_t Frame;
};

// Begins a retrace wait at nowNs: moves the clock to the frame the wait ends at and returns when
// that frame starts, which is always after nowNs.
constexpr int64_t WaitRetraceUntil(FrameClock& clock, int64_t nowNs)
{
    clock.Frame = NextRetraceFrame(nowNs - clock.StartNs);
    return clock.StartNs + FrameStartNs(clock.Frame);
}

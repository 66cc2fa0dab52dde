/*
 * Turns key events into make and break codes so each press is seen by at least one frame.
 * TimeKeyEvent passes makes through and decides releases, TimeFrame gives the break that has come
 * due at each frame, and ReleaseStandingKey drops the standing key at once. With release reports,
 * a release before the first frame waits for it; without them, the break comes at the next frame
 * unless presses of the same key follow within HoldGapNs.
 */
#include "platform/terminal/keytiming.h"

#include "platform/keyboard.h"
#include "platform/pc.h"

void ResetKeyTiming(KeyTiming& timing, bool reportsRelease)
{
    timing = KeyTiming{};
    timing.ReportsRelease = reportsRelease;
}

uint8_t TimeKeyEvent(KeyTiming& timing, const InputEvent& key, int64_t nowNs)
{
    uint8_t make = key.MakeCode;
    if (make == 0)
        return 0;
    if (key.Action == KeyAction::Release) {
        if (timing.StandingCode != make)
            return timing.StandingCode != 0 && !timing.SeenByFrame ? 0 : uint8_t(make | ScanCode::BreakBit);
        if (!timing.SeenByFrame) {
            timing.ReleaseWaiting = true;
            return 0;
        }
        timing.StandingCode = 0;
        return uint8_t(make | ScanCode::BreakBit);
    }
    if (!timing.ReportsRelease)
        timing.Repeating = make == timing.LastPressed && nowNs - timing.LastPressNs <= HoldGapNs;
    timing.LastPressed = make;
    timing.LastPressNs = nowNs;
    timing.StandingCode = make;
    timing.SeenByFrame = false;
    timing.ReleaseWaiting = false;
    return make;
}

uint8_t TimeFrame(KeyTiming& timing, int64_t nowNs)
{
    if (timing.StandingCode == 0)
        return 0;
    timing.SeenByFrame = true;
    bool due =
        timing.ReportsRelease ? timing.ReleaseWaiting : !timing.Repeating || nowNs - timing.LastPressNs > HoldGapNs;
    if (!due)
        return 0;
    uint8_t code = uint8_t(timing.StandingCode | ScanCode::BreakBit);
    timing.StandingCode = 0;
    timing.ReleaseWaiting = false;
    return code;
}

uint8_t ReleaseStandingKey(KeyTiming& timing)
{
    uint8_t code = timing.StandingCode == 0 ? 0 : uint8_t(timing.StandingCode | ScanCode::BreakBit);
    timing.StandingCode = 0;
    timing.ReleaseWaiting = false;
    timing.Repeating = false;
    return code;
}

/*
 * Runs the program against a script of actions instead of a real machine. Actions sit in Script
 * sorted by frame, and NextAction marks the first one not yet run. HostWaitFrame advances the
 * frame counter by one and HostWaitKey jumps it to the next action's frame; both then run every
 * action now due. Reset clears all of this state, the shared PC state included, before each run.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host.h"

namespace {

struct ScheduledAction {
    uint64_t Frame;
    std::function<void()> Action;
};

std::vector<ScheduledAction> Script;  // kept in frame order; equal frames in the order scheduled
// Entries before this index have run and stay in Script.
size_t NextAction;
uint64_t Frame;
uint64_t KeyWaitCount;
int ResetCount;
bool EndRequested;
int LeaveCode = -1;
std::string Output;

void RunDueActions()
{
    // The size is checked again on each pass, so an action that schedules another at a frame
    // already due gets it run in the same call.
    while (NextAction < Script.size() && Script[NextAction].Frame <= Frame)
        Script[NextAction++].Action();
}

// Exception that carries HostLeave's exit code out of a headless run.
struct Left {
    int ExitCode;
};

}  // namespace

namespace headless {

void Reset()
{
    PowerOnPcState();
    Script.clear();
    NextAction = 0;
    Frame = 0;
    KeyWaitCount = 0;
    ResetCount = 0;
    EndRequested = false;
    LeaveCode = -1;
    Output.clear();
}

void At(uint64_t frame, std::function<void()> action)
{
    // Searching from NextAction keeps a new action out of those already run; upper_bound puts it
    // after pending ones of the same frame, so with pending frames 5, 5, 9 a new 5 goes before the
    // 9.
    auto position = std::upper_bound(Script.begin() + NextAction, Script.end(), frame,
                                     [](uint64_t f, const ScheduledAction& a) { return f < a.Frame; });
    Script.insert(position, {frame, std::move(action)});
}

void PressNow(Key key)
{
    KeyboardEvent(key.MakeCode);
    KeyboardStroke(key.Stroke);
}

// Only the break code, make plus 80h (Up's 48h becomes C8h); no keystroke reaches the ring.
void ReleaseNow(Key key) { KeyboardEvent(static_cast<uint8_t>(key.MakeCode | ScanCode::BreakBit)); }

void RequestEndNow() { EndRequested = true; }

void Press(uint64_t frame, Key key)
{
    At(frame, [key] { PressNow(key); });
}

void Release(uint64_t frame, Key key)
{
    At(frame, [key] { ReleaseNow(key); });
}

void Tap(uint64_t frame, Key key)
{
    Press(frame, key);
    Release(frame + 1, key);
}

void RequestEnd(uint64_t frame)
{
    At(frame, [] { RequestEndNow(); });
}

uint64_t LastScheduledFrame() { return Script.empty() ? 0 : Script.back().Frame; }

uint64_t FrameCount() { return Frame; }

uint64_t KeyWaits() { return KeyWaitCount; }

int TextModeResets() { return ResetCount; }

const std::string& StandardOutput() { return Output; }

int LeftWith() { return LeaveCode; }

// Cells are two bytes, character then attribute, so 1-based (2, 1) reads offset 2.
uint8_t CharAt(int x, int y) { return VideoMemory[(y - 1) * RowBytes + (x - 1) * 2]; }

uint8_t AttrAt(int x, int y) { return VideoMemory[(y - 1) * RowBytes + (x - 1) * 2 + 1]; }

std::string TextAt(int x, int y, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>(VideoMemory[(y - 1) * RowBytes + (x - 1 + i) * 2]);
    return text;
}

std::string RowText(int y) { return TextAt(1, y, PageColumns); }

}  // namespace headless

void HostStart() {}

void HostWaitFrame()
{
    // The counter moves before actions run, so the first wait runs those at frames 0 and 1.
    ++Frame;
    RunDueActions();
}

void HostWaitKey()
{
    ++KeyWaitCount;
    RunDueActions();
    while (TypeAheadEmpty() && !EndRequested) {
        if (NextAction == Script.size())
            throw headless::ScriptExhausted("the program waits for a key at frame " + std::to_string(Frame) +
                                            " and the script has none left");
        // std::max keeps the counter from going back when the next action's frame has already
        // passed.
        Frame = std::max(Frame, Script[NextAction].Frame);
        RunDueActions();
    }
}

void HostResetTextMode() { ++ResetCount; }

void HostWriteStandardOutput(const char* bytes, int count) { Output.append(bytes, count); }

bool HostEndRequested() { return EndRequested; }

void HostLeave(int exitCode)
{
    LeaveCode = exitCode;
    // Throwing instead of exiting lets the test catch the run's end and then read LeftWith.
    throw Left{exitCode};
}

// The headless host: deterministic and instant, for tests and benchmarks. Frames are counted,
// never slept; input comes from a script of actions keyed to frame numbers; everything the
// program wrote to standard output is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/pc.h"

namespace headless {

// A key as the keyboard and the BIOS report it: its set-1 make code, and the keystroke that a
// press stores in the type-ahead ring (character 0 and the extended code for extended keys).
struct Key {
    uint8_t MakeCode;
    Keystroke Stroke;
};
inline constexpr Key Up{0x48, {0, 0x48}};
inline constexpr Key Down{0x50, {0, 0x50}};
inline constexpr Key Left{0x4B, {0, 0x4B}};
inline constexpr Key Right{0x4D, {0, 0x4D}};
inline constexpr Key PageUp{0x49, {0, 0x49}};
inline constexpr Key PageDown{0x51, {0, 0x51}};
inline constexpr Key Home{0x47, {0, 0x47}};
inline constexpr Key End{0x4F, {0, 0x4F}};
inline constexpr Key F1{0x3B, {0, 0x3B}};
inline constexpr Key Enter{0x1C, {13, 0x1C}};
inline constexpr Key Esc{0x01, {27, 0x01}};
inline constexpr Key Space{0x39, {' ', 0x39}};
inline constexpr Key Tab{0x0F, {9, 0x0F}};
inline constexpr Key Backspace{0x0E, {8, 0x0E}};
inline constexpr Key LetterA{0x1E, {'a', 0x1E}};
inline constexpr Key Digit1{0x02, {'1', 0x02}};

// Thrown when the program waits for a key and the script has nothing left: a test that forgot a
// key fails loudly instead of hanging.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A fresh machine and an empty script: PowerOnPcState, frame 0, no output, no end request.
void Reset();

// Scripted actions run when the frame counter reaches their frame (in the order scheduled).
// Waiting for a key jumps the counter to the next scheduled frame.
void At(uint64_t frame, std::function<void()> action);
void Press(uint64_t frame, Key key);    // make code to the port, keystroke to the ring
void Release(uint64_t frame, Key key);  // break code to the port
void Tap(uint64_t frame, Key key);      // press at frame, release at frame + 1
void RequestEnd(uint64_t frame);        // as a signal from outside
// The same, at once.
void PressNow(Key key);
void ReleaseNow(Key key);
void RequestEndNow();

// Frames after the last action scheduled; 0 when none is.
uint64_t LastScheduledFrame();

// Readers for assertions.
uint64_t FrameCount();
uint64_t KeyWaits();                    // calls of HostWaitKey
int TextModeResets();                   // calls of HostResetTextMode
const std::string& StandardOutput();
int LeftWith();                         // exit code passed to HostLeave, -1 if not called

// Page helpers: the character and attribute at 1-based (x, y), and a row's characters as text.
uint8_t CharAt(int x, int y);
uint8_t AttrAt(int x, int y);
std::string RowText(int y);
std::string TextAt(int x, int y, int count);

}  // namespace headless

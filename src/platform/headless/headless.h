// The headless host: deterministic and instant, for tests and benchmarks. Frames are counted,
// never slept; input comes from a script of actions keyed to frame numbers; everything the
// program wrote to standard output is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/keyboard.h"
#include "platform/pc.h"

namespace headless {

// A key as the keyboard and the BIOS report it: its set-1 make code, and the keystroke that a
// press stores in the type-ahead ring (character 0 and the extended code for extended keys).
using Key = ScriptedKey;
inline constexpr Key Up = KeyPressOf(PcKey::Up);
inline constexpr Key Down = KeyPressOf(PcKey::Down);
inline constexpr Key Left = KeyPressOf(PcKey::Left);
inline constexpr Key Right = KeyPressOf(PcKey::Right);
inline constexpr Key PageUp = KeyPressOf(PcKey::PageUp);
inline constexpr Key PageDown = KeyPressOf(PcKey::PageDown);
inline constexpr Key Home = KeyPressOf(PcKey::Home);
inline constexpr Key End = KeyPressOf(PcKey::End);
inline constexpr Key F1 = KeyPressOf(PcKey::F1);
inline constexpr Key Enter = KeyPressOf(PcKey::Enter);
inline constexpr Key Esc = KeyPressOf(PcKey::Esc);
inline constexpr Key Space = KeyPressOf(PcKey::Space);
inline constexpr Key Tab = KeyPressOf(PcKey::Tab);
inline constexpr Key Backspace = KeyPressOf(PcKey::Backspace);
inline constexpr Key LetterA = KeyPressOf(PcKey::A);
inline constexpr Key Digit1 = KeyPressOf(PcKey::Digit1);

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
uint64_t KeyWaits();   // calls of HostWaitKey
int TextModeResets();  // calls of HostResetTextMode
const std::string& StandardOutput();
int LeftWith();  // exit code passed to HostLeave, -1 if not called

// Page helpers: the character and attribute at 1-based (x, y), and a row's characters as text.
uint8_t CharAt(int x, int y);
uint8_t AttrAt(int x, int y);
std::string RowText(int y);
std::string TextAt(int x, int y, int count);

}  // namespace headless

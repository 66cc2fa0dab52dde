// Terminal input -> PC keyboard events. A byte-fed state machine with explicit time: feed it each
// byte as it arrives and the time; ask it to expire when its deadline passes (a lone Esc is told
// from the start of a sequence by a short wait). Pure: tested and fuzzed without a terminal.
//
// Encodings understood:
//   bytes        printable ASCII and UTF-8 text; CR as Enter, TAB as Tab, DEL and BS as
//                Backspace; other control bytes as Ctrl with a key (Ctrl-C is the byte 3, LF is
//                Ctrl+J, the byte 10)
//   ESC byte     an ASCII key within the lone-Esc wait after ESC: Alt with that key
//   ESC [ ... X  arrows A-D, Home H, End F, keypad 5 E, F1-F4 P-S, Shift-Tab Z, with
//                "1;modifiers[:event]" parameters; n ~ for Insert, Delete, Home, End, PgUp (5),
//                PgDn (6), F1-F12
// Keys become PC keys with their modifiers; what the BIOS stores for them is platform/keyboard.h's.
//   ESC O X      the same keys in application mode, keypad Enter M, keypad digits p-y
//   ESC [ code ; modifiers[:event] u   the kitty keyboard protocol: event 1 press, 2 repeat,
//                3 release; modifier bits shift 1, alt 2, ctrl 4, caps lock 64, num lock 128
// Replies to the host's queries come out as replies, never as keys:
//   OSC 4 ; n ; rgb:r/g/b   palette slot n       ESC [ ? flags u    keyboard protocol flags
//   ESC [ ? 2026 ; s $ y    synchronized output  ESC [ ? ... c      device attributes
//   DCS > | name            the terminal's name  ESC [ > t ; ... c  terminal type (DA2)
// A string (OSC, DCS) ends with ST, BEL, or an ESC that starts something else (urxvt ends its
// palette answers with a lone ESC).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc.h"

enum class InputKind : uint8_t {
    Key,
    PaletteReply,
    KeyboardFlagsReply,
    SynchronizedOutputReply,
    DeviceAttributesReply,
    TerminalNameReply,
    SecondaryAttributesReply,
};

enum class KeyAction : uint8_t { Press, Repeat, Release };

struct InputEvent {
    InputKind Kind;
    KeyAction Action;
    uint8_t MakeCode;  // set-1 make code; 0 for a key the PC keyboard does not have
    bool Typed;        // Stroke belongs in the type-ahead ring
    Keystroke Stroke;  // character and scan code, 0-then-scan-code for extended keys
    // Replies.
    uint32_t Value;         // palette slot, keyboard flags, the mode's state, or the terminal type
    uint16_t Component[3];  // palette colour, 16 bits a component
    std::string_view Text;  // the terminal's name: in the decoder's buffer, good until the next byte
};

inline constexpr int64_t LoneEscapeTimeoutNs = 40'000'000;
inline constexpr int MaxEventsPerByte = 3;
inline constexpr int InputSequenceCapacity = 64;

enum class InputState : uint8_t { Ground, Escape, Csi, Ss3, StringBody, StringEscape, Utf8 };

struct InputDecoder {
    InputState State;
    bool Overlong;             // the sequence in progress outgrew the buffer: it is dropped at its end
    uint8_t StringIntroducer;  // the byte after ESC that opened the string in progress: ] P _ ^ X
    int Length;
    uint8_t Sequence[InputSequenceCapacity];
    int Utf8Remaining;
    char32_t Utf8CodePoint;
    int64_t EscapeTimeNs;  // when the pending ESC arrived
};

void ResetInputDecoder(InputDecoder& decoder);
// Feeds one byte that arrived at nowNs; writes up to MaxEventsPerByte events and returns their number.
int FeedInput(InputDecoder& decoder, uint8_t byte, int64_t nowNs, InputEvent* events);
// Decides what the time alone decides (a lone Esc); returns the number of events written.
int ExpireInput(InputDecoder& decoder, int64_t nowNs, InputEvent* events);
// When ExpireInput next has something to decide, or -1 when nothing waits on the time.
int64_t InputDeadline(const InputDecoder& decoder);

// When a terminal key's make and break codes reach the keyboard port. The viewer looks at the
// port once a frame, so a key must stand there for at least one frame to act once.
//
// Where the terminal reports releases, a make code stands until its key's release; a release
// that arrives before any frame has seen the press waits one frame. Elsewhere a press stands for
// one frame (a tap steps once) unless the same key comes again within HoldGapNs, which is the
// terminal's own repeat: then it stands until HoldGapNs pass without a repeat, so a held key
// steps every frame and a release stops it within HoldGapNs and a frame.
#pragma once

#include <cstdint>

#include "platform/terminal/input.h"

inline constexpr int64_t HoldGapNs = 80'000'000;

struct KeyTiming {
    bool ReportsRelease;
    uint8_t StandingCode;  // the make code in the port, 0 when a break code (or nothing) is there
    bool SeenByFrame;      // a frame has passed since StandingCode was set
    bool ReleaseWaiting;   // its release came before a frame saw it
    bool Repeating;        // the terminal repeats it (no release reports)
    uint8_t LastPressed;   // make code of the last press or repeat, and when it came
    int64_t LastPressNs;
};

void ResetKeyTiming(KeyTiming& timing, bool reportsRelease);
// A key event arrives: returns the byte for the port now, or 0 when the port keeps its byte.
uint8_t TimeKeyEvent(KeyTiming& timing, const InputEvent& key, int64_t nowNs);
// A frame boundary (the program has looked at the port since the last one): returns the break
// code that is due now, or 0.
uint8_t TimeFrame(KeyTiming& timing, int64_t nowNs);
// The keyboard is given away (the terminal is handed back): the break code of a key that still
// stands, or 0.
uint8_t ReleaseStandingKey(KeyTiming& timing);

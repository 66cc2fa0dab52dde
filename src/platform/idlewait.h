// When a retrace wait may sleep until input: the one rule for every host that paces frames.
//
// A program that reads the keyboard port each frame, finds the same byte there as the frame before
// and no key down, and leaves the page and the DAC as they were, does the same thing every frame
// until input comes: the frames between can
// pass in one sleep that input ends, and the program, woken at the next retrace with the frame
// count real time gives, sees exactly what it would have seen polling. The sleep also ends where
// a blinking cell or the cursor turns, so the screen still turns on time. A wait in a frame where
// the program did not read the port (a fade, a pause counted in retraces) never sleeps longer.
// The rule takes a polling frame that changes nothing to mean waiting for a key: a loop that read
// the port and also counted its frames toward a timeout would see its count jump at the key.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/pc.h"
#include "platform/vga.h"

// What a host knows about the frame that ends with a retrace wait.
struct FrameActivity {
    bool PortRead;     // the program read the keyboard port in this frame
    uint8_t PortByte;  // the port's byte as the program saw it
    bool PortChanged;  // it differs from the byte the last wait found
    bool PageChanged;  // video memory differs from the last wait's
    bool DacChanged;   // the DAC differs from the last wait's
    bool PageBlinks;   // a cell with the blink attribute is on the page
    bool CursorShown;  // the host draws a cursor on the page
};

// A sleep that only input ends.
inline constexpr int64_t UntilInput = INT64_MAX;

// A make code stands in the port while its key is down; a break code (bit 7) or nothing means none.
constexpr bool KeyDownInPort(uint8_t portByte) { return portByte != 0 && (portByte & 0x80) == 0; }

// The frame a retrace wait that would end at nextFrame may sleep until, returning earlier when
// input arrives: nextFrame itself when it may not sleep, UntilInput when only input can change
// anything, else the first frame from nextFrame on at which the blink or the cursor turns.
constexpr int64_t SleepUntilFrame(const FrameActivity& frame, int64_t nextFrame)
{
    if (!frame.PortRead || frame.PortChanged || KeyDownInPort(frame.PortByte) || frame.PageChanged || frame.DacChanged)
        return nextFrame;
    int64_t until = UntilInput;
    auto firstTurn = [nextFrame](int64_t phaseFrames) {
        return (nextFrame + phaseFrames - 1) / phaseFrames * phaseFrames;
    };
    if (frame.PageBlinks)
        until = firstTurn(BlinkPhaseFrames);
    if (frame.CursorShown && firstTurn(CursorPhaseFrames) < until)
        until = firstTurn(CursorPhaseFrames);
    return until;
}

inline bool PageHasBlinkingCell(const uint8_t* page)
{
    for (int offset = 1; offset < PageBytes; offset += 2)
        if (AttributeBlinks(page[offset]))
            return true;
    return false;
}

// The port, page and DAC as the last retrace wait found them.
struct FrameSnapshot {
    uint8_t PortByte;
    uint8_t Page[PageBytes];
    DacEntry Dac[256];
};

// Notes the frame that ends now, before the wait's input moves the port: whether the program read
// the port (the flag starts again for the next frame), what stands there, and what changed since
// the snapshot, which then takes the port, page and DAC as they are.
inline FrameActivity TakeFrameActivity(FrameSnapshot& snapshot, bool cursorShown)
{
    FrameActivity frame{};
    frame.PortRead = KeyboardPortRead;
    KeyboardPortRead = false;
    frame.PortByte = KeyboardPort;
    frame.PortChanged = snapshot.PortByte != KeyboardPort;
    snapshot.PortByte = KeyboardPort;
    frame.PageChanged = std::memcmp(snapshot.Page, VideoMemory, sizeof snapshot.Page) != 0;
    frame.DacChanged = std::memcmp(snapshot.Dac, Dac, sizeof snapshot.Dac) != 0;
    if (frame.PageChanged)
        std::memcpy(snapshot.Page, VideoMemory, sizeof snapshot.Page);
    if (frame.DacChanged)
        std::memcpy(snapshot.Dac, Dac, sizeof snapshot.Dac);
    frame.PageBlinks = PageHasBlinkingCell(VideoMemory);
    frame.CursorShown = cursorShown;
    return frame;
}

// What the terminal can do, decided from its answers to the host's queries and from the
// environment. Pure: the glue collects the answers; this only judges them.
#pragma once

#include <cstdint>

#include "platform/terminal/encoder.h"
#include "platform/terminal/input.h"

struct TerminalAnswers {
    bool PaletteAnswered[16];
    uint16_t Palette[16][3];  // the terminal's own colours, 16 bits a component
    bool KeyboardFlagsAnswered;
    uint32_t KeyboardFlags;   // the flags in force before the host pushes its own
    bool SynchronizedAnswered;
    uint32_t SynchronizedState;  // DECRQM: 1 set, 2 reset, 3 always set, 4 always reset, 0 unknown
    bool DeviceAttributesAnswered;  // the last reply to arrive: the wait can end
};

struct TerminalCapabilities {
    ColourMode Mode;
    bool Synchronized;
    bool ReportsRelease;  // the kitty keyboard protocol
};

void ResetTerminalAnswers(TerminalAnswers& answers);
// Folds a reply from the input decoder into the answers; keys are not replies and change nothing.
void NoteTerminalAnswer(TerminalAnswers& answers, const InputEvent& event);
// colourTerm and term are the environment's COLORTERM and TERM (null when unset).
TerminalCapabilities DecideCapabilities(const TerminalAnswers& answers, const char* colourTerm, const char* term);

// What the terminal can do, decided from its answers to the host's queries and from the
// environment. Pure: the glue collects the answers; this only judges them.
//
// The colour mode is the best one the terminal proves it can show:
//   palette  all 16 palette slots answered, a slot set and queried again reads back the new
//            colour, and no multiplexer (tmux, screen) stands between: they keep their own palette
//   24-bit   COLORTERM says truecolor or 24bit, TERM names a direct-colour entry, or the terminal
//            names itself as one that draws 24-bit colour (XTVERSION, DA2)
//   256      TERM says 256color, or the terminal's answers name one that has the 256 colours
//   16       everything else (plain TERM=screen, the Linux console): the nearest ANSI colour
// EMAG_COLOURS=palette|24bit|256|16 chooses the mode instead.
//
// Runs of one cell are repeated (REP) and blank runs erased (ECH, in the pen's background) only
// on terminals known to do both: xterm, kitty, foot, WezTerm, ghostty, VTE and tmux, as they name
// themselves; never inside GNU screen, which erases in the default background unless told not to.
// tmux repeats only a glyph of one byte (ASCII): the block and shade characters are written out.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/terminal/encoder.h"
#include "platform/terminal/input.h"

inline constexpr int TerminalNameCapacity = 48;
// The slot the read-back probe sets and queries, and how far from the slot's own colour the probe
// colour lies (each 8-bit component turned by this much), so that the two never coincide.
inline constexpr int ReadBackSlot = 5;
inline constexpr uint32_t ReadBackTurn = 0x80;

struct TerminalAnswers {
    bool PaletteAnswered[16];
    uint16_t Palette[16][3];  // the terminal's own colours, 16 bits a component
    bool KeyboardFlagsAnswered;
    uint32_t KeyboardFlags;  // the flags in force before the host pushes its own
    bool SynchronizedAnswered;
    uint32_t SynchronizedState;               // DECRQM: 1 set, 2 reset, 3 always set, 4 always reset, 0 unknown
    char TerminalName[TerminalNameCapacity];  // XTVERSION, "" when not answered
    bool SecondaryAttributesAnswered;
    uint32_t TerminalType;          // DA2's first number: 41 xterm, 65 VTE, 83 screen, 84 tmux, 85 urxvt...
    bool DeviceAttributesAnswered;  // the last reply of the first round: the wait can end
    bool ReadBackAsked;             // the probe's set-then-query went out: the next reply is its answer
    bool ReadBackAnswered;
    uint16_t ReadBack[3];
};

enum class ColourChoice : uint8_t { Automatic, Palette, Direct, Indexed256, Ansi16 };

// The environment variables the choice looks at; null when unset.
struct TerminalEnvironment {
    const char* ColourTerm;  // COLORTERM
    const char* Term;        // TERM
    const char* Tmux;        // TMUX: inside tmux
    const char* Screen;      // STY: inside GNU screen
    ColourChoice Choice;     // EMAG_COLOURS
};

struct TerminalCapabilities {
    ColourMode Mode;
    bool Synchronized;
    bool ReportsRelease;    // the kitty keyboard protocol
    bool RepeatAndErase;    // REP and ECH, the latter in the pen's background
    bool RepeatWideGlyphs;  // REP of a glyph longer than one byte in UTF-8
};

void ResetTerminalAnswers(TerminalAnswers& answers);
// Folds a reply from the input decoder into the answers; keys are not replies and change nothing.
void NoteTerminalAnswer(TerminalAnswers& answers, const InputEvent& event);
// Whether the terminal answered enough for the read-back probe to be worth asking.
bool ReadBackWorthAsking(const TerminalAnswers& answers);
// The probe's colour for the read-back slot, 0xRRGGBB: the slot's own colour turned.
uint32_t ReadBackColour(const TerminalAnswers& answers);
TerminalCapabilities DecideCapabilities(const TerminalAnswers& answers, const TerminalEnvironment& environment);

// EMAG_COLOURS: null or empty is Automatic; false for a value that names no mode.
bool ParseColourChoice(const char* text, ColourChoice& choice);
// TERM says the terminal cannot place the cursor or draw colours at all (TERM=dumb).
bool TerminalCannotShowPage(const char* term);

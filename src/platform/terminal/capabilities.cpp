/*
 * Judges what a terminal can show from its replies to the host's queries and from environment
 * variables. NoteTerminalAnswer folds each decoded reply into a TerminalAnswers record, which
 * ResetTerminalAnswers first clears to all-unanswered. ReadBackWorthAsking and ReadBackColour
 * steer the palette probe, whose reply is taken only after the glue sets ReadBackAsked.
 * DecideCapabilities then weighs the answers, the name and type tables and the environment into a
 * colour mode and drawing flags. Names match as prefixes of the XTVERSION reply, and DA2 types
 * count only when DA2 answered.
 */
#include "platform/terminal/capabilities.h"

#include <algorithm>
#include <cstring>

namespace {

bool Contains(const char* text, const char* part) { return text != nullptr && std::strstr(text, part) != nullptr; }

// A null text never matches. A text shorter than the prefix fails because its terminator differs
// from the prefix's next character. "XTerm" thus matches any name that begins with it.
bool StartsWith(const char* text, std::string_view prefix)
{
    return text != nullptr && std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

// XTVERSION names of terminals that draw 24-bit colour as given.
constexpr std::string_view DirectColourNames[] = {"kitty", "WezTerm", "foot", "ghostty", "Konsole", "contour"};
// DA2 terminal types: VTE draws 24-bit colour; xterm, tmux and urxvt have the 256 colours.
constexpr uint32_t VteType = 65;
constexpr uint32_t Indexed256Types[] = {41, 84, 85};
// Terminals known to repeat a glyph (REP) and erase in the pen's background (ECH), by XTVERSION
// and by DA2 type (xterm, VTE, tmux).
constexpr std::string_view RepeatAndEraseNames[] = {"XTerm", "kitty", "foot", "WezTerm", "ghostty", "tmux"};
constexpr uint32_t RepeatAndEraseTypes[] = {41, 65, 84};
constexpr uint32_t ScreenType = 83;
constexpr uint32_t TmuxType = 84;

// Any one sign is enough. A TMUX or STY that is set but empty counts as unset.
bool InsideMultiplexer(const TerminalAnswers& answers, const TerminalEnvironment& environment)
{
    bool typed =
        answers.SecondaryAttributesAnswered && (answers.TerminalType == ScreenType || answers.TerminalType == TmuxType);
    return (environment.Tmux != nullptr && environment.Tmux[0] != 0) ||
           (environment.Screen != nullptr && environment.Screen[0] != 0) || StartsWith(environment.Term, "screen") ||
           StartsWith(environment.Term, "tmux") || StartsWith(answers.TerminalName, "tmux") || typed;
}

bool NamedDirectColour(const TerminalAnswers& answers)
{
    for (std::string_view name : DirectColourNames)
        if (StartsWith(answers.TerminalName, name))
            return true;
    return answers.SecondaryAttributesAnswered && answers.TerminalType == VteType;
}

bool NamedIndexed256(const TerminalAnswers& answers)
{
    if (StartsWith(answers.TerminalName, "XTerm") || StartsWith(answers.TerminalName, "tmux"))
        return true;
    for (uint32_t type : Indexed256Types)
        if (answers.SecondaryAttributesAnswered && answers.TerminalType == type)
            return true;
    return false;
}

bool KnownToRepeatAndErase(const TerminalAnswers& answers, const TerminalEnvironment& environment)
{
    // Screen is checked before the tables, so a terminal that names itself in them is still
    // refused under screen. Being inside tmux alone does not refuse.
    bool insideScreen = (environment.Screen != nullptr && environment.Screen[0] != 0) ||
                        (answers.SecondaryAttributesAnswered && answers.TerminalType == ScreenType);
    if (insideScreen)
        return false;
    for (std::string_view name : RepeatAndEraseNames)
        if (StartsWith(answers.TerminalName, name))
            return true;
    for (uint32_t type : RepeatAndEraseTypes)
        if (answers.SecondaryAttributesAnswered && answers.TerminalType == type)
            return true;
    return false;
}

// Only the high byte of each 16-bit read-back component is compared. For example, if wanted is
// 0x12AB34, then ReadBack[0] = 0x12FF passes the red check because 0x12 equals bits 16-23.
bool ReadBackMatches(const TerminalAnswers& answers)
{
    if (!answers.ReadBackAnswered)
        return false;
    uint32_t wanted = ReadBackColour(answers);
    for (int i = 0; i < 3; ++i)
        if (uint32_t(answers.ReadBack[i] >> 8) != (wanted >> (16 - 8 * i) & 0xFF))
            return false;
    return true;
}

}  // namespace

void ResetTerminalAnswers(TerminalAnswers& answers) { answers = TerminalAnswers{}; }

void NoteTerminalAnswer(TerminalAnswers& answers, const InputEvent& event)
{
    switch (event.Kind) {
    case InputKind::PaletteReply:
        // Once the probe is out, every palette reply belongs to it. Replies for other slots, and
        // any repeat for the probe slot, are dropped, so Palette keeps the slot's own colour that
        // ReadBackColour turns.
        if (answers.ReadBackAsked) {
            if (event.Value == ReadBackSlot && !answers.ReadBackAnswered) {
                answers.ReadBackAnswered = true;
                for (int i = 0; i < 3; ++i)
                    answers.ReadBack[i] = event.Component[i];
            }
            return;
        }
        // Slot numbers outside 0-15 would overrun both arrays, so they are ignored.
        if (event.Value < 16) {
            answers.PaletteAnswered[event.Value] = true;
            for (int i = 0; i < 3; ++i)
                answers.Palette[event.Value][i] = event.Component[i];
        }
        return;
    case InputKind::KeyboardFlagsReply:
        answers.KeyboardFlagsAnswered = true;
        answers.KeyboardFlags = event.Value;
        return;
    case InputKind::SynchronizedOutputReply:
        answers.SynchronizedAnswered = true;
        answers.SynchronizedState = event.Value;
        return;
    case InputKind::TerminalNameReply: {
        // The name is cut to 47 bytes so that the terminator always fits in the 48-byte buffer.
        size_t length = std::min(event.Text.size(), size_t(TerminalNameCapacity - 1));
        std::memcpy(answers.TerminalName, event.Text.data(), length);
        answers.TerminalName[length] = 0;
        return;
    }
    case InputKind::SecondaryAttributesReply:
        answers.SecondaryAttributesAnswered = true;
        answers.TerminalType = event.Value;
        return;
    case InputKind::DeviceAttributesReply: answers.DeviceAttributesAnswered = true; return;
    case InputKind::Key: return;
    }
}

// This is true only when every one of the 16 slots has answered.
bool ReadBackWorthAsking(const TerminalAnswers& answers)
{
    for (bool answered : answers.PaletteAnswered)
        if (!answered)
            return false;
    return true;
}

uint32_t ReadBackColour(const TerminalAnswers& answers)
{
    uint32_t rgb = 0;
    // Red is packed first. Each component's high byte is turned with wraparound: 0x1A00 gives
    // 0x9A, while 0xC000 gives 0x140 & 0xFF = 0x40.
    for (int i = 0; i < 3; ++i)
        rgb = rgb << 8 | ((uint32_t(answers.Palette[ReadBackSlot][i] >> 8) + ReadBackTurn) & 0xFF);
    return rgb;
}

TerminalCapabilities DecideCapabilities(const TerminalAnswers& answers, const TerminalEnvironment& environment)
{
    TerminalCapabilities capabilities{};
    // Palette mode needs all three conditions: a full palette, a matching read-back and no
    // multiplexer.
    bool palette = ReadBackWorthAsking(answers) && ReadBackMatches(answers) && !InsideMultiplexer(answers, environment);
    bool direct = Contains(environment.ColourTerm, "truecolor") || Contains(environment.ColourTerm, "24bit") ||
                  Contains(environment.Term, "direct") || NamedDirectColour(answers);
    bool indexed256 = Contains(environment.Term, "256color") || NamedIndexed256(answers);
    switch (environment.Choice) {
    case ColourChoice::Automatic:
        // Automatic takes the first mode proven, from most to least exact. The forced choices
        // below ignore the answers entirely.
        capabilities.Mode = palette      ? ColourMode::Palette
                            : direct     ? ColourMode::Direct
                            : indexed256 ? ColourMode::Indexed256
                                         : ColourMode::Ansi16;
        break;
    case ColourChoice::Palette: capabilities.Mode = ColourMode::Palette; break;
    case ColourChoice::Direct: capabilities.Mode = ColourMode::Direct; break;
    case ColourChoice::Indexed256: capabilities.Mode = ColourMode::Indexed256; break;
    case ColourChoice::Ansi16: capabilities.Mode = ColourMode::Ansi16; break;
    }
    // DECRQM states 1-3 mean the mode exists. A state of 0, 4, any other value, or no answer at
    // all leaves it off.
    capabilities.Synchronized =
        answers.SynchronizedAnswered && answers.SynchronizedState >= 1 && answers.SynchronizedState <= 3;
    capabilities.ReportsRelease = answers.KeyboardFlagsAnswered;
    capabilities.RepeatAndErase = KnownToRepeatAndErase(answers, environment);
    // Repeating glyphs of more than one byte is also refused inside tmux, even where REP itself is
    // allowed.
    capabilities.RepeatWideGlyphs = capabilities.RepeatAndErase && !InsideMultiplexer(answers, environment);
    return capabilities;
}

bool ParseColourChoice(const char* text, ColourChoice& choice)
{
    struct Named {
        std::string_view Name;
        ColourChoice Choice;
    };
    // The empty entry makes null and "" both select Automatic. Matching is exact and
    // case-sensitive, so "24BIT" is rejected.
    static constexpr Named Choices[] = {{"", ColourChoice::Automatic},
                                        {"palette", ColourChoice::Palette},
                                        {"24bit", ColourChoice::Direct},
                                        {"256", ColourChoice::Indexed256},
                                        {"16", ColourChoice::Ansi16}};
    std::string_view value = text == nullptr ? "" : text;
    for (const Named& named : Choices) {
        if (value == named.Name) {
            choice = named.Choice;
            return true;
        }
    }
    return false;
}

// Only TERM exactly equal to "dumb" counts. An unset TERM does not.
bool TerminalCannotShowPage(const char* term) { return term != nullptr && std::strcmp(term, "dumb") == 0; }

// Capabilities decided from the terminal's answers and the environment.
#include <gtest/gtest.h>

#include "platform/terminal/capabilities.h"

namespace {

struct CapabilityCase {
    const char* Name;
    bool PaletteAnswered;
    int KeyboardFlags;      // -1: no answer
    int SynchronizedState;  // -1: no answer
    const char* ColourTerm;
    const char* Term;
    ColourMode Mode;
    bool Synchronized;
    bool ReportsRelease;
};

const CapabilityCase Cases[] = {
    {"NothingAnswered", false, -1, -1, nullptr, "xterm", ColourMode::Indexed256, false, false},
    {"NothingAnsweredAndNoEnvironment", false, -1, -1, nullptr, nullptr, ColourMode::Indexed256, false, false},
    {"TrueColourFromTheEnvironment", false, -1, -1, "truecolor", "xterm-256color", ColourMode::Direct, false, false},
    {"TwentyFourBitFromTheEnvironment", false, -1, -1, "24bit", "screen", ColourMode::Direct, false, false},
    {"DirectTerminfo", false, -1, -1, nullptr, "xterm-direct", ColourMode::Direct, false, false},
    {"PaletteAnswersWinOverTrueColour", true, -1, -1, "truecolor", "xterm", ColourMode::Palette, false, false},
    {"KittyFlagsAnswered", true, 0, 2, nullptr, "xterm-kitty", ColourMode::Palette, true, true},
    {"SynchronizedSet", false, -1, 1, nullptr, "foot", ColourMode::Indexed256, true, false},
    {"SynchronizedAlwaysSet", false, -1, 3, nullptr, "foot", ColourMode::Indexed256, true, false},
    {"SynchronizedUnknown", false, -1, 0, nullptr, "xterm", ColourMode::Indexed256, false, false},
    {"SynchronizedAlwaysReset", false, -1, 4, nullptr, "xterm", ColourMode::Indexed256, false, false},
};

class Capabilities : public ::testing::TestWithParam<CapabilityCase> {};

InputEvent Reply(InputKind kind, uint32_t value)
{
    InputEvent event{};
    event.Kind = kind;
    event.Value = value;
    return event;
}

TEST_P(Capabilities, AreDecidedFromAnswersAndEnvironment)
{
    const CapabilityCase& c = GetParam();
    TerminalAnswers answers;
    ResetTerminalAnswers(answers);
    if (c.PaletteAnswered)
        NoteTerminalAnswer(answers, Reply(InputKind::PaletteReply, 3));
    if (c.KeyboardFlags >= 0)
        NoteTerminalAnswer(answers, Reply(InputKind::KeyboardFlagsReply, uint32_t(c.KeyboardFlags)));
    if (c.SynchronizedState >= 0)
        NoteTerminalAnswer(answers, Reply(InputKind::SynchronizedOutputReply, uint32_t(c.SynchronizedState)));
    NoteTerminalAnswer(answers, Reply(InputKind::DeviceAttributesReply, 0));
    TerminalCapabilities decided = DecideCapabilities(answers, c.ColourTerm, c.Term);
    EXPECT_EQ(decided.Mode, c.Mode);
    EXPECT_EQ(decided.Synchronized, c.Synchronized);
    EXPECT_EQ(decided.ReportsRelease, c.ReportsRelease);
}

INSTANTIATE_TEST_SUITE_P(Table, Capabilities, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TerminalAnswers, KeepTheReportedPaletteForRestoringIt)
{
    TerminalAnswers answers;
    ResetTerminalAnswers(answers);
    InputEvent reply = Reply(InputKind::PaletteReply, 9);
    reply.Component[0] = 0xFFFF;
    reply.Component[1] = 0x5555;
    reply.Component[2] = 0x1234;
    NoteTerminalAnswer(answers, reply);
    NoteTerminalAnswer(answers, Reply(InputKind::PaletteReply, 200));  // not one of the 16
    EXPECT_TRUE(answers.PaletteAnswered[9]);
    EXPECT_FALSE(answers.PaletteAnswered[8]);
    EXPECT_EQ(answers.Palette[9][0], 0xFFFF);
    EXPECT_EQ(answers.Palette[9][2], 0x1234);
    EXPECT_FALSE(answers.DeviceAttributesAnswered);
}

}  // namespace

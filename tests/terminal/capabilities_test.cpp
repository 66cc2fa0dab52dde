// Capabilities decided from the terminal's answers and the environment: the answers of real
// terminals as they give them at start, and the corners of each rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/terminal/capabilities.h"

namespace {

// How the probe of ReadBackSlot is answered. NotAsked means no probe is sent. Follows means the
// reply is the probe colour that ReadBackColour gives. KeepsOld means the reply is the colour the
// slot reported before, as a terminal that left its palette unchanged would answer.
enum class ReadBack : uint8_t { NotAsked, Follows, KeepsOld };

// One row of the table: the answers a terminal gives, its environment, and the mode and three
// flags that DecideCapabilities must return for them.
struct CapabilityCase {
    // Becomes the test's name through the instantiation's name generator, so it has to be unique
    // and made only of letters, digits and underscores.
    const char* Name;
    int PaletteAnswers;  // slots 0.. answered
    // Every row whose probe is answered also answers all 16 slots.
    ReadBack Probe;
    const char* TerminalName;  // XTVERSION; null: no answer
    int TerminalType;          // DA2's first number; -1: no answer
    int KeyboardFlags;         // -1: no answer
    int SynchronizedState;     // -1: no answer
    // Filled in by position. The last member is the ColourChoice: the chosen-colour rows set it,
    // and every other row leaves it Automatic.
    TerminalEnvironment Environment;
    ColourMode Mode;
    // In the table, this is expected only where the synchronized-output answer is 2 or 3. An
    // answer of 0 or 4 leaves it false.
    bool Synchronized;
    // Only the one row that answers keyboard flags expects key releases.
    bool ReportsRelease;
    // Every row that expects this has a terminal name or type answered. The reverse does not hold:
    // Alacritty answers a type and still expects false.
    bool RepeatAndErase;
};

// Shortens the table's rows, most of which leave the choice to the decision.
constexpr auto Automatic = ColourChoice::Automatic;

// One case to a line pair, laid out by hand.
// clang-format off
const CapabilityCase Cases[] = {
    // Ten terminals as they answer under Xvfb (Debian 12), in their own environment.
    {"Xterm379", 16, ReadBack::Follows, "XTerm(379)", 41, -1, -1, {nullptr, "xterm", nullptr, nullptr, Automatic},
     ColourMode::Palette, false, false, true},
    {"Kitty0265", 16, ReadBack::Follows, "kitty(0.26.5)", 1, 0, 2, {"truecolor", "xterm-kitty", nullptr, nullptr, Automatic},
     ColourMode::Palette, true, true, true},
    {"Alacritty", 16, ReadBack::Follows, nullptr, 0, -1, -1, {"truecolor", "alacritty", nullptr, nullptr, Automatic},
     ColourMode::Palette, false, false, false},
    {"RxvtUnicode", 16, ReadBack::Follows, nullptr, 85, -1, -1, {nullptr, "rxvt-unicode-256color", nullptr, nullptr, Automatic},
     ColourMode::Palette, false, false, false},
    {"St", 16, ReadBack::Follows, nullptr, -1, -1, -1, {nullptr, "st-256color", nullptr, nullptr, Automatic},
     ColourMode::Palette, false, false, false},
    {"Mlterm", 16, ReadBack::Follows, nullptr, 24, -1, -1, {nullptr, "xterm", nullptr, nullptr, Automatic},
     ColourMode::Palette, false, false, false},
    {"Vte", 16, ReadBack::Follows, nullptr, 65, -1, 2, {"truecolor", "xterm-256color", nullptr, nullptr, Automatic},
     ColourMode::Palette, true, false, true},
    {"KonsoleKeepsItsColours", 16, ReadBack::KeepsOld, "Konsole 22.12.3", 1, -1, 2,
     {"truecolor", "xterm-256color", nullptr, nullptr, Automatic}, ColourMode::Direct, true, false, false},
    {"TmuxInsideXterm", 16, ReadBack::Follows, "tmux 3.3a", 84, -1, -1,
     {nullptr, "tmux-256color", "/tmp/tmux-0/default,1,0", nullptr, Automatic}, ColourMode::Indexed256, false, false, true},
    {"ScreenInsideXterm", 0, ReadBack::NotAsked, nullptr, 83, -1, -1, {nullptr, "screen", nullptr, "1.pts-0.host", Automatic},
     ColourMode::Ansi16, false, false, false},
    // The palette needs every colour answered, the read-back, and no multiplexer in between.
    {"FifteenColoursAnswered", 15, ReadBack::NotAsked, nullptr, -1, -1, -1, {nullptr, "xterm-256color", nullptr, nullptr, Automatic},
     ColourMode::Indexed256, false, false, false},
    {"ReadBackNotAnswered", 16, ReadBack::NotAsked, nullptr, -1, -1, -1, {"24bit", "xterm", nullptr, nullptr, Automatic},
     ColourMode::Direct, false, false, false},
    {"TmuxFromItsVariableOnly", 16, ReadBack::Follows, nullptr, -1, -1, -1, {nullptr, "xterm-256color", "/tmp/t,1,0", nullptr, Automatic},
     ColourMode::Indexed256, false, false, false},
    {"ScreenFromTermOverSsh", 16, ReadBack::Follows, nullptr, -1, -1, -1, {nullptr, "screen.xterm-256color", nullptr, nullptr, Automatic},
     ColourMode::Indexed256, false, false, false},
    {"TmuxFromItsName", 16, ReadBack::Follows, "tmux 3.4", -1, -1, -1, {"truecolor", "xterm-256color", nullptr, nullptr, Automatic},
     ColourMode::Direct, false, false, true},
    // Without a palette: 24-bit, then 256, then 16.
    {"NothingAnswered", 0, ReadBack::NotAsked, nullptr, -1, -1, -1, {nullptr, "xterm", nullptr, nullptr, Automatic},
     ColourMode::Ansi16, false, false, false},
    {"NoEnvironment", 0, ReadBack::NotAsked, nullptr, -1, -1, -1, {nullptr, nullptr, nullptr, nullptr, Automatic},
     ColourMode::Ansi16, false, false, false},
    {"LinuxConsole", 0, ReadBack::NotAsked, nullptr, -1, -1, -1, {nullptr, "linux", nullptr, nullptr, Automatic},
     ColourMode::Ansi16, false, false, false},
    {"Term256", 0, ReadBack::NotAsked, nullptr, -1, -1, -1, {nullptr, "xterm-256color", nullptr, nullptr, Automatic},
     ColourMode::Indexed256, false, false, false},
    {"DirectTerminfo", 0, ReadBack::NotAsked, nullptr, -1, -1, -1, {nullptr, "xterm-direct", nullptr, nullptr, Automatic},
     ColourMode::Direct, false, false, false},
    {"VteOverSshWithoutColorterm", 0, ReadBack::NotAsked, nullptr, 65, -1, -1, {nullptr, "xterm", nullptr, nullptr, Automatic},
     ColourMode::Direct, false, false, true},
    {"XtermWithColourOpsOff", 0, ReadBack::NotAsked, "XTerm(379)", 41, -1, -1, {nullptr, "xterm", nullptr, nullptr, Automatic},
     ColourMode::Indexed256, false, false, true},
    {"WezTermByName", 0, ReadBack::NotAsked, "WezTerm 20230712", 1, -1, -1, {nullptr, "xterm", nullptr, nullptr, Automatic},
     ColourMode::Direct, false, false, true},
    // The reader's choice wins over everything.
    {"ChosenPaletteWithoutAnswers", 0, ReadBack::NotAsked, nullptr, -1, -1, -1,
     {nullptr, "xterm", nullptr, nullptr, ColourChoice::Palette}, ColourMode::Palette, false, false, false},
    {"Chosen24BitInsideScreen", 0, ReadBack::NotAsked, nullptr, 83, -1, -1,
     {nullptr, "screen", nullptr, "1.x", ColourChoice::Direct}, ColourMode::Direct, false, false, false},
    {"Chosen256OverPalette", 16, ReadBack::Follows, "XTerm(379)", 41, -1, -1,
     {nullptr, "xterm", nullptr, nullptr, ColourChoice::Indexed256}, ColourMode::Indexed256, false, false, true},
    {"Chosen16OverTrueColour", 16, ReadBack::Follows, nullptr, -1, -1, -1,
     {"truecolor", "xterm-256color", nullptr, nullptr, ColourChoice::Ansi16}, ColourMode::Ansi16, false, false, false},
    // Synchronized output and key releases.
    {"SynchronizedAlwaysSet", 0, ReadBack::NotAsked, nullptr, -1, -1, 3, {nullptr, "foot", nullptr, nullptr, Automatic},
     ColourMode::Ansi16, true, false, false},
    {"SynchronizedUnknown", 0, ReadBack::NotAsked, nullptr, -1, -1, 0, {nullptr, "xterm", nullptr, nullptr, Automatic},
     ColourMode::Ansi16, false, false, false},
    {"SynchronizedAlwaysReset", 0, ReadBack::NotAsked, nullptr, -1, -1, 4, {nullptr, "xterm", nullptr, nullptr, Automatic},
     ColourMode::Ansi16, false, false, false},
    // Repeat and erase only where the terminal is known to have them, never inside GNU screen.
    {"XtermNameThroughScreen", 0, ReadBack::NotAsked, "XTerm(379)", 83, -1, -1, {nullptr, "screen", nullptr, "1.x", Automatic},
     ColourMode::Indexed256, false, false, false},
    {"FootByName", 0, ReadBack::NotAsked, "foot(1.13.1)", 1, -1, -1, {nullptr, "foot", nullptr, nullptr, Automatic},
     ColourMode::Direct, false, false, true},
};
// clang-format on

class Capabilities : public ::testing::TestWithParam<CapabilityCase> {};

// The event is value-initialised, so every member except Kind and Value starts at its default
// rather than holding leftovers.
InputEvent Reply(InputKind kind, uint32_t value)
{
    InputEvent event{};
    event.Kind = kind;
    event.Value = value;
    return event;
}

// Splits 0xRRGGBB into three 16-bit components by repeating each byte: 0x112233 gives 0x1111,
// 0x2222 and 0x3333, since 0x11 × 0x101 = 0x1111. The slot goes in Value.
InputEvent PaletteReply(int slot, uint32_t rgb)
{
    InputEvent event = Reply(InputKind::PaletteReply, uint32_t(slot));
    for (int i = 0; i < 3; ++i)
        event.Component[i] = uint16_t((rgb >> (16 - 8 * i) & 0xFF) * 0x101);
    return event;
}

TEST_P(Capabilities, AreDecidedFromAnswersAndEnvironment)
{
    const CapabilityCase& c = GetParam();
    TerminalAnswers answers;
    ResetTerminalAnswers(answers);
    // Slot s answers 0x112233 × s, so the answered slots carry different colours: slot 2 answers
    // 0x224466, and slot 0 answers black.
    for (int slot = 0; slot < c.PaletteAnswers; ++slot)
        NoteTerminalAnswer(answers, PaletteReply(slot, 0x112233 * uint32_t(slot)));
    if (c.KeyboardFlags >= 0)
        NoteTerminalAnswer(answers, Reply(InputKind::KeyboardFlagsReply, uint32_t(c.KeyboardFlags)));
    if (c.SynchronizedState >= 0)
        NoteTerminalAnswer(answers, Reply(InputKind::SynchronizedOutputReply, uint32_t(c.SynchronizedState)));
    if (c.TerminalName != nullptr) {
        InputEvent name = Reply(InputKind::TerminalNameReply, 0);
        name.Text = c.TerminalName;
        NoteTerminalAnswer(answers, name);
    }
    if (c.TerminalType >= 0)
        NoteTerminalAnswer(answers, Reply(InputKind::SecondaryAttributesReply, uint32_t(c.TerminalType)));
    // Noted in every case, after all the other replies.
    NoteTerminalAnswer(answers, Reply(InputKind::DeviceAttributesReply, 0));
    // The probe is worth asking exactly when all 16 slots have answered. FifteenColoursAnswered
    // checks one short of that.
    EXPECT_EQ(ReadBackWorthAsking(answers), c.PaletteAnswers == 16);
    if (c.Probe != ReadBack::NotAsked) {
        // This is the colour the slot already answered in the loop above, so a KeepsOld reply
        // repeats it unchanged.
        uint32_t own = 0x112233 * uint32_t(ReadBackSlot);
        // The flag is set before the reply is noted, so the reply counts as the probe's answer.
        // The later test shows that such a reply leaves Palette untouched.
        answers.ReadBackAsked = true;
        NoteTerminalAnswer(answers,
                           PaletteReply(ReadBackSlot, c.Probe == ReadBack::Follows ? ReadBackColour(answers) : own));
    }
    TerminalCapabilities decided = DecideCapabilities(answers, c.Environment);
    // The modes are compared as ints, so a failure prints plain numbers.
    EXPECT_EQ(int(decided.Mode), int(c.Mode));
    EXPECT_EQ(decided.Synchronized, c.Synchronized);
    EXPECT_EQ(decided.ReportsRelease, c.ReportsRelease);
    EXPECT_EQ(decided.RepeatAndErase, c.RepeatAndErase);
}

// Each row becomes one test named Table/Capabilities.AreDecidedFromAnswersAndEnvironment/<Name>.
INSTANTIATE_TEST_SUITE_P(Table, Capabilities, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Both terminals get repeat-and-erase. Only the one reached directly may repeat wide glyphs; the
// other is known by its name, its type and the multiplexer variable taken together.
TEST(RepeatAndErase, TmuxRepeatsOnlyOneByteGlyphs)
{
    struct Named {
        const char* Name;
        uint32_t Type;
        const char* Tmux;
        bool Wide;
    };
    const Named terminals[] = {{"XTerm(379)", 41, nullptr, true}, {"tmux 3.3a", 84, "/tmp/tmux-0/default,1,0", false}};
    for (const Named& terminal : terminals) {
        TerminalAnswers answers;
        ResetTerminalAnswers(answers);
        InputEvent name = Reply(InputKind::TerminalNameReply, 0);
        name.Text = terminal.Name;
        NoteTerminalAnswer(answers, name);
        NoteTerminalAnswer(answers, Reply(InputKind::SecondaryAttributesReply, terminal.Type));
        TerminalCapabilities decided =
            DecideCapabilities(answers, {nullptr, "xterm-256color", terminal.Tmux, nullptr, Automatic});
        EXPECT_TRUE(decided.RepeatAndErase) << terminal.Name;
        EXPECT_EQ(decided.RepeatWideGlyphs, terminal.Wide) << terminal.Name;
    }
}

// A palette reply keeps all three 16-bit components for its slot. A slot number of 200 lies
// outside the 16 tracked slots and marks none of them, so slot 8 stays unanswered. No device
// attributes reply is given, so that flag stays false.
TEST(TerminalAnswers, KeepTheReportedPaletteForRestoringIt)
{
    TerminalAnswers answers;
    ResetTerminalAnswers(answers);
    // Slot 9 with three distinct components, so that a swapped order would show.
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

TEST(TerminalAnswers, ReadBackAnswerNeverOverwritesTheSavedColour)
{
    TerminalAnswers answers;
    ResetTerminalAnswers(answers);
    for (int slot = 0; slot < 16; ++slot)
        NoteTerminalAnswer(answers, PaletteReply(slot, 0xFFFFFF));
    // With every slot white, the probe colour is 0x7F7F7F.
    uint32_t probe = ReadBackColour(answers);
    EXPECT_EQ(probe, 0x7F7F7Fu) << "the probe colour differs from the slot's own in every component";
    answers.ReadBackAsked = true;
    NoteTerminalAnswer(answers, PaletteReply(ReadBackSlot, probe));
    EXPECT_TRUE(answers.ReadBackAnswered);
    // The saved white must survive the probe's reply, whose first component is 0x7F7F.
    EXPECT_EQ(answers.Palette[ReadBackSlot][0], 0xFFFF);
}

// A 200-character name is cut to fit TerminalNameCapacity with room for the closing zero, so
// strlen gives the capacity less one.
TEST(TerminalAnswers, LongNameIsCut)
{
    TerminalAnswers answers;
    ResetTerminalAnswers(answers);
    std::string name(200, 'k');
    InputEvent event = Reply(InputKind::TerminalNameReply, 0);
    event.Text = name;
    NoteTerminalAnswer(answers, event);
    EXPECT_EQ(std::strlen(answers.TerminalName), size_t(TerminalNameCapacity - 1));
}

// Only exact lower-case names are known. Unset and empty both mean Automatic, while a trailing
// space, another letter case or an unlisted word such as "truecolor" is refused. The choice is
// compared only for known names.
TEST(ColourChoice, NamesAndRefusals)
{
    struct Named {
        const char* Text;
        bool Known;
        ColourChoice Choice;
    };
    const Named cases[] = {{nullptr, true, ColourChoice::Automatic},      {"", true, ColourChoice::Automatic},
                           {"palette", true, ColourChoice::Palette},      {"24bit", true, ColourChoice::Direct},
                           {"256", true, ColourChoice::Indexed256},       {"16", true, ColourChoice::Ansi16},
                           {"truecolor", false, ColourChoice::Automatic}, {"Palette", false, ColourChoice::Automatic},
                           {"256 ", false, ColourChoice::Automatic},      {"8", false, ColourChoice::Automatic}};
    for (const Named& c : cases) {
        // Reset to Automatic for each case, so a value from an earlier case cannot carry over.
        ColourChoice choice = ColourChoice::Automatic;
        EXPECT_EQ(ParseColourChoice(c.Text, choice), c.Known) << (c.Text ? c.Text : "(unset)");
        if (c.Known) {
            EXPECT_EQ(int(choice), int(c.Choice)) << (c.Text ? c.Text : "(unset)");
        }
    }
}

// Only the name "dumb" is refused. An unset name, like any other name, counts as able to show the
// page.
TEST(TerminalCannotShowPage, OnlyTheDumbTerminal)
{
    EXPECT_TRUE(TerminalCannotShowPage("dumb"));
    EXPECT_FALSE(TerminalCannotShowPage(nullptr));
    EXPECT_FALSE(TerminalCannotShowPage("xterm"));
    EXPECT_FALSE(TerminalCannotShowPage("screen"));
}

}  // namespace

// The input decoder against the byte sequences terminals send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/input.h"

namespace {

// Nanoseconds in one millisecond, the unit of every time given to the decoder.
constexpr int64_t Ms = 1'000'000;

// The parts of a key event the tests compare, so that whole expected sequences can be checked with
// one EXPECT_EQ.
struct Key {
    KeyAction Action;
    uint8_t MakeCode;
    bool Typed;
    uint8_t Character;
    uint8_t ScanCode;
    bool operator==(const Key&) const = default;
};

// Lets gtest print a Key when a comparison fails. The make code is printed in hex, and so are the
// fields after it, since std::hex stays set.
std::ostream& operator<<(std::ostream& out, const Key& key)
{
    return out << "{action " << int(key.Action) << ", make " << std::hex << int(key.MakeCode) << ", typed " << key.Typed
               << ", stroke " << int(key.Character) << "/" << int(key.ScanCode) << "}";
}

// A key press that types a character, with the make code and the stroke's scan code given
// separately.
Key Press(uint8_t make, uint8_t character, uint8_t scan) { return {KeyAction::Press, make, true, character, scan}; }
// An extended key such as an arrow types character 0, and its scan code equals its make code.
Key Extended(uint8_t make) { return Press(make, 0, make); }
Key Repeat(uint8_t make, uint8_t character, uint8_t scan) { return {KeyAction::Repeat, make, true, character, scan}; }
// Releases are never typed. DecodeKeys zeroes the stroke of untyped events, so the defaults match.
Key Release(uint8_t make, uint8_t character = 0, uint8_t scan = 0)
{
    return {KeyAction::Release, make, false, character, scan};
}
// A press that types nothing, as the modifier keys report.
Key Held(uint8_t make) { return {KeyAction::Press, make, false, 0, 0}; }

// Feeds the bytes one at a time, all at the same time stamp, and gathers the up to
// MaxEventsPerByte events that each byte yields.
std::vector<InputEvent> Decode(InputDecoder& decoder, const std::string& bytes, int64_t nowNs)
{
    std::vector<InputEvent> all;
    InputEvent events[MaxEventsPerByte];
    for (char byte : bytes) {
        int count = FeedInput(decoder, uint8_t(byte), nowNs, events);
        all.insert(all.end(), events, events + count);
    }
    return all;
}

// All bytes at once, then time enough for a lone Esc to be decided.
std::vector<Key> DecodeKeys(const std::string& bytes)
{
    InputDecoder decoder;
    ResetInputDecoder(decoder);
    std::vector<InputEvent> events = Decode(decoder, bytes, 0);
    InputEvent expired[MaxEventsPerByte];
    // 1000 ms is far past the lone-Esc wait, so a trailing Esc is decided here and comes out as a
    // key.
    int count = ExpireInput(decoder, 1000 * Ms, expired);
    events.insert(events.end(), expired, expired + count);
    std::vector<Key> keys;
    for (const InputEvent& event : events) {
        EXPECT_EQ(event.Kind, InputKind::Key);
        Key key{event.Action, event.MakeCode, event.Typed, event.Stroke.Character, event.Stroke.ScanCode};
        // The stroke of an untyped event is zeroed, so the expected keys need not spell it out.
        if (!key.Typed)
            key.Character = key.ScanCode = 0;
        keys.push_back(key);
    }
    return keys;
}

struct KeyCase {
    const char* Name;
    std::string Bytes;
    std::vector<Key> Keys;
};

// The PC make codes of the cursor block. Each key is an extended key typing character 0.
const Key Up = Extended(0x48), Down = Extended(0x50), Left = Extended(0x4B), Right = Extended(0x4D);
const Key PageUp = Extended(0x49), PageDown = Extended(0x51), Home = Extended(0x47), End = Extended(0x4F);
// Enter types 13 with scan code 0x1C, and Esc types 27 with scan code 0x01.
const Key Enter = Press(0x1C, 13, 0x1C), Esc = Press(0x01, 27, 0x01);

const KeyCase LegacyCases[] = {
    {"CsiArrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {Up, Down, Left, Right}},
    {"Ss3Arrows", "\x1bOA\x1bOB\x1bOD\x1bOC", {Up, Down, Left, Right}},
    // Ctrl and Alt with the cursor keys type the PC's own codes (the make code stays the arrow's
    // for the port); Shift with the cursor block's arrows types the plain arrow, as on the PC.
    {"ArrowsWithModifiersGiveThePcsCodes",
     "\x1b[1;5A\x1b[1;5D\x1b[1;5C\x1b[1;5B\x1b[1;3B\x1b[1;2B",
     {Press(0x48, 0, 0x8D), Press(0x4B, 0, 0x73), Press(0x4D, 0, 0x74), Press(0x50, 0, 0x91), Press(0x50, 0, 0xA0),
      Down}},
    {"CtrlWithPageAndFunctionKeys",
     "\x1b[5;5~\x1b[6;5~\x1b[1;5H\x1b[1;2P\x1b[24;5~",
     {Press(0x49, 0, 0x84), Press(0x51, 0, 0x76), Press(0x47, 0, 0x77), Press(0x3B, 0, 0x54), Press(0x58, 0, 0x8A)}},
    {"PageKeys", "\x1b[5~\x1b[6~", {PageUp, PageDown}},
    {"HomeEndEveryWay",
     "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {Home, End, Home, End, Home, End, Home, End}},
    {"CarriageReturnIsEnterAndLineFeedIsCtrlJ", "\r\n", {Enter, Press(0x24, 10, 0x24)}},
    {"KeypadEnterInApplicationMode", "\x1bOM", {Enter}},
    {"KeypadDigitsInApplicationMode", "\x1bOx\x1bOr", {Press(0x48, '8', 0x48), Press(0x50, '2', 0x50)}},
    {"LoneEscAfterTheWait", "\x1b", {Esc}},
    {"EscThenAnArrow", "\x1b\x1b[B", {Esc, Down}},
    // Esc and a key within the wait is the terminal's Alt: 0 and the key's scan code.
    {"AltLetterIsZeroThenItsScanCode", "\x1bq\x1bQ", {Press(0x10, 0, 0x10), Press(0x10, 0, 0x10)}},
    {"AltWithDigitsEnterAndBackspace",
     "\x1b"
     "1\x1b=\x1b\r\x1b\x7f",
     {Press(0x02, 0, 0x78), Press(0x0D, 0, 0x83), Press(0x1C, 0, 0x1C), Press(0x0E, 0, 0x0E)}},
    {"CtrlCIsTheByteThree", "\x03", {Press(0x2E, 3, 0x2E)}},
    {"Letters", "aZ", {Press(0x1E, 'a', 0x1E), Press(0x2C, 'Z', 0x2C)}},
    {"BackspaceAndTab", "\x7f\x08\t", {Press(0x0E, 8, 0x0E), Press(0x0E, 8, 0x0E), Press(0x0F, 9, 0x0F)}},
    {"FunctionKeys", "\x1bOP\x1b[15~\x1b[24~", {Extended(0x3B), Extended(0x3F), Press(0x58, 0, 0x86)}},
    {"Utf8TextBecomesCp437", "\xc3\xa9\xe2\x96\x91", {Press(0, 0x82, 0), Press(0, 0xB0, 0)}},
    {"TextWithoutACp437CharacterIsDropped", "\xe2\x82\xac", {}},
    {"SequencesNoKeyIsMadeOfAreDropped", "\x1b[200~\x1b[<0;1;1M\x1b[I", {}},
    {"AnOverlongSequenceIsDroppedAndWhatFollowsDecodes",
     "\x1b[" + std::string(200, '1') + "A" + "b",
     {Press(0x30, 'b', 0x30)}},
    {"AStringWithoutItsTerminatorGivesWayToTheNextSequence", "\x1bPjunk\x1b[A", {Up}},
};

// Kitty keyboard protocol reports. After the semicolon comes 1 plus the modifier bits (2 Shift, 3
// Alt, 5 Ctrl, 65 Caps Lock, 129 Num Lock), and after the colon the event type: 1 press, 2 repeat,
// 3 release.
const KeyCase KittyCases[] = {
    {"PressRepeatRelease", "\x1b[1;1:1B\x1b[1;1:2B\x1b[1;1:3B", {Down, Repeat(0x50, 0, 0x50), Release(0x50)}},
    {"PlainPressThenRelease", "\x1b[B\x1b[1;1:3B", {Down, Release(0x50)}},
    {"PageKeysRelease", "\x1b[6~\x1b[6;1:3~", {PageDown, Release(0x51)}},
    {"EnterAndEscAsCodes", "\x1b[13u\x1b[13;1:3u\x1b[27u", {Enter, Release(0x1C), Esc}},
    {"CtrlCIsStillTheByteThree", "\x1b[99;5u", {Press(0x2E, 3, 0x2E)}},
    {"ShiftMakesCapitals", "\x1b[97;2u\x1b[49;2u", {Press(0x1E, 'A', 0x1E), Press(0x02, '!', 0x02)}},
    {"CapsLockBitMakesCapitals", "\x1b[97;65u", {Press(0x1E, 'A', 0x1E)}},
    {"ShiftUndoesCapsLock", "\x1b[97;66u", {Press(0x1E, 'a', 0x1E)}},
    {"CapsLockLeavesDigitsAlone", "\x1b[49;65u", {Press(0x02, '1', 0x02)}},
    {"NumLockBitMakesKeypadDigits", "\x1b[57407;129u", {Press(0x48, '8', 0x48)}},
    {"KeypadWithoutNumLockIsACursorKey", "\x1b[57407u\x1b[57419u\x1b[57422;1:3u", {Up, Up, Release(0x51)}},
    {"LockBitsDoNotChangeCursorKeys", "\x1b[1;129A\x1b[1;65:3A", {Up, Release(0x48)}},
    {"ModifierKeysReportButTypeNothing", "\x1b[57441u\x1b[57441;2:3u", {Held(0x2A), Release(0x2A)}},
    {"AltGivesTheExtendedCode", "\x1b[120;3u", {Press(0x2D, 0, 0x2D)}},
    {"CtrlEnterIsLineFeed", "\x1b[13;5u", {Press(0x1C, 10, 0x1C)}},
    {"CtrlAndAltArrowsGiveThePcsCodes",
     "\x1b[1;5D\x1b[1;5:3D\x1b[1;3A",
     {Press(0x4B, 0, 0x73), Release(0x4B), Press(0x48, 0, 0x98)}},
};

class LegacyInput : public ::testing::TestWithParam<KeyCase> {};
class KittyInput : public ::testing::TestWithParam<KeyCase> {};

// Both tables go through the same decode and comparison.
TEST_P(LegacyInput, DecodesToPcKeys) { EXPECT_EQ(DecodeKeys(GetParam().Bytes), GetParam().Keys); }
TEST_P(KittyInput, DecodesToPcKeys) { EXPECT_EQ(DecodeKeys(GetParam().Bytes), GetParam().Keys); }

// Uses each case's Name as its test name.
auto CaseName = [](const auto& info) { return std::string(info.param.Name); };
INSTANTIATE_TEST_SUITE_P(Sequences, LegacyInput, ::testing::ValuesIn(LegacyCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Sequences, KittyInput, ::testing::ValuesIn(KittyCases), CaseName);

TEST(InputTiming, EscIsALoneKeyOnlyOnceTheWaitIsOver)
{
    InputDecoder decoder;
    ResetInputDecoder(decoder);
    // A lone Esc yields nothing yet. The deadline becomes the time of the Esc (0) plus
    // LoneEscapeTimeoutNs.
    EXPECT_TRUE(Decode(decoder, "\x1b", 0).empty());
    EXPECT_EQ(InputDeadline(decoder), LoneEscapeTimeoutNs);
    InputEvent events[MaxEventsPerByte];
    // One nanosecond before the deadline, the Esc is still held back.
    EXPECT_EQ(ExpireInput(decoder, LoneEscapeTimeoutNs - 1, events), 0);
    // The rest of the sequence in time: one arrow, no Esc.
    std::vector<InputEvent> arrow = Decode(decoder, "[A", 10 * Ms);
    ASSERT_EQ(arrow.size(), 1u);
    EXPECT_EQ(arrow[0].MakeCode, 0x48);
    // -1 means no Esc is waiting for a decision.
    EXPECT_EQ(InputDeadline(decoder), -1);
    // Too late: Esc, then '[' and 'A' as typed keys.
    Decode(decoder, "\x1b", 100 * Ms);
    // The bytes arrive exactly at the deadline. That already counts as too late, so the held Esc
    // comes out first and '[' and 'A' follow as typed keys.
    std::vector<InputEvent> late = Decode(decoder, "[A", 100 * Ms + LoneEscapeTimeoutNs);
    ASSERT_EQ(late.size(), 3u);
    EXPECT_EQ(late[0].MakeCode, 0x01);
    EXPECT_EQ(late[1].Stroke.Character, '[');
    EXPECT_EQ(late[2].Stroke.Character, 'A');
    // A letter within the wait is Alt with it; after the wait, Esc and then the letter.
    std::vector<InputEvent> alt = Decode(decoder, "\x1bx", 200 * Ms);
    ASSERT_EQ(alt.size(), 1u);
    EXPECT_EQ(alt[0].Stroke.Character, 0);
    // Alt-x gives character 0 with x's scan code, 0x2D.
    EXPECT_EQ(alt[0].Stroke.ScanCode, 0x2D);
    Decode(decoder, "\x1b", 300 * Ms);
    std::vector<InputEvent> escThenX = Decode(decoder, "x", 300 * Ms + LoneEscapeTimeoutNs);
    ASSERT_EQ(escThenX.size(), 2u);
    EXPECT_EQ(escThenX[0].Stroke.Character, 27);
    EXPECT_EQ(escThenX[1].Stroke.Character, 'x');
}

TEST(InputReplies, QueryAnswersAreRepliesAndKeysAroundThemSurvive)
{
    InputDecoder decoder;
    ResetInputDecoder(decoder);
    std::vector<InputEvent> events = Decode(decoder,
                                            "a\x1b]4;1;rgb:cdcd/0000/0000\x1b\\"
                                            "\x1b]4;12;rgb:5c/5c/ff\x07"
                                            "\x1b[?11u\x1b[?2026;2$y\x1b[B\x1b[?62;22c\r",
                                            0);
    // Expects eight events in order: 'a', two palette answers, the keyboard flags, the
    // synchronized-output mode, Down, the device attributes, and Enter. The replies must not
    // swallow the keys between them.
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].Stroke.Character, 'a');
    EXPECT_EQ(events[1].Kind, InputKind::PaletteReply);
    EXPECT_EQ(events[1].Value, 1u);
    // Four hex digits per component are taken as they stand, giving 0xCDCD.
    EXPECT_EQ(events[1].Component[0], 0xCDCD);
    EXPECT_EQ(events[1].Component[1], 0);
    EXPECT_EQ(events[2].Kind, InputKind::PaletteReply);
    EXPECT_EQ(events[2].Value, 12u);
    // Two hex digits are widened to 16 bits by repeating them: 5c gives 0x5C5C and ff gives
    // 0xFFFF.
    EXPECT_EQ(events[2].Component[0], 0x5C5C);
    EXPECT_EQ(events[2].Component[2], 0xFFFF);
    EXPECT_EQ(events[3].Kind, InputKind::KeyboardFlagsReply);
    EXPECT_EQ(events[3].Value, 11u);
    EXPECT_EQ(events[4].Kind, InputKind::SynchronizedOutputReply);
    // The mode report for 2026 carries its state, 2, as the value.
    EXPECT_EQ(events[4].Value, 2u);
    EXPECT_EQ(events[5].MakeCode, 0x50);
    EXPECT_EQ(events[6].Kind, InputKind::DeviceAttributesReply);
    EXPECT_EQ(events[7].MakeCode, 0x1C);
}

TEST(InputReplies, MalformedPaletteAnswersAreIgnored)
{
    // Bad hex digits, only two components, an empty index, OSC 10 instead of 4, and index 999 are
    // all expected to produce no event at all.
    for (const char* bytes : {"\x1b]4;1;rgb:zz/00/00\x07", "\x1b]4;1;rgb:00/00\x07", "\x1b]4;;rgb:0/0/0\x07",
                              "\x1b]10;rgb:ffff/ffff/ffff\x07", "\x1b]4;999;rgb:0/0/0\x07"}) {
        // A fresh decoder for each, so one malformed answer cannot leave state behind for the
        // next.
        InputDecoder decoder;
        ResetInputDecoder(decoder);
        EXPECT_TRUE(Decode(decoder, bytes, 0).empty()) << bytes + 1;
    }
}

}  // namespace

namespace {

// Each terminal's own way of ending its palette answers: ST (xterm), BEL (st, konsole), and a lone
// ESC that is the start of the next answer (urxvt), the last one before the device attributes.
TEST(InputReplies, PaletteAnswersEndedByStBelOrALoneEsc)
{
    // A terminal's name for the failure messages, and its reply bytes.
    struct Ending {
        const char* Name;
        const char* Bytes;
    };
    const Ending endings[] = {
        {"st", "\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b[?64;1c"},
        {"bel", "\x1b]4;0;rgb:0000/0000/0000\x07\x1b]4;1;rgb:cdcd/0000/0000\x07\x1b[?64;1c"},
        {"lone esc", "\x1b]4;0;rgb:0000/0000/0000\x1b\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b[?64;1c"},
    };
    for (const Ending& ending : endings) {
        InputDecoder decoder;
        ResetInputDecoder(decoder);
        std::vector<InputEvent> events = Decode(decoder, ending.Bytes, 0);
        // Each ending must still yield both palette answers and then the device attributes, with
        // nothing left over as a key.
        ASSERT_EQ(events.size(), 3u) << ending.Name;
        EXPECT_EQ(events[0].Kind, InputKind::PaletteReply) << ending.Name;
        EXPECT_EQ(events[1].Kind, InputKind::PaletteReply) << ending.Name;
        EXPECT_EQ(events[1].Value, 1u) << ending.Name;
        EXPECT_EQ(events[1].Component[0], 0xCDCD) << ending.Name;
        EXPECT_EQ(events[2].Kind, InputKind::DeviceAttributesReply) << ending.Name;
        // No Esc is left waiting, not even after urxvt's lone-Esc ending.
        EXPECT_EQ(InputDeadline(decoder), -1) << ending.Name;
    }
}

TEST(InputReplies, LoneEscAfterAnAnswerThenAKeyStillGivesTheKey)
{
    InputDecoder decoder;
    ResetInputDecoder(decoder);
    // The answer here ends with the ESC that opens the CSI of Down, and both must come out.
    std::vector<InputEvent> events = Decode(decoder, "\x1b]4;3;rgb:cd/cd/00\x1b[B", 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, InputKind::PaletteReply);
    EXPECT_EQ(events[1].MakeCode, 0x50);
}

TEST(InputReplies, TerminalNameAndType)
{
    InputDecoder decoder;
    ResetInputDecoder(decoder);
    InputEvent events[MaxEventsPerByte];
    std::string name;
    // The name reply is expected to come out alone from its final byte, so only single-event
    // results are looked at.
    for (char byte : std::string_view("\x1bP>|XTerm(379)\x1b\\"))
        if (FeedInput(decoder, uint8_t(byte), 0, events) == 1 && events[0].Kind == InputKind::TerminalNameReply)
            name = events[0].Text;
    EXPECT_EQ(name, "XTerm(379)");
    // The secondary attributes give their first parameter, 85, as the value. The DCS status string
    // after them is no name and must produce no event.
    std::vector<InputEvent> type = Decode(decoder, "\x1b[>85;95;0c\x1bP$r0m\x1b\\", 0);
    ASSERT_EQ(type.size(), 1u) << "a DCS that is not a name is no reply";
    EXPECT_EQ(type[0].Kind, InputKind::SecondaryAttributesReply);
    EXPECT_EQ(type[0].Value, 85u);
}

}  // namespace

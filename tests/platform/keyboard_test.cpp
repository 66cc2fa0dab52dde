// The PC keyboard table and the BIOS keystroke rules every host's keys go through.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "platform/keyboard.h"

namespace {

using namespace KeyModifier;

// Minus one lies outside every byte value, so it cannot be mistaken for a stored character.
constexpr int None = -1;  // the BIOS stores no keystroke

// MakeCode is what MakeCodeOf must return for Key. Character and ScanCode are the keystroke the
// BIOS stores for Key under Modifiers. A case whose Character is None stores nothing, and its
// ScanCode of 0 is never checked.
struct Case {
    const char* Name;
    PcKey Key;
    unsigned Modifiers;
    uint8_t MakeCode;
    int Character;  // or None
    uint8_t ScanCode;
};

// Several rules show in the numbers. Alt on the number row gives character 0 and scan code make
// code plus 0x76 (Digit1 0x02 to 0x78, Digit0 0x0B to 0x81, Equals 0x0D to 0x83). On F10, Ctrl
// adds 0x23 (0x44 to 0x67) and Alt adds 0x2D (0x44 to 0x71). F11 and F12 store their own codes
// rather than their make codes. On the keypad, Shift undoes Num Lock, and keypad 5 without Num
// Lock stores nothing.
const Case Cases[] = {
    {"letter", PcKey::A, 0, 0x1E, 'a', 0x1E},
    {"Shift letter", PcKey::A, Shift, 0x1E, 'A', 0x1E},
    {"Caps Lock letter", PcKey::A, CapsLock, 0x1E, 'A', 0x1E},
    {"Shift undoes Caps Lock", PcKey::A, CapsLock | Shift, 0x1E, 'a', 0x1E},
    {"Caps Lock leaves digits", PcKey::Digit1, CapsLock, 0x02, '1', 0x02},
    {"Shift digit", PcKey::Digit1, Shift, 0x02, '!', 0x02},
    {"Ctrl letter", PcKey::C, Ctrl, 0x2E, 3, 0x2E},
    {"Ctrl J is line feed", PcKey::J, Ctrl, 0x24, 10, 0x24},
    {"Ctrl 2 is NUL", PcKey::Digit2, Ctrl, 0x03, 0, 0x03},
    {"Ctrl 6", PcKey::Digit6, Ctrl, 0x07, 0x1E, 0x07},
    {"Ctrl minus", PcKey::Minus, Ctrl, 0x0C, 0x1F, 0x0C},
    {"Ctrl bracket", PcKey::LeftBracket, Ctrl, 0x1A, 0x1B, 0x1A},
    {"Ctrl 1 types nothing", PcKey::Digit1, Ctrl, 0x02, None, 0},
    {"Alt letter", PcKey::Q, Alt, 0x10, 0, 0x10},
    {"Alt wins over Ctrl", PcKey::Q, Alt | Ctrl, 0x10, 0, 0x10},
    {"Alt digit", PcKey::Digit1, Alt, 0x02, 0, 0x78},
    {"Alt zero", PcKey::Digit0, Alt, 0x0B, 0, 0x81},
    {"Alt equals", PcKey::Equals, Alt, 0x0D, 0, 0x83},
    {"Enter", PcKey::Enter, 0, 0x1C, 13, 0x1C},
    {"Ctrl Enter", PcKey::Enter, Ctrl, 0x1C, 10, 0x1C},
    {"keypad Enter", PcKey::KeypadEnter, 0, 0x1C, 13, 0x1C},
    {"Esc", PcKey::Esc, 0, 0x01, 27, 0x01},
    {"Backspace", PcKey::Backspace, 0, 0x0E, 8, 0x0E},
    {"Ctrl Backspace", PcKey::Backspace, Ctrl, 0x0E, 0x7F, 0x0E},
    {"Tab", PcKey::Tab, 0, 0x0F, 9, 0x0F},
    {"Shift Tab", PcKey::Tab, Shift, 0x0F, 0, 0x0F},
    {"Space with Ctrl", PcKey::Space, Ctrl, 0x39, ' ', 0x39},
    {"F1", PcKey::F1, 0, 0x3B, 0, 0x3B},
    {"Shift F1", PcKey::F1, Shift, 0x3B, 0, 0x54},
    {"Ctrl F10", PcKey::F10, Ctrl, 0x44, 0, 0x67},
    {"Alt F10", PcKey::F10, Alt, 0x44, 0, 0x71},
    {"F11", PcKey::F11, 0, 0x57, 0, 0x85},
    {"F12", PcKey::F12, 0, 0x58, 0, 0x86},
    {"Shift F12", PcKey::F12, Shift, 0x58, 0, 0x88},
    {"Ctrl F11", PcKey::F11, Ctrl, 0x57, 0, 0x89},
    {"Alt F12", PcKey::F12, Alt, 0x58, 0, 0x8C},
    {"Up", PcKey::Up, 0, 0x48, 0, 0x48},
    {"Shift Up is Up", PcKey::Up, Shift, 0x48, 0, 0x48},
    {"Ctrl Left", PcKey::Left, Ctrl, 0x4B, 0, 0x73},
    {"Ctrl Right", PcKey::Right, Ctrl, 0x4D, 0, 0x74},
    {"Ctrl Up", PcKey::Up, Ctrl, 0x48, 0, 0x8D},
    {"Ctrl Down", PcKey::Down, Ctrl, 0x50, 0, 0x91},
    {"Ctrl Home", PcKey::Home, Ctrl, 0x47, 0, 0x77},
    {"Ctrl End", PcKey::End, Ctrl, 0x4F, 0, 0x75},
    {"Ctrl PgUp", PcKey::PageUp, Ctrl, 0x49, 0, 0x84},
    {"Ctrl PgDn", PcKey::PageDown, Ctrl, 0x51, 0, 0x76},
    {"Alt Up", PcKey::Up, Alt, 0x48, 0, 0x98},
    {"Alt Left", PcKey::Left, Alt, 0x4B, 0, 0x9B},
    {"Alt Delete", PcKey::Delete, Alt, 0x53, 0, 0xA3},
    {"keypad 8 without Num Lock", PcKey::Keypad8, 0, 0x48, 0, 0x48},
    {"keypad 8 with Num Lock", PcKey::Keypad8, NumLock, 0x48, '8', 0x48},
    {"keypad 8, Num Lock and Shift", PcKey::Keypad8, NumLock | Shift, 0x48, 0, 0x48},
    {"keypad 8, Shift without Num Lock", PcKey::Keypad8, Shift, 0x48, '8', 0x48},
    {"keypad 8 with Ctrl", PcKey::Keypad8, Ctrl | NumLock, 0x48, 0, 0x8D},
    {"keypad 8 with Alt enters a code", PcKey::Keypad8, Alt | NumLock, 0x48, None, 0},
    {"keypad 5 without Num Lock", PcKey::Keypad5, 0, 0x4C, None, 0},
    {"keypad 5 with Num Lock", PcKey::Keypad5, NumLock, 0x4C, '5', 0x4C},
    {"keypad point", PcKey::KeypadPoint, NumLock, 0x53, '.', 0x53},
    {"keypad point is Delete", PcKey::KeypadPoint, 0, 0x53, 0, 0x53},
    {"keypad plus", PcKey::KeypadPlus, 0, 0x4E, '+', 0x4E},
    {"keypad slash", PcKey::KeypadSlash, 0, 0x35, '/', 0x35},
    {"Shift alone", PcKey::LeftShift, Shift, 0x2A, None, 0},
    {"Ctrl alone", PcKey::RightCtrl, Ctrl, 0x1D, None, 0},
    {"Caps Lock", PcKey::CapsLock, 0, 0x3A, None, 0},
};

TEST(PcKeyboard, KeysAndModifiersGiveTheBiosKeystroke)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MakeCodeOf(c.Key), c.MakeCode);
        // The 0xEE seed appears in no expected field, so a call that reports a stored keystroke
        // but leaves either field unwritten fails the comparisons below.
        Keystroke stroke{0xEE, 0xEE};
        const bool stored = BiosKeystroke(c.Key, c.Modifiers, stroke);
        // The return value alone tells whether a keystroke was stored, and it must agree with
        // whether the case expects a character.
        ASSERT_EQ(stored, c.Character != None);
        if (stored) {
            EXPECT_EQ(stroke.Character, c.Character);
            EXPECT_EQ(stroke.ScanCode, c.ScanCode);
        }
    }
}

// Each ASCII character comes from one key: that key, with its modifiers, types it back.
TEST(PcKeyboard, EveryAsciiCharacterHasTheKeyThatTypesIt)
{
    // The loop stops below 0x7F: KeyTypingCharacter has no key for it, even though Ctrl Backspace
    // stores 0x7F.
    for (int character = 0; character < 0x7F; ++character) {
        SCOPED_TRACE(character);
        const KeyPress press = KeyTypingCharacter(uint8_t(character));
        ASSERT_NE(press.Key, PcKey::None);
        Keystroke stroke{};
        ASSERT_TRUE(BiosKeystroke(press.Key, press.Modifiers, stroke));
        EXPECT_EQ(stroke.Character, character);
        // Requiring the make code as the scan code rules out presses whose scan code is remapped,
        // such as Alt or function-key ones, so each character's key types it with plain scan
        // codes.
        EXPECT_EQ(stroke.ScanCode, MakeCodeOf(press.Key));
    }
    EXPECT_EQ(KeyTypingCharacter('\n').Key, PcKey::J);
    EXPECT_EQ(KeyTypingCharacter('*').Key, PcKey::Digit8);
    EXPECT_EQ(KeyTypingCharacter('\\').Key, PcKey::Backslash);
    EXPECT_EQ(KeyTypingCharacter(0x7F).Key, PcKey::None);
}

// The make codes are the keyboard's set-1 bytes: unique except where the E0 keys reuse the
// keypad's (and the keypad's Enter, slash, right Ctrl and Alt the main block's).
TEST(PcKeyboard, MakeCodesAreUniqueApartFromTheE0Keys)
{
    // Indexed by make code. The ASSERT_LT runs before seen is indexed, which keeps the index
    // within the 128 entries. Both loops start at 1, skipping the enumerator with value 0.
    bool seen[128] = {};
    for (int k = 1; k < int(PcKey::Count); ++k) {
        const PcKeyFacts& facts = FactsOf(PcKey(k));
        ASSERT_LT(facts.MakeCode, 0x80) << k;
        // E0-prefixed keys are left out of the first pass, so sharing a code with an unprefixed
        // key is not counted as a duplicate.
        if (facts.Prefixed)
            continue;
        EXPECT_FALSE(seen[facts.MakeCode]) << "make code " << int(facts.MakeCode) << " twice";
        seen[facts.MakeCode] = true;
    }
    for (int k = 1; k < int(PcKey::Count); ++k) {
        const PcKeyFacts& facts = FactsOf(PcKey(k));
        // Every prefixed key below 0x5B must share its code with some unprefixed key. Prefixed
        // keys at 0x5B or above are not checked.
        if (facts.Prefixed && facts.MakeCode < 0x5B) {
            EXPECT_TRUE(seen[facts.MakeCode]) << "E0 key " << k << " has no key in its place";
        }
    }
}

// Each headless key carries a make code and a ready keystroke, and these must equal the values the
// Cases table expects for the same PC keys.
TEST(PcKeyboard, TheHeadlessHostsKeysComeFromTheTable)
{
    struct Named {
        headless::Key Key;
        uint8_t MakeCode;
        Keystroke Stroke;
    };
    const Named named[] = {
        {headless::Up, 0x48, {0, 0x48}},  {headless::Down, 0x50, {0, 0x50}},      {headless::PageDown, 0x51, {0, 0x51}},
        {headless::End, 0x4F, {0, 0x4F}}, {headless::Enter, 0x1C, {13, 0x1C}},    {headless::Esc, 0x01, {27, 0x01}},
        {headless::Tab, 0x0F, {9, 0x0F}}, {headless::LetterA, 0x1E, {'a', 0x1E}}, {headless::Digit1, 0x02, {'1', 0x02}},
        {headless::F1, 0x3B, {0, 0x3B}},
    };
    for (const Named& n : named) {
        EXPECT_EQ(n.Key.MakeCode, n.MakeCode);
        // The make code is streamed so that a failure shows which entry broke, since this loop has
        // no SCOPED_TRACE.
        EXPECT_EQ(n.Key.Stroke.Character, n.Stroke.Character) << int(n.MakeCode);
        EXPECT_EQ(n.Key.Stroke.ScanCode, n.Stroke.ScanCode) << int(n.MakeCode);
    }
}

}  // namespace

// The PC keyboard (US layout, 101/102 keys) and the BIOS's keystroke rules, once for every host:
// each host turns its own events into a PcKey and modifiers, and the table and BiosKeystroke
// decide what reaches the keyboard port and the type-ahead ring.
//
//   make code   set-1 byte the port shows while the key is down; the break code is make + 80h.
//               Keys marked E0 send E0h first; the last byte is then the keypad key's in their place.
//   keystroke   what the BIOS stores for a press: character and scan code; character 0 and an
//               extended code for keys without a character:
//                 F1-F10     plain = make 3Bh-44h, Shift 54h-5Dh, Ctrl 5Eh-67h, Alt 68h-71h
//                 F11, F12   85h/86h, Shift 87h/88h, Ctrl 89h/8Ah, Alt 8Bh/8Ch
//                 Ctrl       letters 01h-1Ah, [ \ ] 6 - as 1Bh-1Fh, 2 as 0 + 03h, Enter 0Ah,
//                            Backspace 7Fh; Left 73h, Right 74h, End 75h, PgDn 76h, Home 77h,
//                            PgUp 84h, Up 8Dh, Down 91h, Ins 92h, Del 93h, Tab 94h
//                 Alt        0 + make for letters and punctuation; 1-0 - = as 78h-83h; cursor
//                            block Home 97h ... Del A3h (make + 50h); keypad digits type nothing
//                 Shift      Tab 0 + 0Fh; keypad digits and point as with Num Lock toggled
//               Keypad 5 without Num Lock, the lock and shift keys store nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

// The keys by the keyboard's rows, in make-code order.
// clang-format off
enum class PcKey : uint8_t {
    None,
    Esc, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0, Minus, Equals,
    Backspace, Tab, Q, W, E, R, T, Y, U, I, O, P, LeftBracket, RightBracket, Enter, Ctrl,
    A, S, D, F, G, H, J, K, L, Semicolon, Apostrophe, Grave, LeftShift, Backslash,
    Z, X, C, V, B, N, M, Comma, Period, Slash, RightShift, KeypadStar, Alt, Space, CapsLock,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, NumLock, ScrollLock,
    Keypad7, Keypad8, Keypad9, KeypadMinus, Keypad4, Keypad5, Keypad6, KeypadPlus,
    Keypad1, Keypad2, Keypad3, Keypad0, KeypadPoint, Key102, F11, F12,
    // The E0 keys.
    KeypadEnter, RightCtrl, KeypadSlash, RightAlt, Home, Up, PageUp, Left, Right, End, Down, PageDown,
    Insert, Delete, LeftWindows, RightWindows, Menu,
    Count
};
// clang-format on

// Modifier bits a host reports with a key.
namespace KeyModifier {
inline constexpr unsigned Shift = 1, Ctrl = 2, Alt = 4, NumLock = 8, CapsLock = 16;
}

struct PcKeyFacts {
    uint8_t MakeCode;
    uint8_t Plain;    // the character the key types, 0 for none
    uint8_t Shifted;  // with Shift (letters also with Caps Lock), 0 for none
    bool Prefixed;    // sends E0h before its make code
};

namespace pckeys {

constexpr PcKeyFacts Facts(uint8_t make, char plain = 0, char shifted = 0)
{
    return {make, uint8_t(plain), uint8_t(shifted), false};
}
constexpr PcKeyFacts E0(uint8_t make, char plain = 0) { return {make, uint8_t(plain), uint8_t(plain), true}; }

}  // namespace pckeys

// The keyboard, in the order of PcKey.
// clang-format off
inline constexpr PcKeyFacts PcKeyTable[std::size_t(PcKey::Count)] = {
    {},
    pckeys::Facts(0x01, 27, 27), pckeys::Facts(0x02, '1', '!'), pckeys::Facts(0x03, '2', '@'),
    pckeys::Facts(0x04, '3', '#'), pckeys::Facts(0x05, '4', '$'), pckeys::Facts(0x06, '5', '%'),
    pckeys::Facts(0x07, '6', '^'), pckeys::Facts(0x08, '7', '&'), pckeys::Facts(0x09, '8', '*'),
    pckeys::Facts(0x0A, '9', '('), pckeys::Facts(0x0B, '0', ')'), pckeys::Facts(0x0C, '-', '_'),
    pckeys::Facts(0x0D, '=', '+'), pckeys::Facts(0x0E, 8, 8), pckeys::Facts(0x0F, 9, 0),
    pckeys::Facts(0x10, 'q', 'Q'), pckeys::Facts(0x11, 'w', 'W'), pckeys::Facts(0x12, 'e', 'E'),
    pckeys::Facts(0x13, 'r', 'R'), pckeys::Facts(0x14, 't', 'T'), pckeys::Facts(0x15, 'y', 'Y'),
    pckeys::Facts(0x16, 'u', 'U'), pckeys::Facts(0x17, 'i', 'I'), pckeys::Facts(0x18, 'o', 'O'),
    pckeys::Facts(0x19, 'p', 'P'), pckeys::Facts(0x1A, '[', '{'), pckeys::Facts(0x1B, ']', '}'),
    pckeys::Facts(0x1C, 13, 13), pckeys::Facts(0x1D),
    pckeys::Facts(0x1E, 'a', 'A'), pckeys::Facts(0x1F, 's', 'S'), pckeys::Facts(0x20, 'd', 'D'),
    pckeys::Facts(0x21, 'f', 'F'), pckeys::Facts(0x22, 'g', 'G'), pckeys::Facts(0x23, 'h', 'H'),
    pckeys::Facts(0x24, 'j', 'J'), pckeys::Facts(0x25, 'k', 'K'), pckeys::Facts(0x26, 'l', 'L'),
    pckeys::Facts(0x27, ';', ':'), pckeys::Facts(0x28, '\'', '"'), pckeys::Facts(0x29, '`', '~'),
    pckeys::Facts(0x2A), pckeys::Facts(0x2B, '\\', '|'),
    pckeys::Facts(0x2C, 'z', 'Z'), pckeys::Facts(0x2D, 'x', 'X'), pckeys::Facts(0x2E, 'c', 'C'),
    pckeys::Facts(0x2F, 'v', 'V'), pckeys::Facts(0x30, 'b', 'B'), pckeys::Facts(0x31, 'n', 'N'),
    pckeys::Facts(0x32, 'm', 'M'), pckeys::Facts(0x33, ',', '<'), pckeys::Facts(0x34, '.', '>'),
    pckeys::Facts(0x35, '/', '?'), pckeys::Facts(0x36), pckeys::Facts(0x37, '*', '*'), pckeys::Facts(0x38),
    pckeys::Facts(0x39, ' ', ' '), pckeys::Facts(0x3A),
    pckeys::Facts(0x3B), pckeys::Facts(0x3C), pckeys::Facts(0x3D), pckeys::Facts(0x3E), pckeys::Facts(0x3F),
    pckeys::Facts(0x40), pckeys::Facts(0x41), pckeys::Facts(0x42), pckeys::Facts(0x43), pckeys::Facts(0x44),
    pckeys::Facts(0x45), pckeys::Facts(0x46),
    pckeys::Facts(0x47, '7'), pckeys::Facts(0x48, '8'), pckeys::Facts(0x49, '9'), pckeys::Facts(0x4A, '-', '-'),
    pckeys::Facts(0x4B, '4'), pckeys::Facts(0x4C, '5'), pckeys::Facts(0x4D, '6'), pckeys::Facts(0x4E, '+', '+'),
    pckeys::Facts(0x4F, '1'), pckeys::Facts(0x50, '2'), pckeys::Facts(0x51, '3'), pckeys::Facts(0x52, '0'),
    pckeys::Facts(0x53, '.'), pckeys::Facts(0x56, '\\', '|'), pckeys::Facts(0x57), pckeys::Facts(0x58),
    pckeys::E0(0x1C, 13), pckeys::E0(0x1D), pckeys::E0(0x35, '/'), pckeys::E0(0x38),
    pckeys::E0(0x47), pckeys::E0(0x48), pckeys::E0(0x49), pckeys::E0(0x4B), pckeys::E0(0x4D),
    pckeys::E0(0x4F), pckeys::E0(0x50), pckeys::E0(0x51), pckeys::E0(0x52), pckeys::E0(0x53),
    pckeys::E0(0x5B), pckeys::E0(0x5C), pckeys::E0(0x5D),
};
// clang-format on

constexpr const PcKeyFacts& FactsOf(PcKey key) { return PcKeyTable[std::size_t(key)]; }
constexpr uint8_t MakeCodeOf(PcKey key) { return FactsOf(key).MakeCode; }

namespace pckeys {

constexpr bool InKeypadRows(uint8_t make) { return make >= 0x47 && make <= 0x53; }

// Ctrl's extended codes for the keypad and cursor keys, by make code 47h-53h.
inline constexpr uint8_t CtrlKeypadCode[13] = {0x77, 0x8D, 0x84, 0x8E, 0x73, 0x8F, 0x74,
                                               0x90, 0x75, 0x91, 0x76, 0x92, 0x93};

constexpr bool Store(Keystroke& stroke, uint8_t character, uint8_t scanCode)
{
    stroke = {character, scanCode};
    return true;
}

constexpr bool TypesPrintable(PcKey key)
{
    const PcKeyFacts& facts = FactsOf(key);
    return !facts.Prefixed && !InKeypadRows(facts.MakeCode) && facts.Plain >= 0x20 && facts.Plain < 0x7F;
}

}  // namespace pckeys

// The keystroke the BIOS stores for a press of key with these modifiers (KeyModifier bits);
// false when it stores none.
constexpr bool BiosKeystroke(PcKey key, unsigned modifiers, Keystroke& stroke)
{
    using pckeys::Store;
    if (key == PcKey::None || key >= PcKey::Count)
        return false;
    const PcKeyFacts& facts = FactsOf(key);
    const uint8_t make = facts.MakeCode;
    const bool shift = (modifiers & KeyModifier::Shift) != 0;
    const bool ctrl = (modifiers & KeyModifier::Ctrl) != 0;
    const bool alt = (modifiers & KeyModifier::Alt) != 0;
    const bool cursorBlock = facts.Prefixed && pckeys::InKeypadRows(make);
    const bool keypad = !facts.Prefixed && pckeys::InKeypadRows(make);
    const bool keypadNumber = keypad && facts.Shifted == 0;

    if (key == PcKey::F11 || key == PcKey::F12)
        return Store(stroke, 0, uint8_t((key == PcKey::F11 ? 0x85 : 0x86) + (alt ? 6 : ctrl ? 4 : shift ? 2 : 0)));
    if (key >= PcKey::F1 && key <= PcKey::F10)
        return Store(stroke, 0, uint8_t((alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B) + make - 0x3B));
    if (key == PcKey::Space)
        return Store(stroke, ' ', make);
    if (alt) {
        if (cursorBlock)
            return Store(stroke, 0, uint8_t(make + 0x50));
        if (keypadNumber)
            return false;  // Alt with keypad digits enters a character code by number
        if (key >= PcKey::Digit1 && key <= PcKey::Equals)
            return Store(stroke, 0, uint8_t(0x78 + make - 0x02));
        if (key == PcKey::Tab)
            return Store(stroke, 0, 0xA5);
        if (key == PcKey::KeypadSlash)
            return Store(stroke, 0, 0xA4);
        if (key == PcKey::KeypadEnter)
            return Store(stroke, 0, 0xA6);
        return facts.Plain != 0 && Store(stroke, 0, make);
    }
    if (ctrl) {
        if (cursorBlock || keypad)
            return Store(stroke, 0, pckeys::CtrlKeypadCode[make - 0x47]);
        switch (key) {
        case PcKey::Enter:
        case PcKey::KeypadEnter: return Store(stroke, 0x0A, make);
        case PcKey::Backspace: return Store(stroke, 0x7F, make);
        case PcKey::Esc: return Store(stroke, 0x1B, make);
        case PcKey::Tab: return Store(stroke, 0, 0x94);
        case PcKey::Digit2: return Store(stroke, 0, make);
        case PcKey::Digit6: return Store(stroke, 0x1E, make);
        case PcKey::Minus: return Store(stroke, 0x1F, make);
        case PcKey::LeftBracket:
        case PcKey::Backslash:
        case PcKey::RightBracket: return Store(stroke, uint8_t(facts.Plain & 0x1F), make);
        case PcKey::KeypadSlash: return Store(stroke, 0, 0x95);
        case PcKey::KeypadStar: return Store(stroke, 0, 0x96);
        default: break;
        }
        if (facts.Plain >= 'a' && facts.Plain <= 'z')
            return Store(stroke, uint8_t(facts.Plain - 'a' + 1), make);
        return false;
    }
    if (key == PcKey::Tab && shift)
        return Store(stroke, 0, make);
    if (cursorBlock)
        return Store(stroke, 0, make);
    if (keypadNumber) {
        if (((modifiers & KeyModifier::NumLock) != 0) != shift)
            return Store(stroke, facts.Plain, make);
        return key != PcKey::Keypad5 && Store(stroke, 0, make);
    }
    if (facts.Plain == 0)
        return false;
    const bool letter = facts.Plain >= 'a' && facts.Plain <= 'z';
    const bool upper = letter && (modifiers & KeyModifier::CapsLock) != 0 ? !shift : shift;
    return Store(stroke, upper ? facts.Shifted : facts.Plain, make);
}

// The key, and the modifiers, that type an ASCII character on the US layout: printable characters
// with or without Shift; the control characters 00h-1Fh as Ctrl with a letter or symbol key (LF is
// Ctrl+J, 00h Ctrl+2). PcKey::None for 7Fh, which no key of the main block types.
struct KeyPress {
    PcKey Key;
    unsigned Modifiers;
};

namespace pckeys {

struct AsciiKeyTable {
    KeyPress Keys[128];
};

constexpr AsciiKeyTable BuildAsciiKeys()
{
    AsciiKeyTable table{};
    for (int character = 0x7F; character >= 0; --character) {
        const unsigned modifierSets[2] = {character < 0x20 ? KeyModifier::Ctrl : 0u, KeyModifier::Shift};
        // The first key in the table's order wins: the main block's over the keypad's.
        for (int k = int(PcKey::Count) - 1; k > 0; --k) {
            const auto key = PcKey(k);
            if (!TypesPrintable(key))
                continue;
            for (int m = 1; m >= 0; --m) {
                Keystroke stroke{};
                if (BiosKeystroke(key, modifierSets[m], stroke) && stroke.Character == character &&
                    (character != 0 || stroke.ScanCode == FactsOf(key).MakeCode))
                    table.Keys[character] = {key, modifierSets[m]};
            }
        }
    }
    return table;
}

inline constexpr AsciiKeyTable AsciiKeys = BuildAsciiKeys();

}  // namespace pckeys

constexpr KeyPress KeyTypingCharacter(uint8_t character)
{
    return character < 0x80 ? pckeys::AsciiKeys.Keys[character] : KeyPress{PcKey::None, 0};
}

// The make code and keystroke of a press, as a host that scripts keys names them.
struct ScriptedKey {
    uint8_t MakeCode;
    Keystroke Stroke;
};
constexpr ScriptedKey KeyPressOf(PcKey key, unsigned modifiers = 0)
{
    Keystroke stroke{};
    BiosKeystroke(key, modifiers, stroke);
    return {MakeCodeOf(key), stroke};
}

// Set-1 make codes the reader acts on.
namespace ScanCode {
inline constexpr uint8_t Esc = MakeCodeOf(PcKey::Esc);
inline constexpr uint8_t Enter = MakeCodeOf(PcKey::Enter);
inline constexpr uint8_t Up = MakeCodeOf(PcKey::Up);
inline constexpr uint8_t PageUp = MakeCodeOf(PcKey::PageUp);
inline constexpr uint8_t Left = MakeCodeOf(PcKey::Left);
inline constexpr uint8_t Right = MakeCodeOf(PcKey::Right);
inline constexpr uint8_t Down = MakeCodeOf(PcKey::Down);
inline constexpr uint8_t PageDown = MakeCodeOf(PcKey::PageDown);
inline constexpr uint8_t BreakBit = 0x80;
}  // namespace ScanCode

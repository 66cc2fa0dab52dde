/*
 * Turns browser key events into PC keyboard input. PcKeyOfDomCode finds the PC key for a
 * KeyboardEvent.code by a linear search of a fixed table. PressKeystroke then decides what a press
 * stores. A printable character typed without Ctrl or Alt is stored in code page 437 with the
 * key's make code. Any other press goes to BiosKeystroke. Neither function keeps state between
 * calls.
 */
#include "platform/web/keys.h"

#include <cstring>

#include "platform/cp437.h"

namespace {

// One table row: the exact, case-sensitive code string and the PC key at that physical place.
struct DomKey {
    const char* Code;
    PcKey Key;
};

// The search stops at the first match, so a duplicated Code would hide the later row. Codes with
// no row, such as "PrintScreen" or "Pause", map to PcKey::None.
constexpr DomKey DomKeys[] = {
    {"Escape", PcKey::Esc},
    {"Digit1", PcKey::Digit1},
    {"Digit2", PcKey::Digit2},
    {"Digit3", PcKey::Digit3},
    {"Digit4", PcKey::Digit4},
    {"Digit5", PcKey::Digit5},
    {"Digit6", PcKey::Digit6},
    {"Digit7", PcKey::Digit7},
    {"Digit8", PcKey::Digit8},
    {"Digit9", PcKey::Digit9},
    {"Digit0", PcKey::Digit0},
    {"Minus", PcKey::Minus},
    {"Equal", PcKey::Equals},
    {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},
    {"KeyQ", PcKey::Q},
    {"KeyW", PcKey::W},
    {"KeyE", PcKey::E},
    {"KeyR", PcKey::R},
    {"KeyT", PcKey::T},
    {"KeyY", PcKey::Y},
    {"KeyU", PcKey::U},
    {"KeyI", PcKey::I},
    {"KeyO", PcKey::O},
    {"KeyP", PcKey::P},
    {"BracketLeft", PcKey::LeftBracket},
    {"BracketRight", PcKey::RightBracket},
    {"Enter", PcKey::Enter},
    {"ControlLeft", PcKey::Ctrl},
    {"KeyA", PcKey::A},
    {"KeyS", PcKey::S},
    {"KeyD", PcKey::D},
    {"KeyF", PcKey::F},
    {"KeyG", PcKey::G},
    {"KeyH", PcKey::H},
    {"KeyJ", PcKey::J},
    {"KeyK", PcKey::K},
    {"KeyL", PcKey::L},
    {"Semicolon", PcKey::Semicolon},
    {"Quote", PcKey::Apostrophe},
    {"Backquote", PcKey::Grave},
    {"ShiftLeft", PcKey::LeftShift},
    {"Backslash", PcKey::Backslash},
    {"KeyZ", PcKey::Z},
    {"KeyX", PcKey::X},
    {"KeyC", PcKey::C},
    {"KeyV", PcKey::V},
    {"KeyB", PcKey::B},
    {"KeyN", PcKey::N},
    {"KeyM", PcKey::M},
    {"Comma", PcKey::Comma},
    {"Period", PcKey::Period},
    {"Slash", PcKey::Slash},
    {"ShiftRight", PcKey::RightShift},
    {"NumpadMultiply", PcKey::KeypadStar},
    {"AltLeft", PcKey::Alt},
    {"Space", PcKey::Space},
    {"CapsLock", PcKey::CapsLock},
    {"F1", PcKey::F1},
    {"F2", PcKey::F2},
    {"F3", PcKey::F3},
    {"F4", PcKey::F4},
    {"F5", PcKey::F5},
    {"F6", PcKey::F6},
    {"F7", PcKey::F7},
    {"F8", PcKey::F8},
    {"F9", PcKey::F9},
    {"F10", PcKey::F10},
    {"NumLock", PcKey::NumLock},
    {"ScrollLock", PcKey::ScrollLock},
    {"Numpad7", PcKey::Keypad7},
    {"Numpad8", PcKey::Keypad8},
    {"Numpad9", PcKey::Keypad9},
    {"NumpadSubtract", PcKey::KeypadMinus},
    {"Numpad4", PcKey::Keypad4},
    {"Numpad5", PcKey::Keypad5},
    {"Numpad6", PcKey::Keypad6},
    {"NumpadAdd", PcKey::KeypadPlus},
    {"Numpad1", PcKey::Keypad1},
    {"Numpad2", PcKey::Keypad2},
    {"Numpad3", PcKey::Keypad3},
    {"Numpad0", PcKey::Keypad0},
    {"NumpadDecimal", PcKey::KeypadPoint},
    {"IntlBackslash", PcKey::Key102},
    {"F11", PcKey::F11},
    {"F12", PcKey::F12},
    {"NumpadEnter", PcKey::KeypadEnter},
    {"ControlRight", PcKey::RightCtrl},
    {"NumpadDivide", PcKey::KeypadSlash},
    {"AltRight", PcKey::RightAlt},
    {"Home", PcKey::Home},
    {"ArrowUp", PcKey::Up},
    {"PageUp", PcKey::PageUp},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"End", PcKey::End},
    {"ArrowDown", PcKey::Down},
    {"PageDown", PcKey::PageDown},
    {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
    {"MetaLeft", PcKey::LeftWindows},
    {"MetaRight", PcKey::RightWindows},
    {"ContextMenu", PcKey::Menu},
};

}  // namespace

PcKey PcKeyOfDomCode(const char* code)
{
    // strcmp needs code to be a non-null, NUL-terminated string.
    for (const DomKey& entry : DomKeys)
        if (std::strcmp(entry.Code, code) == 0)
            return entry.Key;
    // Callers check for None; the web host skips such events entirely, sending neither a make nor
    // a break code.
    return PcKey::None;
}

bool PressKeystroke(PcKey key, unsigned modifiers, char32_t character, Keystroke& stroke)
{
    // Control characters below 20h and DEL (7Fh) do not count as typed. Character 0, meaning the
    // layout typed nothing, fails this test and takes the BIOS path.
    const bool typed = character >= 0x20 && character != 0x7F;
    // With Ctrl or Alt held, even a printable character takes the BIOS path. For example, Ctrl+C
    // is built from the key and the modifiers, not from 'c'.
    if (typed && (modifiers & (KeyModifier::Ctrl | KeyModifier::Alt)) == 0) {
        const int cp437 = UnicodeToCp437(character);
        if (cp437 < 0)
            return false;  // a character the code page lacks is dropped
        // The stored character is the code page byte, whatever key produced it. The make code
        // still names the physical key.
        stroke = {uint8_t(cp437), MakeCodeOf(key)};
        return true;
    }
    // The result is whatever BiosKeystroke reports, including false when the combination stores
    // nothing.
    return BiosKeystroke(key, modifiers, stroke);
}

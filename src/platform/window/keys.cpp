/*
 * Translates SDL scancodes into PC keys through one lookup table, and from there into set-1 make
 * codes and BIOS keystrokes. PcKeyOf searches the table, and SetOneMakeCode and
 * KeystrokeWithoutText both go through it, so a scancode missing from the table yields no PC key.
 * KeystrokeWithoutText also folds SDL modifier bits into PC modifier flags. It holds back
 * printable keystrokes, which the window's text input delivers instead in the user's layout.
 */
#include "platform/window/keys.h"

#include <SDL2/SDL_keycode.h>

namespace {

// One row of the table: an SDL scancode and the PC key found in its place.
struct KeyPlace {
    SDL_Scancode Key;
    PcKey Pc;
};

// Several keys a line, in the keyboard's order.
// clang-format off
constexpr KeyPlace PcKeys[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::Esc}, {SDL_SCANCODE_1, PcKey::Digit1}, {SDL_SCANCODE_2, PcKey::Digit2},
    {SDL_SCANCODE_3, PcKey::Digit3}, {SDL_SCANCODE_4, PcKey::Digit4}, {SDL_SCANCODE_5, PcKey::Digit5},
    {SDL_SCANCODE_6, PcKey::Digit6}, {SDL_SCANCODE_7, PcKey::Digit7}, {SDL_SCANCODE_8, PcKey::Digit8},
    {SDL_SCANCODE_9, PcKey::Digit9}, {SDL_SCANCODE_0, PcKey::Digit0}, {SDL_SCANCODE_MINUS, PcKey::Minus},
    {SDL_SCANCODE_EQUALS, PcKey::Equals}, {SDL_SCANCODE_BACKSPACE, PcKey::Backspace}, {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_Q, PcKey::Q}, {SDL_SCANCODE_W, PcKey::W}, {SDL_SCANCODE_E, PcKey::E}, {SDL_SCANCODE_R, PcKey::R},
    {SDL_SCANCODE_T, PcKey::T}, {SDL_SCANCODE_Y, PcKey::Y}, {SDL_SCANCODE_U, PcKey::U}, {SDL_SCANCODE_I, PcKey::I},
    {SDL_SCANCODE_O, PcKey::O}, {SDL_SCANCODE_P, PcKey::P}, {SDL_SCANCODE_LEFTBRACKET, PcKey::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::RightBracket}, {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_LCTRL, PcKey::Ctrl}, {SDL_SCANCODE_A, PcKey::A}, {SDL_SCANCODE_S, PcKey::S},
    {SDL_SCANCODE_D, PcKey::D}, {SDL_SCANCODE_F, PcKey::F}, {SDL_SCANCODE_G, PcKey::G}, {SDL_SCANCODE_H, PcKey::H},
    {SDL_SCANCODE_J, PcKey::J}, {SDL_SCANCODE_K, PcKey::K}, {SDL_SCANCODE_L, PcKey::L},
    {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon}, {SDL_SCANCODE_APOSTROPHE, PcKey::Apostrophe},
    {SDL_SCANCODE_GRAVE, PcKey::Grave}, {SDL_SCANCODE_LSHIFT, PcKey::LeftShift},
    {SDL_SCANCODE_BACKSLASH, PcKey::Backslash}, {SDL_SCANCODE_Z, PcKey::Z}, {SDL_SCANCODE_X, PcKey::X},
    {SDL_SCANCODE_C, PcKey::C}, {SDL_SCANCODE_V, PcKey::V}, {SDL_SCANCODE_B, PcKey::B}, {SDL_SCANCODE_N, PcKey::N},
    {SDL_SCANCODE_M, PcKey::M}, {SDL_SCANCODE_COMMA, PcKey::Comma}, {SDL_SCANCODE_PERIOD, PcKey::Period},
    {SDL_SCANCODE_SLASH, PcKey::Slash}, {SDL_SCANCODE_RSHIFT, PcKey::RightShift},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::KeypadStar}, {SDL_SCANCODE_LALT, PcKey::Alt}, {SDL_SCANCODE_SPACE, PcKey::Space},
    {SDL_SCANCODE_CAPSLOCK, PcKey::CapsLock}, {SDL_SCANCODE_F1, PcKey::F1}, {SDL_SCANCODE_F2, PcKey::F2},
    {SDL_SCANCODE_F3, PcKey::F3}, {SDL_SCANCODE_F4, PcKey::F4}, {SDL_SCANCODE_F5, PcKey::F5},
    {SDL_SCANCODE_F6, PcKey::F6}, {SDL_SCANCODE_F7, PcKey::F7}, {SDL_SCANCODE_F8, PcKey::F8},
    {SDL_SCANCODE_F9, PcKey::F9}, {SDL_SCANCODE_F10, PcKey::F10}, {SDL_SCANCODE_NUMLOCKCLEAR, PcKey::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, PcKey::ScrollLock}, {SDL_SCANCODE_KP_7, PcKey::Keypad7},
    {SDL_SCANCODE_KP_8, PcKey::Keypad8}, {SDL_SCANCODE_KP_9, PcKey::Keypad9},
    {SDL_SCANCODE_KP_MINUS, PcKey::KeypadMinus}, {SDL_SCANCODE_KP_4, PcKey::Keypad4},
    {SDL_SCANCODE_KP_5, PcKey::Keypad5}, {SDL_SCANCODE_KP_6, PcKey::Keypad6}, {SDL_SCANCODE_KP_PLUS, PcKey::KeypadPlus},
    {SDL_SCANCODE_KP_1, PcKey::Keypad1}, {SDL_SCANCODE_KP_2, PcKey::Keypad2}, {SDL_SCANCODE_KP_3, PcKey::Keypad3},
    {SDL_SCANCODE_KP_0, PcKey::Keypad0}, {SDL_SCANCODE_KP_PERIOD, PcKey::KeypadPoint},
    {SDL_SCANCODE_NONUSBACKSLASH, PcKey::Key102}, {SDL_SCANCODE_F11, PcKey::F11}, {SDL_SCANCODE_F12, PcKey::F12},
    {SDL_SCANCODE_KP_ENTER, PcKey::KeypadEnter}, {SDL_SCANCODE_RCTRL, PcKey::RightCtrl},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::KeypadSlash}, {SDL_SCANCODE_RALT, PcKey::RightAlt},
    {SDL_SCANCODE_HOME, PcKey::Home}, {SDL_SCANCODE_UP, PcKey::Up}, {SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    {SDL_SCANCODE_LEFT, PcKey::Left}, {SDL_SCANCODE_RIGHT, PcKey::Right}, {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_DOWN, PcKey::Down}, {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown}, {SDL_SCANCODE_INSERT, PcKey::Insert},
    {SDL_SCANCODE_DELETE, PcKey::Delete}, {SDL_SCANCODE_LGUI, PcKey::LeftWindows},
    {SDL_SCANCODE_RGUI, PcKey::RightWindows}, {SDL_SCANCODE_APPLICATION, PcKey::Menu},
};
// clang-format on

unsigned PcModifiers(uint16_t modifiers)
{
    // Each SDL group mask covers both sides (KMOD_SHIFT is left or right Shift) and sets one PC
    // flag; other SDL bits, such as GUI, are dropped. Example: right Shift with Caps Lock on gives
    // Shift|CapsLock.
    unsigned pc = 0;
    if (modifiers & KMOD_SHIFT)
        pc |= KeyModifier::Shift;
    if (modifiers & KMOD_CTRL)
        pc |= KeyModifier::Ctrl;
    if (modifiers & KMOD_ALT)
        pc |= KeyModifier::Alt;
    if (modifiers & KMOD_NUM)
        pc |= KeyModifier::NumLock;
    if (modifiers & KMOD_CAPS)
        pc |= KeyModifier::CapsLock;
    return pc;
}

}  // namespace

// A linear search where the first match wins, so a scancode listed twice maps to its earlier
// entry; any scancode not listed gives PcKey::None.
PcKey PcKeyOf(SDL_Scancode key)
{
    for (const KeyPlace& place : PcKeys)
        if (place.Key == key)
            return place.Pc;
    return PcKey::None;
}

// The window's key-down and key-up handlers treat 0 as a key to ignore, so an unlisted key sends
// nothing to the port.
uint8_t SetOneMakeCode(SDL_Scancode key) { return MakeCodeOf(PcKeyOf(key)); }

bool KeystrokeWithoutText(SDL_Scancode key, uint16_t modifiers, Keystroke& stroke)
{
    const unsigned pcModifiers = PcModifiers(modifiers);
    Keystroke pcStroke{};
    // When BiosKeystroke stores nothing for the key, the caller's stroke is left untouched.
    if (!BiosKeystroke(PcKeyOf(key), pcModifiers, pcStroke))
        return false;
    // A printable character typed without Ctrl or Alt comes as text, in the user's layout.
    const bool comesAsText = pcStroke.Character >= 0x20 && pcStroke.Character != 0x7F &&
                             (pcModifiers & (KeyModifier::Ctrl | KeyModifier::Alt)) == 0;
    // Dropping the stroke here pairs with StoreTypedText, which drops text while Ctrl or Alt is
    // held, so each keystroke reaches the ring exactly once. A character at 0x20 or above comes as
    // text, but 0x7F is kept here. Example: a key giving 0x61 with no modifiers returns false and
    // waits for SDL_TEXTINPUT, while the same key with Ctrl held is stored now.
    if (comesAsText)
        return false;
    // The stroke is written only on success, so on a false return the caller's value stays as it
    // was.
    stroke = pcStroke;
    return true;
}

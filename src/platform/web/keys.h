// The browser's keys as the PC keyboard: KeyboardEvent.code names a physical key whatever the
// layout, so it maps to the PC key in the same place; the character the layout typed, when the
// browser gives one, is what the key types (as the window takes SDL's text).
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

// The PC key of a KeyboardEvent.code ("KeyA", "ArrowDown", "NumpadEnter", ...), or PcKey::None.
PcKey PcKeyOfDomCode(const char* code);

// The keystroke a press stores: the typed character in code page 437 with the key's make code
// when the layout typed a printable one without Ctrl or Alt (character 0 when it typed none),
// otherwise the BIOS's keystroke for the key and modifiers (KeyModifier bits). False when the
// press stores nothing.
bool PressKeystroke(PcKey key, unsigned modifiers, char32_t character, Keystroke& stroke);

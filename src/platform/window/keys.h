// SDL keys as PC keys: the window's side of the keyboard. What a PC key sends to the port and
// stores in the BIOS ring is platform/keyboard.h's.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/pc.h"

// The PC key in the place of an SDL key, or PcKey::None for a key the PC keyboard does not have.
PcKey PcKeyOf(SDL_Scancode key);

// The key's set-1 make code, or 0 for a key the PC keyboard does not have.
uint8_t SetOneMakeCode(SDL_Scancode key);

// The keystroke a key-down stores when its character does not come as text: control and
// extended keys, Ctrl and Alt combinations, the keypad with Num Lock off. False when the key's
// keystroke comes with the text it types (in the user's layout), or when it stores none.
bool KeystrokeWithoutText(SDL_Scancode key, uint16_t modifiers, Keystroke& stroke);

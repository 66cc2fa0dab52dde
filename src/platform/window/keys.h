// SDL keys as the PC keyboard and its BIOS report them.
//
//   set-1 make code   what the keyboard controller's port shows while the key is down; the break
//                     code is make + 80h. The cursor block's keys send E0h first, then the same
//                     byte as the keypad key in their place, so the last byte is the keypad's.
//   keystroke         what a key-down stores in the BIOS ring: character and scan code, or
//                     character 0 and the key's extended code for keys without a character.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "platform/pc.h"

// The key's set-1 make code, or 0 for a key the PC keyboard does not have.
uint8_t SetOneMakeCode(SDL_Scancode key);

// The keystroke a key-down stores when its character does not come as text: control and
// extended keys, Ctrl and Alt combinations, the keypad with Num Lock off. False when the key's
// keystroke comes with the text it types, or when it stores none.
bool KeystrokeWithoutText(SDL_Scancode key, uint16_t modifiers, Keystroke& stroke);

// The light-bar menu: a fixed number of items drawn over the screen art, chosen with the arrow
// keys, Enter and Esc. One menu at a time, kept in module state from MenuBegin to MenuEnd.
#pragma once

#include <cstdint>

#include "console/strings.h"

struct MenuItem {
    CountedString<70> Text;
    uint8_t HiAttr;
    uint8_t LoAttr;
    uint8_t X;
    uint8_t Y;
};

extern MenuItem* MenuItems;  // heap array, items numbered from 1
extern uint8_t MenuCapacity;
extern uint8_t MenuAdded;

void MenuBegin(uint8_t n);
void MenuAdd(const String& text, uint8_t hi, uint8_t lo, uint8_t x, uint8_t y);
uint8_t MenuRun(uint8_t sel);
uint8_t MenuRunReversed(uint8_t sel);
void MenuEnd();

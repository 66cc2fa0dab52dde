// The light-bar menu engine. Keys come from the BIOS type-ahead ring one byte at a time: a
// character code, or 0 followed by an extended code.
//
//   extended codes   48h Up, 4Bh Left, 4Dh Right, 50h Down
//   ending bytes     13 Enter (gives the highlighted item), 27 Esc (gives the last item);
//                    whichever byte was read last is tested, so an extended 13 or 27 ends too
#include "menu/menu.h"

#include <new>

#include "console/console.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "runtime/runtime.h"

MenuItem* MenuItems = nullptr;
uint8_t MenuCapacity = 0;
uint8_t MenuAdded = 0;

namespace {

constexpr uint8_t EnterByte = 13;
constexpr uint8_t EscByte = 27;

uint32_t ItemsBytes(uint8_t count) { return uint32_t(count) * sizeof(MenuItem); }

// The items a run covers: those both allotted and filled. A menu built with fewer adds than its
// capacity runs over the added ones only, so its last added entry still answers Esc.
uint8_t ItemsInRun() { return MenuAdded < MenuCapacity ? MenuAdded : MenuCapacity; }

void DrawItem(uint8_t number, bool highlighted)
{
    const MenuItem& item = MenuItems[number - 1];
    WriteAt(item.X, item.Y, item.Text, highlighted ? item.HiAttr : item.LoAttr);
}

// One step through items 1..count, wrapping at both ends.
uint8_t StepItem(uint8_t current, int step, uint8_t count)
{
    if (step < 0)
        return current == 1 ? count : uint8_t(current - 1);
    return current == count ? 1 : uint8_t(current + 1);
}

// Up and Left step back, Right and Down step on; reversed menus swap the two.
int StepFor(uint8_t extendedCode, bool reversed)
{
    int step = 0;
    if (extendedCode == ScanCode::Up || extendedCode == ScanCode::Left)
        step = -1;
    else if (extendedCode == ScanCode::Right || extendedCode == ScanCode::Down)
        step = 1;
    return reversed ? -step : step;
}

uint8_t RunMenu(uint8_t sel, bool reversed)
{
    FlushKeys();
    const uint8_t count = ItemsInRun();
    if (count == 0) {
        FlushKeys();
        return 0;
    }
    for (int number = 1; number <= count; ++number)
        DrawItem(uint8_t(number), false);

    uint8_t current = sel < 1 ? 1 : (sel > count ? count : sel);
    uint8_t key;
    do {
        DrawItem(current, true);
        key = ReadKeyByte();
        if (key == 0) {
            key = ReadKeyByte();
            const int step = StepFor(key, reversed);
            if (step != 0) {
                DrawItem(current, false);
                current = StepItem(current, step, count);
            }
        }
    } while (key != EnterByte && key != EscByte);

    const uint8_t chosen = key == EnterByte ? current : count;
    FlushKeys();
    return chosen;
}

}  // namespace

void MenuBegin(uint8_t n)
{
    MenuCapacity = n;
    MenuItems = static_cast<MenuItem*>(HeapTake(ItemsBytes(n)));
    // The items start as empty texts; a run reads only those added since.
    for (int i = 0; i < n; ++i)
        new (&MenuItems[i]) MenuItem{};
    MenuAdded = 0;
}

void MenuAdd(const String& text, uint8_t hi, uint8_t lo, uint8_t x, uint8_t y)
{
    const bool full = MenuAdded >= MenuCapacity;
    // The count stops at 255 rather than wrap back into the array.
    if (MenuAdded < 255)
        ++MenuAdded;
    if (full)
        return;
    MenuItem& item = MenuItems[MenuAdded - 1];
    item.Text = CountedString<70>(text);
    item.HiAttr = hi;
    item.LoAttr = lo;
    item.X = x;
    item.Y = y;
}

uint8_t MenuRun(uint8_t sel) { return RunMenu(sel, false); }

uint8_t MenuRunReversed(uint8_t sel) { return RunMenu(sel, true); }

void MenuEnd()
{
    HeapRelease(MenuItems, ItemsBytes(MenuCapacity));
    MenuItems = nullptr;
    MenuCapacity = 0;
    MenuAdded = 0;
}

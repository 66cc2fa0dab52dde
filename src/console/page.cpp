#include <cstring>

#include "console/console.h"
#include "runtime/runtime.h"

uint8_t TextAttr;
WindowCorner WindowMin;
WindowCorner WindowMax;
ScreenSlot ScreenSlots[ScreenSlotCount];

namespace {

// Writers address the page linearly, so a text that passes column 80 goes on at column 1 of the
// next row. Cells whose offset falls outside the page's 4000 bytes are dropped.
int CellOffset(int x, int y) { return (y - 1) * RowBytes + (x - 1) * 2; }

void StoreCell(int offset, uint8_t character, uint8_t attribute)
{
    if (offset < 0 || offset >= PageBytes)
        return;
    VideoMemory[offset] = character;
    VideoMemory[offset + 1] = attribute;
}

bool IsDigit(uint8_t c, int base)
{
    if (c >= '0' && c <= '9')
        return true;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

int DigitValue(uint8_t c)
{
    if (c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// The number that the characters of a colour code spell: leading blanks, an optional sign, "$"
// for hexadecimal, digits up to the end. Anything else gives 0.
int ColourCodeValue(const uint8_t* code, int length)
{
    int i = 0;
    while (i < length && code[i] == ' ')
        ++i;
    bool negative = false;
    if (i < length && (code[i] == '+' || code[i] == '-'))
        negative = code[i++] == '-';
    int base = 10;
    if (i < length && code[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == length)
        return 0;
    int value = 0;
    for (; i < length; ++i) {
        if (!IsDigit(code[i], base))
            return 0;
        value = value * base + DigitValue(code[i]);
    }
    return negative ? -value : value;
}

}  // namespace

void InitConsole()
{
    TextAttr = 0x07;
    WindowMin = {0, 0};
    WindowMax = {PageColumns - 1, PageRows - 1};
    for (auto& slot : ScreenSlots)
        slot = {};
    std::memset(SavedPalette, 0, sizeof SavedPalette);
    SavedTypematic = {};
}

void ClearScreen()
{
    for (int offset = 0; offset < PageBytes; offset += 2)
        StoreCell(offset, 0, TextAttr);
    SetCursorPos(1, 1);
}

void WriteAt(uint8_t x, uint8_t y, const String& s, uint8_t attr)
{
    int offset = CellOffset(x, y);
    for (int i = 0; i < s.Length; ++i, offset += 2)
        StoreCell(offset, s.Chars[i], attr);
}

void WriteCoded(uint8_t x, uint8_t y, const String& s)
{
    // Text before the first code is written in light grey on black.
    uint8_t attribute = 0x07;
    int offset = CellOffset(x, y);
    for (int i = 0; i < s.Length;) {
        if (s.Chars[i] == '|') {
            const int codeLength = s.Length - (i + 1) < 2 ? s.Length - (i + 1) : 2;
            attribute = static_cast<uint8_t>(ColourCodeValue(s.Chars + i + 1, codeLength));
            i += 1 + codeLength;
            continue;
        }
        StoreCell(offset, s.Chars[i], attribute);
        offset += 2;
        ++i;
    }
}

void PutImage(const uint8_t* image, uint16_t byteCount)
{
    std::memcpy(VideoMemory, image, byteCount < PageBytes ? byteCount : PageBytes);
}

void SetCursorPos(uint8_t x, uint8_t y)
{
    BiosCursorColumn = static_cast<uint8_t>(WindowMin.Column + x - 1);
    BiosCursorRow = static_cast<uint8_t>(WindowMin.Row + y - 1);
}

uint8_t CursorCol() { return static_cast<uint8_t>(BiosCursorColumn - WindowMin.Column + 1); }

uint8_t CursorRow() { return static_cast<uint8_t>(BiosCursorRow - WindowMin.Row + 1); }

// A slot number outside 0-2 is ignored. Saving into a slot that holds a page replaces that page
// (its block goes back to the heap first); restoring an empty slot changes nothing.
void SaveScreen(uint8_t slot)
{
    if (slot >= ScreenSlotCount)
        return;
    ScreenSlot& target = ScreenSlots[slot];
    if (target.Page != nullptr)
        HeapRelease(target.Page, PageBytes);
    // Empty until the new block is taken: if the heap fails, the end must not restore a freed page.
    target.Page = nullptr;
    target.Page = static_cast<uint8_t*>(HeapTake(PageBytes));
    std::memcpy(target.Page, VideoMemory, PageBytes);
    target.Column = CursorCol();
    target.Row = CursorRow();
}

void RestoreScreen(uint8_t slot)
{
    if (slot >= ScreenSlotCount || ScreenSlots[slot].Page == nullptr)
        return;
    ScreenSlot& source = ScreenSlots[slot];
    std::memcpy(VideoMemory, source.Page, PageBytes);
    HeapRelease(source.Page, PageBytes);
    source.Page = nullptr;
    SetCursorPos(source.Column, source.Row);
}

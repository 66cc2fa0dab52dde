/*
 * Gives each test a fresh folder and machine: constructing InIssueDirectory enters a folder
 * through InFolder and resets the headless machine, while Shows, PaletteIsSaved and PaletteIsBlack
 * read the screen cells and Dac.
 */
#include "fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "console/console.h"

InIssueDirectory::InIssueDirectory() : Folder("shell") { headless::Reset(); }

bool Shows(int x, int y, const std::string& text, uint8_t attribute)
{
    if (headless::TextAt(x, y, int(text.size())) != text)
        return false;
    for (int i = 0; i < int(text.size()); ++i) {
        if (headless::AttrAt(x + i, y) != attribute)
            return false;
    }
    return true;
}

bool PaletteIsSaved() { return std::memcmp(Dac, SavedPalette, sizeof SavedPalette) == 0; }

bool PaletteIsBlack()
{
    // Only entries 1 to 255 must be zero; entry 0 is not looked at.
    for (int entry = 1; entry < 256; ++entry) {
        if (Dac[entry].Red || Dac[entry].Green || Dac[entry].Blue)
            return false;
    }
    return true;
}

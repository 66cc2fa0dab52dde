// What the shell's tests share beyond the test-support library: a fresh folder and machine for each
// test, and checks of the screen and the palette.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "issue_writer.h"
#include "key_script.h"
#include "platform/headless/headless.h"
#include "temporary_folder.h"

using FixtureRecord = IssueEntry;

// Runs each test in a fresh empty directory on a fresh headless machine.
class InIssueDirectory {
public:
    InIssueDirectory();

private:
    InFolder Folder;
};

// True when the cells from (x, y) hold text in the attribute.
bool Shows(int x, int y, const std::string& text, uint8_t attribute);
bool PaletteIsSaved();
bool PaletteIsBlack();

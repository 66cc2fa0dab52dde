// What the shell's tests share beyond the test-support library: a fresh folder and machine for each
// test, and checks of the screen and the palette. The checks of a screen's items take their places
// and attributes from the screen's descriptor (shell/screens.h), as the shell does; the texts they
// look for are the tests' own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "issue_writer.h"
#include "key_script.h"
#include "platform/headless/headless.h"
#include "shell/screens.h"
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

// How the menu draws an item: in its screen's LoAttr, or in HiAttr as the current item.
enum Look { Plain, Highlighted };

// The row of entry `entry` (1-based) of a screen's record list, and the row of its leave item
// when `listed` records are listed.
int ListRow(const ScreenLayout& screen, int entry);
int LeaveRow(const ScreenLayout& screen, int listed);

// The fixed item with this text, at its place in the look's attribute.
::testing::AssertionResult ShowsItem(const ScreenLayout& screen, const std::string& text, Look look);
// Entry `entry` of the record list shows this title, padded as the screen pads its titles.
::testing::AssertionResult ShowsListed(const ScreenLayout& screen, int entry, const std::string& title, Look look);
// The screen's leave item has this text and stands, padded, under `listed` titles.
::testing::AssertionResult ShowsLeave(const ScreenLayout& screen, const std::string& text, int listed, Look look);
// The article header's upper (author) and lower (title) fields.
::testing::AssertionResult ShowsHeader(const std::string& upper, const std::string& lower);

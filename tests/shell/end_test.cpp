// The program's one way out, over a one-page issue.
#include <gtest/gtest.h>

#include <cstring>

#include "console/console.h"
#include "fixture.h"
#include "menu/menu.h"
#include "runtime/runtime.h"
#include "shell/shell.h"

namespace {

class ProgramEnd : public ::testing::Test {
protected:
    // The issue is written here, after the directory member has been constructed, so it lands in
    // the fresh folder; its one record is the LEAVING page, which the way out shows before the
    // farewell.
    void SetUp() override { WriteIssue({{"LEAVING", "morlith", 0, BodyRows("leaving", 25)}}); }
    InIssueDirectory directory;
};

// Checks the screen the end leaves: the 44-character farewell in columns 1 to 44 of row 1, spaces
// from 45 to 77, columns 1 to 77 all in one attribute, character 0 in columns 78 to 80, rows 2 to
// 25 all zero bytes, and the cursor on zero-based row 1, the start of screen row 2.
void ExpectFarewellScreen()
{
    const char farewell[] = "quaxle emag#1, it only gets better from here";
    const int length = static_cast<int>(std::strlen(farewell));
    EXPECT_EQ(headless::TextAt(1, 1, length), farewell);
    for (int x = 1; x <= 77; ++x) {
        EXPECT_EQ(headless::AttrAt(x, 1), 0x08) << "column " << x;
        if (x > length) {
            EXPECT_EQ(headless::CharAt(x, 1), ' ') << "column " << x;
        }
    }
    for (int x = 78; x <= 80; ++x) {
        EXPECT_EQ(headless::CharAt(x, 1), 0);
        EXPECT_EQ(headless::AttrAt(x, 1), 0x07);
    }
    for (int y = 2; y <= 25; ++y)
        EXPECT_EQ(headless::RowText(y), std::string(80, '\0')) << "row " << y;
    EXPECT_EQ(BiosCursorColumn, 0);
    EXPECT_EQ(BiosCursorRow, 1);
    EXPECT_EQ(CursorShape, CursorShapeUnderline);
}

void ExpectPaletteBackAtStartUp()
{
    // ASSERT stops at the first entry that differs instead of reporting up to 768 failures.
    for (int entry = 0; entry < 256; ++entry) {
        ASSERT_EQ(Dac[entry].Red, StandardPalette[entry].Red) << entry;
        ASSERT_EQ(Dac[entry].Green, StandardPalette[entry].Green) << entry;
        ASSERT_EQ(Dac[entry].Blue, StandardPalette[entry].Blue) << entry;
    }
}

TEST_F(ProgramEnd, NormalEndLeavesTheFarewellAndGivesEverythingBack)
{
    const TypematicSetting before = Typematic;
    // The three Escs end the intro, take the main menu to the leaving page and end that page.
    Reader().Key(headless::Esc).Key(headless::Esc).Key(headless::Esc);
    EXPECT_EQ(RunMagazine(), 0);
    ExpectFarewellScreen();
    ExpectPaletteBackAtStartUp();
    EXPECT_EQ(Typematic.Delay, before.Delay);
    EXPECT_EQ(Typematic.Rate, before.Rate);
    EXPECT_EQ(HeapInUse(), 0u);
    EXPECT_EQ(headless::StandardOutput(), "");
}

TEST_F(ProgramEnd, OutsideRequestEndsThroughTheHandlerWith255)
{
    struct Case {
        const char* Where;
        uint64_t Frame;
        bool LeaveTheIntro;  // with Esc at frame 300, so that the main menu waits for a key
    };
    const Case cases[] = {{"the start-up fade", 10, false}, {"the intro", 200, false}, {"the main menu", 600, true}};
    for (const Case& c : cases) {
        headless::Reset();
        const TypematicSetting before = Typematic;
        if (c.LeaveTheIntro)
            headless::Tap(300, headless::Esc);
        bool menuHeld = false;
        // MenuItems is read at the very frame the end is requested; only the case that has reached
        // the main menu expects it to be set then.
        headless::At(c.Frame, [&menuHeld] { menuHeld = MenuItems != nullptr; });
        headless::RequestEnd(c.Frame);
        EXPECT_EQ(RunMagazine(), 255) << c.Where;
        EXPECT_EQ(menuHeld, c.LeaveTheIntro) << c.Where;
        ExpectFarewellScreen();
        ExpectPaletteBackAtStartUp();
        EXPECT_EQ(Typematic.Delay, before.Delay);
        EXPECT_EQ(headless::StandardOutput(), "");
        // The handler gives back the index and the DOS page; a menu's items, taken by the menu the
        // end came from, go back with the rest of the program's memory when the run time ends.
        const uint32_t menuItemsBlock = (5 * sizeof(MenuItem) + 7) / 8 * 8;
        EXPECT_EQ(HeapInUse(), c.LeaveTheIntro ? menuItemsBlock : 0u) << c.Where;
    }
}

}  // namespace

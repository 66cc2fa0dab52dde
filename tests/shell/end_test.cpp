// The program's one way out, over a one-page issue.
#include <gtest/gtest.h>

#include <cstring>

#include "console/console.h"
#include "fixture.h"
#include "runtime/runtime.h"
#include "shell/shell.h"

namespace {

class ProgramEnd : public ::testing::Test {
protected:
    void SetUp() override { WriteIssue({{"LEAVING", "morlith", 0, BodyRows("leaving", 25)}}); }
    InIssueDirectory directory;
};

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
    for (int entry = 0; entry < 256; ++entry) {
        ASSERT_EQ(Dac[entry].Red, StandardPalette[entry].Red) << entry;
        ASSERT_EQ(Dac[entry].Green, StandardPalette[entry].Green) << entry;
        ASSERT_EQ(Dac[entry].Blue, StandardPalette[entry].Blue) << entry;
    }
}

TEST_F(ProgramEnd, NormalEndLeavesTheFarewellAndGivesEverythingBack)
{
    const TypematicSetting before = Typematic;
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
    for (const uint64_t frame : {10u, 200u, 400u}) {  // in the start-up fade, the intro, the main menu
        headless::Reset();
        const TypematicSetting before = Typematic;
        headless::RequestEnd(frame);
        EXPECT_EQ(RunMagazine(), 255) << frame;
        ExpectFarewellScreen();
        ExpectPaletteBackAtStartUp();
        EXPECT_EQ(Typematic.Delay, before.Delay);
        EXPECT_EQ(headless::StandardOutput(), "");
        EXPECT_EQ(HeapInUse(), 0u);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>

#include "console/console.h"
#include "platform/headless/headless.h"
#include "runtime/runtime.h"
#include "shell/shell.h"

namespace {

class ProgramEnd : public ::testing::Test {
protected:
    void SetUp() override { headless::Reset(); }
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
    EXPECT_EQ(RunMagazine(), 0);
    ExpectFarewellScreen();
    ExpectPaletteBackAtStartUp();
    for (int y = 2; y <= 25; ++y)
        EXPECT_EQ(headless::RowText(y), std::string(80, '\0')) << "row " << y;
    EXPECT_EQ(Typematic.Delay, before.Delay);
    EXPECT_EQ(Typematic.Rate, before.Rate);
    EXPECT_EQ(HeapInUse(), 0u);
    EXPECT_EQ(headless::StandardOutput(), "");
}

TEST_F(ProgramEnd, OutsideRequestEndsThroughTheHandlerWith255)
{
    headless::RequestEnd(10);  // during the start-up fade
    EXPECT_EQ(RunMagazine(), 255);
    ExpectFarewellScreen();
    ExpectPaletteBackAtStartUp();
    EXPECT_EQ(headless::StandardOutput(), "");
}

}  // namespace

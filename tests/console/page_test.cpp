/*
 * Checks the console's page writers, image copy, screen slots and cursor bytes against the
 * headless host's video memory. Columns and rows are 1-based, and each cell is a character byte
 * followed by an attribute byte. Tests that use the screen slots run inside RunProgram, so that
 * HeapInUse can show each saved page being given back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/console.h"
#include "platform/headless/headless.h"
#include "runtime/runtime.h"

namespace {

using headless::AttrAt;
using headless::CharAt;

class Page : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Reset();
        InitConsole();
    }
};

TEST_F(Page, ClearScreenFillsNulInTextAttrAndHomesTheCursor)
{
    SetCursorPos(10, 10);
    ClearScreen();
    for (int offset = 0; offset < PageBytes; offset += 2) {
        ASSERT_EQ(VideoMemory[offset], 0);
        ASSERT_EQ(VideoMemory[offset + 1], 7);
    }
    EXPECT_EQ(CursorCol(), 1);
    EXPECT_EQ(CursorRow(), 1);
}

// A write that starts at column 75 fills columns 75-80 with six characters, then carries on at
// column 1 of the next row. The cursor set before the write is not moved by it.
TEST_F(Page, WriteAtRunsOnIntoTheNextRowAndKeepsTheCursor)
{
    ClearScreen();
    SetCursorPos(5, 6);
    WriteAt(75, 3, "0123456789", 0x1E);
    EXPECT_EQ(headless::TextAt(75, 3, 6), "012345");
    EXPECT_EQ(headless::TextAt(1, 4, 4), "6789");
    EXPECT_EQ(AttrAt(80, 3), 0x1E);
    EXPECT_EQ(AttrAt(4, 4), 0x1E);
    EXPECT_EQ(CharAt(5, 4), 0);
    EXPECT_EQ(CursorCol(), 5);
    EXPECT_EQ(CursorRow(), 6);
}

// The WriteCoded call at column 78 overwrites the 89 left there by the first write, which is why
// row 25 reads "012ove". The 255 q's fill three rows of 80 (240 cells) and 15 cells of row 4, so
// column 15 of row 4 is a q and column 16 is still NUL.
TEST_F(Page, WritersNeverStoreOutsideThePage)
{
    // Video memory is a global array: the address sanitizer build catches any store beyond it.
    ClearScreen();
    WriteAt(75, 25, "0123456789", 0x4F);  // runs past the last cell
    WriteAt(0, 0, "ab", 0x4F);            // starts before the first cell
    WriteAt(1, 26, "zz", 0x4F);           // below the page
    WriteCoded(78, 25, "|15overflowing text");
    WriteAt(1, 1, String(std::string(255, 'q')), 0x0F);
    EXPECT_EQ(headless::TextAt(75, 25, 6), "012ove");
    EXPECT_EQ(CharAt(80, 1), 'q');
    EXPECT_EQ(CharAt(15, 4), 'q');
    EXPECT_EQ(CharAt(16, 4), 0);
}

TEST_F(Page, WritersWithEmptyTextChangeNothing)
{
    ClearScreen();
    const std::vector<uint8_t> before(VideoMemory, VideoMemory + PageBytes);
    WriteAt(1, 1, "", 0x0F);
    WriteCoded(1, 1, "");
    EXPECT_EQ(std::vector<uint8_t>(VideoMemory, VideoMemory + PageBytes), before);
}

// After "|", the next two characters are read as a number that becomes the attribute. When they do
// not form a number, the attribute is 0. Text before the first code uses attribute 7.
TEST_F(Page, WriteCodedColourCodes)
{
    struct Case {
        const char* text;
        const char* shown;
        std::vector<uint8_t> attributes;
    };
    const Case cases[] = {
        {"|07-- |15error!", "-- error!", {7, 7, 7, 15, 15, 15, 15, 15, 15}},
        {"|1aX", "X", {0}},            // a digit and a letter
        {"|abX", "X", {0}},            // two letters
        {"| 9X", "X", {9}},            // a leading blank
        {"|9 X", "X", {0}},            // a trailing blank
        {"|$fX|$AY", "XY", {15, 10}},  // hexadecimal
        {"|-1X", "X", {0xFF}},         // the low eight bits of a negative number
        {"|+5X", "X", {5}},
        {"|99X", "X", {99}},
        {"ab|1", "ab", {7, 7}},   // a code in the next-to-last position ends the text
        {"ab|", "ab", {7, 7}},    // and in the last
        {"||07x", "7x", {0, 0}},  // a "|" inside a code is one of its two characters
    };
    for (const auto& c : cases) {
        ClearScreen();
        WriteCoded(1, 1, c.text);
        const int shown = static_cast<int>(std::strlen(c.shown));
        EXPECT_EQ(headless::TextAt(1, 1, shown), c.shown) << c.text;
        for (int i = 0; i < shown; ++i)
            EXPECT_EQ(AttrAt(1 + i, 1), c.attributes[i]) << c.text << " cell " << i + 1;
        // The cell just after the shown text keeps ClearScreen's NUL and attribute 7, so no stray
        // cell is written past the text.
        EXPECT_EQ(CharAt(shown + 1, 1), 0) << c.text;
        EXPECT_EQ(AttrAt(shown + 1, 1), 7) << c.text;
    }
}

// PutImage copies whichever is smaller, the byte count or the page. A 27-row image stops at row
// 25, and a 9-row count leaves row 10 as ClearScreen left it.
TEST_F(Page, PutImageCopiesAtMostThePage)
{
    std::vector<uint8_t> tall(27 * RowBytes);
    for (size_t i = 0; i < tall.size(); ++i)
        tall[i] = static_cast<uint8_t>(i / RowBytes + 1);
    PutImage(tall.data(), static_cast<uint16_t>(tall.size()));
    EXPECT_EQ(CharAt(1, 1), 1);
    EXPECT_EQ(CharAt(80, 25), 25);

    ClearScreen();
    PutImage(tall.data(), 9 * RowBytes);
    EXPECT_EQ(CharAt(80, 9), 9);
    EXPECT_EQ(CharAt(1, 10), 0);
    EXPECT_EQ(AttrAt(1, 10), 7);
}

TEST_F(Page, SaveAndRestoreScreenGiveBackPageAndCursor)
{
    ASSERT_EQ(RunProgram([] {
                  WriteAt(3, 3, "saved", 0x1F);
                  SetCursorPos(7, 12);
                  const std::vector<uint8_t> before(VideoMemory, VideoMemory + PageBytes);
                  SaveScreen(0);
                  ClearScreen();
                  WriteAt(1, 1, "drawn over", 0x4E);
                  RestoreScreen(0);
                  EXPECT_EQ(std::vector<uint8_t>(VideoMemory, VideoMemory + PageBytes), before);
                  EXPECT_EQ(CursorCol(), 7);
                  EXPECT_EQ(CursorRow(), 12);
                  // Restoring a slot empties it and frees its block, which is why the heap is back
                  // to 0.
                  EXPECT_EQ(ScreenSlots[0].Page, nullptr);
                  EXPECT_EQ(HeapInUse(), 0u);
              }),
              0);
}

TEST_F(Page, EmptyAndFullSlotsAreHandledSoundly)
{
    ASSERT_EQ(RunProgram([] {
                  WriteAt(1, 1, "kept", 0x0F);
                  RestoreScreen(1);  // empty: nothing happens
                  EXPECT_EQ(headless::TextAt(1, 1, 4), "kept");
                  SaveScreen(1);
                  WriteAt(1, 1, "newer", 0x0F);
                  // The second save into the same slot still leaves one page-sized block in use,
                  // not two.
                  SaveScreen(1);  // replaces the page held, without keeping the old block
                  EXPECT_EQ(HeapInUse(), uint32_t(PageBytes));
                  ClearScreen();
                  RestoreScreen(1);
                  EXPECT_EQ(headless::TextAt(1, 1, 5), "newer");
                  SaveScreen(3);  // no such slot
                  RestoreScreen(200);
                  // Heap 0 here shows that restoring slot 1 freed its block, and that slots 3 and
                  // 200 took nothing.
                  EXPECT_EQ(HeapInUse(), 0u);
              }),
              0);
}

TEST_F(Page, SetCursorPosOnRowTwoLeavesTheBiosBytesZeroBased)
{
    // The BIOS cursor bytes are 0-based, so column 1, row 2 is stored as 0, 1.
    SetCursorPos(1, 2);
    EXPECT_EQ(BiosCursorColumn, 0);
    EXPECT_EQ(BiosCursorRow, 1);
}

TEST_F(Page, OnlyDosOutputAndAModeSetMoveTheVisibleCursor)
{
    SetCursorPos(1, 2);
    EXPECT_EQ(CursorLocation, 0) << "storing the BIOS bytes moved the visible cursor";
    // The DOS output lands at the BIOS position, row 2, and leaves the visible cursor at the start
    // of row 3. In 0-based cells that is offset 2 × PageColumns.
    WriteStandardOutput("ok\r\n", 4);  // lands on row 2 and leaves the cursor at the start of row 3
    EXPECT_EQ(CursorLocation, 2 * PageColumns);
    ResetTextMode();
    EXPECT_EQ(CursorLocation, 0);
}

}  // namespace

// What start-up takes over, seen while the program runs: the DOS page fades out before anything
// is drawn over it, the cursor is hidden and the keyboard repeats fast until the end.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/console.h"
#include "fixture.h"
#include "shell/shell.h"

namespace {

using namespace headless;

class StartUp : public ::testing::Test {
protected:
    InIssueDirectory directory;
};

TEST_F(StartUp, TakesOverPaletteCursorAndKeyboardForTheWholeRun)
{
    WriteIssue({{"an article", "vexa", 1, BodyRows("article", 40)}});
    const char dosLine[] = "C:\\ISSUE>";
    for (int i = 0; dosLine[i] != '\0'; ++i)
        VideoMemory[i * 2] = uint8_t(dosLine[i]);
    const std::vector<uint8_t> dosPage(VideoMemory, VideoMemory + PageBytes);

    // The start-up fade's last frame: black, and the DOS page still on the screen.
    At(64, [&dosPage] {
        EXPECT_TRUE(PaletteIsBlack());
        EXPECT_EQ(std::memcmp(VideoMemory, dosPage.data(), PageBytes), 0);
    });
    auto expectTakenOver = [](const char* where) {
        EXPECT_EQ(CursorShape, CursorShapeHidden) << where;
        EXPECT_EQ(Typematic.Delay, 5) << where;
        EXPECT_EQ(Typematic.Rate, 2) << where;
    };
    Reader()
        .Then([&] { expectTakenOver("the intro"); })
        .Key(Esc)
        .Then([&] { expectTakenOver("the main menu"); })
        .Key(Right)
        .Key(Enter)
        .Key(Enter)
        .Then([&] { expectTakenOver("an article"); })
        .Key(Esc)
        .Key(Esc)
        .Key(Esc)
        .Key(Space);
    EXPECT_EQ(RunMagazine(), 0);
}

}  // namespace

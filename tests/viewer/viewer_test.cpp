// The scrolling viewer driven by scripted held keys on the headless host. Every image row starts
// with its own 1-based number in three digits, so the page shows which row is at the window's top;
// the whole window is compared with the image on every frame that is looked at.
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "program.h"
#include "runtime/runtime.h"
#include "viewer/viewer.h"

namespace {

using headless::Key;

constexpr uint64_t FadeFrames = 64;

std::vector<uint8_t> MakeImage(int rows)
{
    std::vector<uint8_t> image(size_t(rows) * RowBytes);
    for (int row = 1; row <= rows; ++row) {
        uint8_t* cells = image.data() + size_t(row - 1) * RowBytes;
        char number[8];
        std::snprintf(number, sizeof number, "%03d", row % 1000);
        for (int x = 0; x < PageColumns; ++x) {
            cells[x * 2] = x < 3 ? uint8_t(number[x]) : uint8_t('a' + (row + x) % 26);
            cells[x * 2 + 1] = uint8_t(1 + row % 15);
        }
    }
    return image;
}

// A page of '#' in attribute 4: what a caller put there before the run.
void FillPage()
{
    for (int offset = 0; offset < PageBytes; offset += 2) {
        VideoMemory[offset] = '#';
        VideoMemory[offset + 1] = 0x04;
    }
}

bool RowIs(int pageRow, const uint8_t* bytes)
{
    return std::memcmp(VideoMemory + (pageRow - 1) * RowBytes, bytes, RowBytes) == 0;
}

bool RowIsZero(int pageRow)
{
    static const uint8_t zeros[RowBytes] = {};
    return RowIs(pageRow, zeros);
}

bool RowIsCallers(int pageRow) { return headless::RowText(pageRow) == std::string(PageColumns, '#'); }

// One viewer call on the headless host, with a script of held keys in frames.
struct ViewerRun {
    std::vector<uint8_t> image;
    int top = 1;
    int bottom = 25;
    uint16_t lines = 0;
    bool fade = true;
    const uint8_t* source = nullptr;  // what the call is given, when not image itself

    // The image row at the window's top on each frame looked at, 0 for a window of zero bytes.
    std::vector<int> seen;
    uint64_t cursor = 0;  // the frame whose key state the next frame loop step reads

    int ShownTopLine() const
    {
        if (RowIsZero(top))
            return 0;
        return std::stoi(headless::TextAt(1, top, 3));
    }

    // The whole page: rows outside the window as the caller left them, window rows from the
    // image starting at topLine, zero bytes past its end.
    void ExpectPage(int topLine) const
    {
        for (int row = 1; row <= PageRows; ++row) {
            if (row < top || row > bottom) {
                EXPECT_TRUE(RowIsCallers(row)) << "row " << row << " outside the window";
                continue;
            }
            const int imageRow = topLine + row - top;
            if (imageRow <= lines)
                EXPECT_TRUE(RowIs(row, image.data() + size_t(imageRow - 1) * RowBytes))
                    << "row " << row << " should show image row " << imageRow;
            else
                EXPECT_TRUE(RowIsZero(row)) << "row " << row << " should be zero bytes";
        }
    }

    void Look(uint64_t frame)
    {
        headless::At(frame, [this] {
            const int topLine = ShownTopLine();
            seen.push_back(topLine);
            ExpectPage(topLine == 0 ? 1 : topLine);
        });
    }

    // Holds key from the next step for the given number of steps, looking at every frame.
    void Hold(Key key, int steps)
    {
        headless::Press(cursor, key);
        for (int i = 1; i <= steps; ++i)
            Look(cursor + i);
        headless::Release(cursor + steps, key);
        cursor += steps;
    }

    void PressToEnd(Key key) { headless::Tap(cursor, key); }

    // Runs the call as the program; a run that never ends fails instead of spinning.
    void Run(bool copy = false)
    {
        headless::At(100000, [] { throw std::runtime_error("the viewer did not end"); });
        EXPECT_EQ(RunAsProgram([this, copy] {
                      FillPage();
                      const uint8_t* bytes = source ? source : image.empty() ? nullptr : image.data();
                      if (copy)
                          ScrollViewCopy(bytes, uint8_t(top), uint8_t(bottom), lines, fade);
                      else
                          ScrollView(bytes, uint8_t(top), uint8_t(bottom), lines, fade);
                  }),
                  0);
        EXPECT_TRUE(TypeAheadEmpty());
    }
};

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override { headless::Reset(); }

    ViewerRun Viewer(int top, int bottom, int lines)
    {
        ViewerRun run;
        run.image = MakeImage(lines);
        run.top = top;
        run.bottom = bottom;
        run.lines = uint16_t(lines);
        run.cursor = FadeFrames;
        return run;
    }
};

TEST_F(ViewerTest, IntroPagesDownAndUpThroughTheWholePicture)
{
    ViewerRun run = Viewer(1, 25, 196);
    run.Hold(headless::PageDown, 8);
    run.Hold(headless::PageUp, 8);
    run.PressToEnd(headless::Enter);
    run.Run(true);
    EXPECT_EQ(run.seen, (std::vector<int>{26, 51, 76, 101, 126, 151, 172, 172,  //
                                          147, 122, 97, 72, 47, 22, 1, 1}));
}

TEST_F(ViewerTest, ArticleUnderTheHeaderPagesAndStopsAtItsLastPage)
{
    ViewerRun run = Viewer(10, 25, 100);
    run.Hold(headless::PageDown, 7);
    run.Hold(headless::Down, 2);
    run.Hold(headless::PageUp, 7);
    run.PressToEnd(headless::Esc);
    run.Run();
    EXPECT_EQ(run.seen, (std::vector<int>{17, 33, 49, 65, 81, 85, 85,  //
                                          85, 85,                      //
                                          69, 53, 37, 21, 5, 1, 1}));
    run.ExpectPage(1);
}

TEST_F(ViewerTest, HeldDownMovesOneRowPerFrameUntilReleased)
{
    ViewerRun run = Viewer(1, 25, 40);
    run.Hold(headless::Down, 4);
    for (int i = 1; i <= 3; ++i)
        run.Look(run.cursor + i);  // released: the window stays
    run.cursor += 3;
    run.Hold(headless::Up, 6);
    run.PressToEnd(headless::Enter);
    run.Run();
    EXPECT_EQ(run.seen, (std::vector<int>{2, 3, 4, 5, 5, 5, 5, 4, 3, 2, 1, 1, 1}));
}

TEST_F(ViewerTest, PageUpNearTheTopLandsOnRowOne)
{
    // Window of 16: PgUp from 16 and from 17 goes to 1, from 18 to 2.
    ViewerRun run = Viewer(10, 25, 100);
    run.Hold(headless::Down, 15);
    run.Hold(headless::PageUp, 1);
    run.Hold(headless::Down, 16);
    run.Hold(headless::PageUp, 1);
    run.Hold(headless::Down, 17);
    run.Hold(headless::PageUp, 1);
    run.PressToEnd(headless::Enter);
    run.Run();
    const std::vector<int> atPageUp{run.seen[14], run.seen[15], run.seen[31], run.seen[32], run.seen[49], run.seen[50]};
    EXPECT_EQ(atPageUp, (std::vector<int>{16, 1, 17, 1, 18, 2}));
}

struct ShortCase {
    const char* name;
    int lines;
    Key key;
    std::vector<int> seen;
};

class ViewerLinesTest : public ViewerTest, public ::testing::WithParamInterface<ShortCase> {};

// Window of 16 rows under a header.
TEST_P(ViewerLinesTest, ImageAroundTheWindowHeight)
{
    const ShortCase& c = GetParam();
    ViewerRun run = Viewer(10, 25, c.lines);
    if (c.lines == 0)
        run.image.clear();  // nothing may be read from it
    run.Hold(c.key, int(c.seen.size()));
    run.PressToEnd(headless::Enter);
    run.Run();
    EXPECT_EQ(run.seen, c.seen);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerLinesTest,
                         ::testing::Values(ShortCase{"NoLinesIsAWindowOfZeros", 0, headless::PageDown, {0, 0}},
                                           ShortCase{"OneLineThenZeros", 1, headless::Down, {1, 1}},
                                           ShortCase{"ShorterThanTheWindowDoesNotPage", 10, headless::PageDown, {1, 1}},
                                           ShortCase{"ExactlyAWindowDoesNotMove", 16, headless::Down, {1, 1}},
                                           ShortCase{"ExactlyAWindowDoesNotPage", 16, headless::PageDown, {1, 1}},
                                           ShortCase{"OneMoreDownsOnce", 17, headless::Down, {2, 2, 2}},
                                           ShortCase{"OneMorePagesOnce", 17, headless::PageDown, {2, 2}},
                                           ShortCase{"UpAtTheTopStays", 40, headless::Up, {1, 1}},
                                           ShortCase{"PageUpAtTheTopStays", 40, headless::PageUp, {1, 1}}),
                         [](const ::testing::TestParamInfo<ShortCase>& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, KeyHeldWhenTheLoopStartsActsOnItsFirstFrame)
{
    // Enter still held from the menu that opened the page: the first frame ends the run, right
    // after the fade-in, leaving the first frame on the page.
    ViewerRun run = Viewer(10, 25, 100);
    EXPECT_EQ(RunAsProgram([&run] {
                  FillPage();
                  headless::PressNow(headless::Enter);
                  ScrollView(run.image.data(), 10, 25, 100, true);
              }),
              0);
    EXPECT_EQ(headless::FrameCount(), FadeFrames + 1);
    run.ExpectPage(1);
    EXPECT_TRUE(TypeAheadEmpty());
}

TEST_F(ViewerTest, DownHeldBeforeAnUnfadedRunMovesOnTheFirstFrame)
{
    ViewerRun run = Viewer(1, 25, 30);
    run.fade = false;
    run.cursor = 0;
    run.Look(1);
    run.Look(2);
    headless::Press(2, headless::Enter);
    EXPECT_EQ(RunAsProgram([&run] {
                  FillPage();
                  headless::PressNow(headless::Down);
                  ScrollView(run.image.data(), 1, 25, 30, false);
              }),
              0);
    EXPECT_EQ(run.seen, (std::vector<int>{2, 3}));
}

TEST_F(ViewerTest, FirstFrameIsDrawnBeforeTheFadeIn)
{
    ViewerRun run = Viewer(10, 25, 100);
    // Frames 1 to 64 fade the caller's page out; the viewer's fade-in starts at frame 65.
    headless::At(FadeFrames + 1, [&run] {
        run.ExpectPage(1);
        EXPECT_EQ(Dac[7].Red, 0);
    });
    headless::Press(2 * FadeFrames, headless::Enter);
    EXPECT_EQ(RunAsProgram([&run] {
                  FillPage();
                  SavePalette();
                  FadeOut();
                  ScrollView(run.image.data(), 10, 25, 100, true);
              }),
              0);
}

TEST_F(ViewerTest, WindowIsRedrawnEveryFrameButNotOnTheEndingOne)
{
    ViewerRun run = Viewer(10, 25, 100);
    // A scribble in the window is gone on the next frame, also when no key moves the window.
    headless::At(FadeFrames + 1, [] { VideoMemory[9 * RowBytes] = '!'; });
    headless::At(FadeFrames + 2, [&run] { run.ExpectPage(1); });
    // On the frame that reads Enter, nothing is drawn.
    headless::At(FadeFrames + 3, [] { VideoMemory[9 * RowBytes] = '!'; });
    headless::Press(FadeFrames + 3, headless::Enter);
    run.Run();
    EXPECT_EQ(headless::CharAt(1, 10), '!');
}

TEST_F(ViewerTest, KeysTypedDuringTheRunDoNotOutliveIt)
{
    ViewerRun run = Viewer(1, 25, 100);
    run.Hold(headless::Down, 3);
    headless::At(run.cursor, [] {
        headless::PressNow(headless::LetterA);
        headless::PressNow(headless::Enter);
    });
    // A keystroke that arrives on the ending frame is dropped by the last flush.
    headless::Press(run.cursor + 1, headless::Space);
    run.Run();
    EXPECT_EQ(run.seen, (std::vector<int>{2, 3, 4}));
}

TEST_F(ViewerTest, CopyIsTakenOnEntryAndLivesOffTheHeap)
{
    ViewerRun run = Viewer(1, 25, 196);
    std::vector<uint8_t> given = run.image;
    run.source = given.data();
    // The caller's buffer changes under the run; the view keeps the image it was given.
    headless::At(FadeFrames + 1, [&given] {
        std::memset(given.data(), 0, given.size());
        EXPECT_EQ(HeapInUse(), 0u);
    });
    run.Hold(headless::PageDown, 2);
    run.PressToEnd(headless::Enter);
    run.Run(true);
    EXPECT_EQ(run.seen, (std::vector<int>{26, 51}));
}

TEST_F(ViewerTest, CopyHoldsAtMostTheLargestImage)
{
    // Asked for more rows than any image has, the copy stops at 409 rows and reads no further.
    ViewerRun run = Viewer(1, 25, ViewerCopyRows);
    run.Hold(headless::PageDown, 17);
    run.PressToEnd(headless::Enter);
    EXPECT_EQ(RunAsProgram([&run] {
                  FillPage();
                  ScrollViewCopy(run.image.data(), 1, 25, 500, true);
              }),
              0);
    EXPECT_EQ(run.seen.back(), ViewerCopyRows - 25 + 1);
}

struct WindowCase {
    const char* name;
    int top;
    int bottom;
    int drawnTop;  // the window actually drawn, 0 when none
    int drawnBottom;
};

class ViewerWindowTest : public ViewerTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ViewerWindowTest, OddWindowsStayOnThePage)
{
    const WindowCase& c = GetParam();
    ViewerRun call = Viewer(c.top, c.bottom, 100);
    // The window actually drawn; with none, every row keeps what the caller put there.
    ViewerRun drawn = Viewer(c.drawnTop == 0 ? PageRows + 1 : c.drawnTop, c.drawnBottom, 100);
    const int topLine = c.drawnTop == 0 ? 1 : 3;
    headless::Press(FadeFrames, headless::Down);
    headless::At(FadeFrames + 2, [&drawn, topLine] { drawn.ExpectPage(topLine); });
    headless::Press(FadeFrames + 2, headless::Esc);
    call.Run();
    drawn.ExpectPage(topLine);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerWindowTest,
                         ::testing::Values(WindowCase{"BottomBeyondThePageStopsAtRow25", 10, 40, 10, 25},
                                           WindowCase{"TopZeroStartsAtRow1", 0, 5, 1, 5},
                                           WindowCase{"TopBelowBottomDrawsNothing", 20, 10, 0, 0},
                                           WindowCase{"TopBeyondThePageDrawsNothing", 30, 40, 0, 0},
                                           WindowCase{"OneRowWindow", 25, 25, 25, 25}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace

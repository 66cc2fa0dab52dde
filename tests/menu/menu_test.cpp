// The light-bar menu driven by scripted keystrokes on the headless host; the page is checked
// before every key the run reads.
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "menu/menu.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "program.h"
#include "runtime/runtime.h"

namespace {

using headless::Key;

// Hi marks the highlighted item and Lo the others; the five labels sit in column 10 on rows 5 to
// 9, item i on row FirstRow + i - 1.
constexpr uint8_t Hi = 0x1F;
constexpr uint8_t Lo = 0x07;
constexpr uint8_t LeftColumn = 10;
constexpr uint8_t FirstRow = 5;
const std::array<const char*, 5> Labels{"news", "articles", "reviews", "art", "exit"};

// A backdrop of '.' in attribute 2, so that every cell a menu writes can be told apart.
void FillBackdrop()
{
    // Each cell is two bytes, the character then its attribute, so the loop steps by 2 across the
    // whole page.
    for (int offset = 0; offset < PageBytes; offset += 2) {
        VideoMemory[offset] = '.';
        VideoMemory[offset + 1] = 0x02;
    }
}

void BuildFiveItemMenu()
{
    // MenuBegin fixes the capacity before any MenuAdd; items are added in Labels order, so their
    // numbers match ExpectHighlight's.
    MenuBegin(5);
    for (int i = 0; i < 5; ++i)
        MenuAdd(String(Labels[i]), Hi, Lo, LeftColumn, uint8_t(FirstRow + i));
}

// Every label on its row in its own attribute: item `highlighted` in Hi, the others in Lo.
void ExpectHighlight(int highlighted, int itemCount = 5)
{
    for (int i = 1; i <= itemCount; ++i) {
        const std::string label = Labels[i - 1];
        const int y = FirstRow + i - 1;
        // Only the label's own width is compared; the cells around it are checked where a test
        // needs them.
        EXPECT_EQ(headless::TextAt(LeftColumn, y, int(label.size())), label) << "item " << i;
        for (int x = LeftColumn; x < LeftColumn + int(label.size()); ++x)
            EXPECT_EQ(headless::AttrAt(x, y), i == highlighted ? Hi : Lo)
                << "item " << i << " column " << x << ", highlighted " << highlighted;
    }
}

// Schedules the keys one frame apart from frame 1, each after a look at the page that expects the
// given item highlighted.
void ScriptKeys(const std::vector<Key>& keys, const std::vector<int>& highlightedBefore)
{
    // highlightedBefore is read at each key's index, so it must be at least as long as keys.
    for (size_t i = 0; i < keys.size(); ++i) {
        const uint64_t frame = i + 1;
        const int expected = highlightedBefore[i];
        // The check is scheduled before the tap on the same frame and runs before that frame's key
        // is read; for {Down, Down, Enter} with {1, 2, 3}, frame 1 expects item 1 then presses
        // Down, and frame 3 expects item 3 then presses Enter.
        headless::At(frame, [expected] { ExpectHighlight(expected); });
        headless::Tap(frame, keys[i]);
    }
}

// An extended key whose extended code is the given byte.
constexpr Key Extended(uint8_t code) { return Key{code, {0, code}}; }

class MenuTest : public ::testing::Test {
protected:
    // Every test resets the headless host before it schedules its own keys and checks.
    void SetUp() override { headless::Reset(); }
};

struct RunCase {
    const char* name;
    bool reversed;
    // sel is the item highlighted when the run starts; the last two cases cover values outside 1
    // to 5.
    uint8_t sel;
    std::vector<Key> keys;
    std::vector<int> highlightedBefore;  // item highlighted when each key is read
    uint8_t result;
};

class MenuRunKeysTest : public MenuTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(MenuRunKeysTest, HighlightFollowsTheKeysAndTheRunGivesItsResult)
{
    const RunCase& c = GetParam();
    ScriptKeys(c.keys, c.highlightedBefore);
    uint8_t result = 0;
    EXPECT_EQ(RunAsProgram([&] {
                  FillBackdrop();
                  BuildFiveItemMenu();
                  // The call returns only after an ending key; its value is kept in result and
                  // checked once RunAsProgram is back.
                  result = c.reversed ? MenuRunReversed(c.sel) : MenuRun(c.sel);
                  // The ending key moves nothing: the last highlight stays drawn.
                  ExpectHighlight(c.highlightedBefore.back());
                  MenuEnd();
              }),
              0);
    EXPECT_EQ(result, c.result);
    // The ending key is consumed and nothing else was typed, so the type-ahead must be empty.
    EXPECT_TRUE(TypeAheadEmpty());
}

using namespace headless;

// The name field gives each case its test name. Esc gives item 5 whatever is highlighted; in the
// reversed run Down and Right step backwards and Up and Left forwards; sel 0 starts on item 1 and
// sel 9 on item 5, so Up from there gives 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuRunKeysTest,
    ::testing::Values(RunCase{"DownMovesOnEnterChooses", false, 1, {Down, Down, Enter}, {1, 2, 3}, 3},
                      RunCase{"UpOnFirstWrapsToLast", false, 1, {Up, Enter}, {1, 5}, 5},
                      RunCase{"LeftOnFirstWrapsToLast", false, 1, {Left, Left, Enter}, {1, 5, 4}, 4},
                      RunCase{"DownOnLastWrapsToFirst", false, 5, {Down, Enter}, {5, 1}, 1},
                      RunCase{"RightOnLastWrapsToFirst", false, 4, {Right, Right, Enter}, {4, 5, 1}, 1},
                      RunCase{"ReversedDownOnFirstWrapsToLast", true, 1, {Down, Enter}, {1, 5}, 5},
                      RunCase{"ReversedRightStepsBack", true, 5, {Right, Right, Enter}, {5, 4, 3}, 3},
                      RunCase{"ReversedUpOnLastWrapsToFirst", true, 5, {Up, Enter}, {5, 1}, 1},
                      RunCase{"ReversedLeftStepsOn", true, 2, {Left, Left, Enter}, {2, 3, 4}, 4},
                      RunCase{"EscGivesTheLastItem", false, 1, {Down, Esc}, {1, 2}, 5},
                      RunCase{"ReversedEscGivesTheLastItem", true, 3, {Esc}, {3}, 5},
                      RunCase{"ExtendedThirteenEndsAsEnter", false, 2, {Down, Extended(13)}, {2, 3}, 3},
                      RunCase{"ExtendedTwentySevenEndsAsEsc", false, 2, {Extended(27)}, {2}, 5},
                      RunCase{"SelBelowOneStartsOnTheFirst", false, 0, {Enter}, {1}, 1},
                      RunCase{"SelBeyondTheLastStartsOnTheLast", false, 9, {Up, Enter}, {5, 4}, 4}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, FirstRunShowsEveryLabelPlainAndSelHighlighted)
{
    headless::At(1, [] {
        ExpectHighlight(1);
        // Only the labels' cells were written.
        EXPECT_EQ(headless::TextAt(LeftColumn - 1, FirstRow, 1), ".");
        EXPECT_EQ(headless::TextAt(LeftColumn + 4, FirstRow, 1), ".");
        EXPECT_EQ(headless::RowText(FirstRow + 5), std::string(80, '.'));
    });
    headless::Tap(1, headless::Enter);
    EXPECT_EQ(RunAsProgram([] {
                  FillBackdrop();
                  BuildFiveItemMenu();
                  EXPECT_EQ(MenuRun(1), 1);
                  MenuEnd();
              }),
              0);
}

TEST_F(MenuTest, KeysThatMoveNothingLeaveThePageAsItWas)
{
    // Static so that the capture-less callbacks can reach it.
    static std::vector<uint8_t> before;
    const std::vector<Key> ignored{headless::LetterA,   headless::Digit1,  headless::Space, headless::Tab,
                                   headless::Backspace, headless::F1,      headless::Home,  headless::End,
                                   headless::PageUp,    headless::PageDown};
    // The page is copied at frame 1, before the first key; each key is tapped at frame f and the
    // page compared at frame f + 1, before that frame's key.
    headless::At(1, [] { before.assign(VideoMemory, VideoMemory + PageBytes); });
    uint64_t frame = 1;
    for (const Key& key : ignored) {
        headless::Tap(frame, key);
        headless::At(frame + 1, [] { EXPECT_EQ(0, std::memcmp(before.data(), VideoMemory, PageBytes)); });
        ++frame;
    }
    // Enter comes after the ten ignored keys, so the run still ends on its starting item 3.
    headless::Tap(frame, headless::Enter);
    EXPECT_EQ(RunAsProgram([] {
                  FillBackdrop();
                  BuildFiveItemMenu();
                  EXPECT_EQ(MenuRun(3), 3);
                  MenuEnd();
              }),
              0);
}

TEST_F(MenuTest, OneItemMenuStaysOnItsItem)
{
    headless::Tap(1, headless::Up);
    headless::Tap(2, headless::Down);
    headless::Tap(3, headless::Left);
    headless::Tap(4, headless::Right);
    headless::At(5, [] { EXPECT_EQ(headless::AttrAt(LeftColumn, FirstRow), Hi); });
    // The four moves on frames 1 to 4 all stay on item 1; Enter ends MenuRun and Esc ends
    // MenuRunReversed, where the last item is item 1 too.
    headless::Tap(5, headless::Enter);
    headless::Tap(6, headless::Esc);
    EXPECT_EQ(RunAsProgram([] {
                  MenuBegin(1);
                  MenuAdd(String("only"), Hi, Lo, LeftColumn, FirstRow);
                  EXPECT_EQ(MenuRun(1), 1);
                  EXPECT_EQ(MenuRunReversed(1), 1);
                  MenuEnd();
              }),
              0);
}

TEST_F(MenuTest, KeysTypedBeforeTheRunAreDropped)
{
    // An Enter left in the type-ahead ring must not choose item sel.
    headless::Tap(1, headless::Down);
    headless::Tap(2, headless::Enter);
    EXPECT_EQ(RunAsProgram([] {
                  BuildFiveItemMenu();
                  // This Enter waits in the type-ahead before MenuRun starts; were it read, the
                  // result would be 2. MenuRun drops it, then Down at frame 1 moves to 3 and Enter
                  // at frame 2 chooses it.
                  headless::PressNow(headless::Enter);
                  EXPECT_EQ(MenuRun(2), 3);
                  MenuEnd();
              }),
              0);
}

TEST_F(MenuTest, KeysTypedBehindTheChoosingOneAreDropped)
{
    headless::At(1, [] {
        // All three keys wait in the type-ahead together; Enter ends the run on item 4 and the
        // Down and A behind it are dropped.
        headless::PressNow(headless::Enter);
        headless::PressNow(headless::Down);
        headless::PressNow(headless::LetterA);
    });
    EXPECT_EQ(RunAsProgram([] {
                  BuildFiveItemMenu();
                  EXPECT_EQ(MenuRunReversed(4), 4);
                  EXPECT_TRUE(TypeAheadEmpty());
                  MenuEnd();
              }),
              0);
}

TEST_F(MenuTest, LongTextIsCutToSeventyCells)
{
    static const std::string text = std::string(60, 'x') + "0123456789ABCDE";  // 75 characters
    headless::At(1, [] {
        // Columns 5 to 74 hold the first 70 characters in Hi, item 1 being highlighted; columns 75
        // to 80 keep the backdrop.
        EXPECT_EQ(headless::TextAt(5, 12, 70), text.substr(0, 70));
        for (int x = 5; x < 75; ++x)
            EXPECT_EQ(headless::AttrAt(x, 12), Hi) << "column " << x;
        // The five characters beyond 70 are not drawn.
        EXPECT_EQ(headless::TextAt(75, 12, 6), "......");
        EXPECT_EQ(headless::AttrAt(75, 12), 0x02);
    });
    headless::Tap(1, headless::Enter);
    EXPECT_EQ(RunAsProgram([] {
                  FillBackdrop();
                  MenuBegin(1);
                  MenuAdd(String(text), Hi, Lo, 5, 12);
                  EXPECT_EQ(MenuItems[0].Text.Length, 70);
                  EXPECT_EQ(MenuRun(1), 1);
                  MenuEnd();
              }),
              0);
}

TEST_F(MenuTest, SixthAddToAMenuOfFiveStoresNothing)
{
    // Up from item 1 wraps to 5, not to the ignored sixth; Esc gives 5.
    ScriptKeys({headless::Up, headless::Esc}, {1, 5});
    EXPECT_EQ(RunAsProgram([] {
                  FillBackdrop();
                  BuildFiveItemMenu();
                  // The sixth add is counted in MenuAdded but neither stored nor drawn, so row 10
                  // keeps the backdrop.
                  MenuAdd(String("sixth"), Hi, Lo, LeftColumn, FirstRow + 5);
                  EXPECT_EQ(MenuAdded, 6);
                  EXPECT_EQ(MenuCapacity, 5);
                  EXPECT_EQ(MenuRun(1), 5);
                  EXPECT_EQ(headless::RowText(FirstRow + 5), std::string(80, '.'));
                  MenuEnd();
              }),
              0);
}

TEST_F(MenuTest, ItemsLiveInOneHeapBlockReleasedByMenuEnd)
{
    EXPECT_EQ(RunAsProgram([] {
                  BuildFiveItemMenu();
                  EXPECT_EQ(HeapInUse(), 376u);  // 5 items of 75 bytes, in multiples of 8
                  MenuEnd();
                  // Back to zero: MenuEnd frees the items' block.
                  EXPECT_EQ(HeapInUse(), 0u);
              }),
              0);
}

TEST_F(MenuTest, MenuOfNoItemsGivesZeroWithoutReadingKeys)
{
    EXPECT_EQ(RunAsProgram([] {
                  FillBackdrop();
                  MenuBegin(0);
                  // A capacity of 0 allocates nothing, and the add after it is ignored: row 1
                  // keeps its backdrop.
                  EXPECT_EQ(HeapInUse(), 0u);
                  MenuAdd(String("ignored"), Hi, Lo, 1, 1);
                  headless::PressNow(headless::Enter);
                  EXPECT_EQ(MenuRun(1), 0);
                  EXPECT_EQ(MenuRunReversed(1), 0);
                  // The Enter pressed before the runs is gone, although KeyWaits below shows that
                  // neither run waited for a key.
                  EXPECT_TRUE(TypeAheadEmpty());
                  EXPECT_EQ(headless::RowText(1), std::string(80, '.'));
                  MenuEnd();
              }),
              0);
    EXPECT_EQ(headless::KeyWaits(), 0u);
}

TEST_F(MenuTest, RunOverFewerAddsCoversTheAddedItemsOnly)
{
    // Three of five added: down from 3 wraps to 1, up from 1 wraps to 3, Esc gives 3.
    headless::At(1, [] {
        ExpectHighlight(3, 3);
        EXPECT_EQ(headless::RowText(FirstRow + 3), std::string(80, '.'));
        EXPECT_EQ(headless::RowText(FirstRow + 4), std::string(80, '.'));
    });
    headless::Tap(1, headless::Down);
    headless::At(2, [] { ExpectHighlight(1, 3); });
    headless::Tap(2, headless::Up);
    headless::At(3, [] { ExpectHighlight(3, 3); });
    headless::Tap(3, headless::Esc);
    EXPECT_EQ(RunAsProgram([] {
                  FillBackdrop();
                  MenuBegin(5);
                  // Only three items are added to a menu of capacity 5; the runs wrap over these
                  // three, and Esc gives 3, the last added.
                  for (int i = 0; i < 3; ++i)
                      MenuAdd(String(Labels[i]), Hi, Lo, LeftColumn, uint8_t(FirstRow + i));
                  EXPECT_EQ(MenuRun(3), 3);
                  MenuEnd();
              }),
              0);
}

TEST_F(MenuTest, AddsBeyondTwoHundredFiftyFiveNeverReachTheItems)
{
    EXPECT_EQ(RunAsProgram([] {
                  MenuBegin(255);
                  for (int i = 1; i <= 300; ++i)
                      MenuAdd(String(std::to_string(i)), Hi, Lo, 1, 1);
                  // Unlike the count of 6 above, MenuAdded stops at 255 here, and items 1 and 255
                  // hold the first and the 255th labels.
                  EXPECT_EQ(MenuAdded, 255);
                  EXPECT_EQ(MenuItems[254].Text.View(), "255");
                  EXPECT_EQ(MenuItems[0].Text.View(), "1");
                  MenuEnd();
                  // After MenuEnd no heap remains in use, the extra adds included.
                  EXPECT_EQ(HeapInUse(), 0u);
              }),
              0);
}

}  // namespace

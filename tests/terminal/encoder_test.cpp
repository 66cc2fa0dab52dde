// The encoder's bytes fed to libvterm: after every frame of a scripted session the terminal
// shows exactly the page's characters in the DAC's colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "platform/terminal/encoder.h"
#include "platform/terminal/sequences.h"
#include "vterm_peer.h"

namespace {

// The terminal is larger than the page, so that anything drawn outside it shows.
constexpr int TerminalRows = PageRows + 2;
constexpr int TerminalColumns = PageColumns + 2;

OutputBytes Bytes;

struct EncoderCase {
    const char* Name;
    EncoderSettings Settings;
};

const EncoderCase Cases[] = {
    {"Palette", {ColourMode::Palette, true, true, true, true}},
    {"Direct", {ColourMode::Direct, true, true, true, true}},
    {"Indexed256", {ColourMode::Indexed256, false, true, true, true}},
    {"DirectWithoutScrollRegions", {ColourMode::Direct, false, false, true, true}},
    {"Ansi16", {ColourMode::Ansi16, false, true, true, true}},
    {"DirectWithoutRepeatAndErase", {ColourMode::Direct, true, true, false, false}},
    {"Indexed256WithoutRepeatAndErase", {ColourMode::Indexed256, false, true, false, false}},
    {"Indexed256RepeatingAscii", {ColourMode::Indexed256, false, true, true, false}},
};

uint32_t Lcg(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Rows of text-mode art: every character and attribute turns up, blink bits included.
void FillArt(uint8_t* rows, int rowCount, uint32_t seed)
{
    for (int i = 0; i < rowCount * RowBytes; i += 2) {
        rows[i] = uint8_t(Lcg(seed));
        rows[i + 1] = uint8_t(Lcg(seed));
    }
}

uint32_t TextColourRgb(int textColour) { return DacRgb(Dac[TextColourDacIndex[textColour]]); }

// The colours 16-255 of the 256-colour set as xterm and most terminals define them (libvterm's
// own cube differs, so the index is judged, not libvterm's rendering of it).
uint32_t Xterm256Rgb(int index)
{
    static constexpr int CubeLevel[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        auto grey = uint32_t(8 + 10 * (index - 232));
        return grey << 16 | grey << 8 | grey;
    }
    index -= 16;
    return uint32_t(CubeLevel[index / 36]) << 16 | uint32_t(CubeLevel[index / 6 % 6]) << 8 |
           uint32_t(CubeLevel[index % 6]);
}

int Distance(uint32_t a, uint32_t b)
{
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
        sum += d * d;
    }
    return sum;
}

// The standard VGA colour that ANSI slot s stands for in the 16-colour mode.
uint32_t StandardSlotRgb(int slot)
{
    for (int c = 0; c < 16; ++c)
        if (AnsiSlotOfTextColour(c) == slot)
            return DacRgb(StandardPalette[TextColourDacIndex[c]]);
    return 0;
}

bool CloseEnough(uint32_t shown, int shownIndex, uint32_t wanted, ColourMode mode)
{
    if (mode == ColourMode::Ansi16) {
        // One of the 16 slots, and none lies nearer the wanted colour.
        if (shownIndex < 0 || shownIndex >= 16)
            return false;
        for (int slot = 0; slot < 16; ++slot)
            if (Distance(StandardSlotRgb(slot), wanted) < Distance(StandardSlotRgb(shownIndex), wanted))
                return false;
        return true;
    }
    if (mode != ColourMode::Indexed256)
        return shown == wanted;
    if (shownIndex < 16)
        return false;
    // The 256-colour set has no exact match for most DAC colours: the nearest of its cube and grey
    // ramp is never further off than half a step of the cube's widest gap (0 to 95).
    uint32_t rgb = Xterm256Rgb(shownIndex);
    for (int shift = 0; shift <= 16; shift += 8) {
        int difference = int(rgb >> shift & 0xFF) - int(wanted >> shift & 0xFF);
        if (difference > 48 || difference < -48)
            return false;
    }
    return true;
}

class EncoderSession : public ::testing::TestWithParam<EncoderCase> {
protected:
    void SetUp() override
    {
        headless::Reset();
        InitConsole();
        OpenVtermPeer(Peer, TerminalRows, TerminalColumns);
        ForgetShownScreen(Shown);
    }
    void TearDown() override { CloseVtermPeer(Peer); }

    int ShowFrame(bool blinkVisible = true)
    {
        Bytes.Length = 0;
        EncodeFrame(Shown, GetParam().Settings, VideoMemory, Dac, blinkVisible, Bytes);
        FeedVtermPeer(Peer, OutputView(Bytes));
        ExpectTerminalShowsPage(blinkVisible);
        return Bytes.Length;
    }

    void ExpectTerminalShowsPage(bool blinkVisible)
    {
        ColourMode mode = GetParam().Settings.Mode;
        int wrong = 0;
        for (int row = 0; row < TerminalRows && wrong < 3; ++row) {
            for (int column = 0; column < TerminalColumns && wrong < 3; ++column) {
                ShownCell cell = ReadVtermCell(Peer, column, row);
                if (row >= PageRows || column >= PageColumns) {
                    if (cell.Glyph != 0 && cell.Glyph != ' ') {
                        ADD_FAILURE() << "drawn outside the page at column " << column << " row " << row;
                        ++wrong;
                    }
                    continue;
                }
                uint8_t character = VideoMemory[row * RowBytes + column * 2];
                uint8_t attribute = VideoMemory[row * RowBytes + column * 2 + 1];
                int background = attribute >> 4 & 7;
                int foreground = (attribute & 0x80) != 0 && !blinkVisible ? background : attribute & 15;
                // Every colour that shows is never the terminal's default, which a palette change
                // would not reach.
                auto shows = [&](bool isForeground, int colour) {
                    return isForeground
                               ? !cell.DefaultForeground &&
                                     CloseEnough(cell.Foreground, cell.ForegroundIndex, TextColourRgb(colour), mode)
                               : !cell.DefaultBackground &&
                                     CloseEnough(cell.Background, cell.BackgroundIndex, TextColourRgb(colour), mode);
                };
                if (!CellLooksRight(cell, character, foreground, background, shows)) {
                    ADD_FAILURE() << "column " << column << " row " << row << ": character " << int(character)
                                  << " attribute " << int(attribute) << " shows U+" << std::hex << uint32_t(cell.Glyph)
                                  << " on " << cell.Background << " in " << cell.Foreground;
                    ++wrong;
                }
            }
        }
    }

    VtermPeer Peer;
    ShownScreen Shown;
};

TEST_P(EncoderSession, MenuMovesShowOnEveryFrame)
{
    FillArt(VideoMemory, PageRows, 7);
    auto paintItem = [](int row, uint8_t attribute) {
        const char* text = " a r t i c l e s ";
        for (int i = 0; text[i] != 0; ++i) {
            VideoMemory[row * RowBytes + (30 + i) * 2] = uint8_t(text[i]);
            VideoMemory[row * RowBytes + (30 + i) * 2 + 1] = attribute;
        }
    };
    for (int row = 6; row < 16; ++row)
        paintItem(row, 0x07);
    ShowFrame();
    int bar = 6;
    for (int step : {1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, 1, 1}) {
        paintItem(bar, 0x07);
        bar += step;
        paintItem(bar, 0x1F);
        ShowFrame();
    }
}

TEST_P(EncoderSession, ScrollingWindowsShowOnEveryFrame)
{
    static uint8_t image[70 * RowBytes];
    FillArt(image, 70, 11);
    // A few identical rows, as art has, so that shifted rows also match in places.
    std::memcpy(image + 30 * RowBytes, image + 29 * RowBytes, RowBytes);
    std::memset(image + 40 * RowBytes, 0, 3 * RowBytes);
    FillArt(VideoMemory, 9, 5);
    for (int top : {9, 0}) {
        int height = PageRows - top;
        auto showFrom = [&](int topLine) {
            std::memcpy(VideoMemory + top * RowBytes, image + topLine * RowBytes, size_t(height) * RowBytes);
            return ShowFrame();
        };
        int last = 70 - height;
        showFrom(0);
        for (int line = 1; line <= last; ++line)
            showFrom(line);
        for (int line = last - 1; line >= 0; --line)
            showFrom(line);
        for (int line = 0; line < last; line = std::min(line + height, last))
            showFrom(line);
        showFrom(last);
        showFrom(last - height);
    }
}

class ScrollRegionSession : public EncoderSession {};

TEST_P(ScrollRegionSession, OneRowScrollRedrawsAboutOneRow)
{
    static uint8_t image[40 * RowBytes];
    FillArt(image, 40, 3);
    std::memcpy(VideoMemory + 9 * RowBytes, image, 16 * RowBytes);
    ShowFrame();
    std::memcpy(VideoMemory + 9 * RowBytes, image + RowBytes, 16 * RowBytes);
    int scrolled = ShowFrame();
    std::memcpy(VideoMemory + 9 * RowBytes, image + 20 * RowBytes, 16 * RowBytes);
    int redrawn = ShowFrame();
    EXPECT_LT(scrolled * 4, redrawn) << "a one-row scroll should move the rows, not draw them again";
}

TEST_P(EncoderSession, FadesShowOnEveryFrame)
{
    FillArt(VideoMemory, PageRows, 23);
    SavePalette();
    ShowFrame();
    for (uint64_t frame = 1; frame <= 128; ++frame)
        headless::At(frame, [this] { ShowFrame(); });
    FadeOut();
    ShowFrame();
    for (int c = 1; c < 16; ++c)
        EXPECT_EQ(TextColourRgb(c), 0u);
    FadeIn();
    ShowFrame();
}

TEST(PaletteFrames, EveryFadeStepEndsOutsideAnOsc)
{
    // A terminal may hold back the repaint of a palette change until a byte that is not part of
    // an OSC arrives (xterm): a frame of palette changes alone would never show.
    headless::Reset();
    InitConsole();
    FillArt(VideoMemory, PageRows, 23);
    SavePalette();
    ShownScreen shown;
    ForgetShownScreen(shown);
    EncoderSettings settings{ColourMode::Palette, false, true, false, false};
    Bytes.Length = 0;
    EncodeFrame(shown, settings, VideoMemory, Dac, true, Bytes);
    int steps = 0;
    for (uint64_t frame = 1; frame <= 128; ++frame) {
        headless::At(frame, [&] {
            Bytes.Length = 0;
            EncodeFrame(shown, settings, VideoMemory, Dac, true, Bytes);
            std::string_view bytes = OutputView(Bytes);
            if (bytes.empty())
                return;
            ++steps;
            size_t lastOsc = bytes.rfind("\x1b]");
            ASSERT_NE(lastOsc, std::string_view::npos) << "a fade step changes the palette";
            size_t end = bytes.find("\x1b\\", lastOsc);
            ASSERT_NE(end, std::string_view::npos);
            std::string_view after = bytes.substr(end + 2);
            EXPECT_FALSE(after.empty()) << "frame " << frame << " ends inside the palette changes";
            EXPECT_EQ(after.find("\x1b]"), std::string_view::npos);
            EXPECT_LE(after.size(), 8u) << "the mark is short";
        });
    }
    FadeOut();
    FadeIn();
    EXPECT_GT(steps, 100);
}

TEST(Ansi16, FullColoursKeepTheirSlotAndFadesStepDownToBlack)
{
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(NearestAnsiSlot(DacRgb(StandardPalette[TextColourDacIndex[c]])), AnsiSlotOfTextColour(c)) << c;
    // Brown at every step of a fade out: never a slot further from the colour than black is, and
    // black at the end.
    DacEntry brown = StandardPalette[TextColourDacIndex[6]];
    int slotsSeen = 0;
    int lastSlot = -1;
    for (int step = 0; step <= 64; ++step) {
        DacEntry faded{uint8_t(std::max(0, brown.Red - step)), uint8_t(std::max(0, brown.Green - step)),
                       uint8_t(std::max(0, brown.Blue - step))};
        uint32_t rgb = DacRgb(faded);
        int slot = NearestAnsiSlot(rgb);
        EXPECT_LE(Distance(StandardSlotRgb(slot), rgb), Distance(0, rgb)) << "step " << step;
        slotsSeen += slot != lastSlot ? 1 : 0;
        lastSlot = slot;
    }
    EXPECT_EQ(lastSlot, 0);
    EXPECT_GE(slotsSeen, 3) << "the fade passes through at least one colour between brown and black";
}

TEST_P(EncoderSession, BlinkingCellsBlink)
{
    FillArt(VideoMemory, PageRows, 31);
    for (int offset = 1; offset < PageBytes; offset += 4)
        VideoMemory[offset] |= 0x80;
    for (bool visible : {true, false, true, false})
        ShowFrame(visible);
}

TEST_P(EncoderSession, AnythingOnTheTerminalIsPaintedOverOnceForgotten)
{
    FillArt(VideoMemory, PageRows, 41);
    ShowFrame();
    FeedVtermPeer(Peer, "\x1b[0m\x1b[2J\x1b[5;5Hsomething else\x1b[44m\x1b[12;1Hmore");
    ForgetShownScreen(Shown);
    ShowFrame();
    EXPECT_EQ(ShowFrame(), 0) << "nothing changed, so nothing is sent";
}

// Runs of cells alike, each painted on a black page and then faded out: the frame that paints it
// uses the economy named, and libvterm shows the right page after every frame.
struct RunCase {
    const char* Name;
    int Row;
    int FirstColumn;
    int LastColumn;
    const char* Text;  // cycled over the run
    uint8_t Attribute;
    const char* Expected;  // what the painting frame holds: a sequence, or the run's text in one pen
    int MostBytes;         // in the 16-colour mode, without synchronized output
};

const RunCase Runs[] = {
    {"RepeatedGlyph", 3, 10, 59, "\xB2", 0x1E, "\x1b[49b", 24},
    {"FullBlocksAsTheirColourErased", 4, 30, 79, "\xDB", 0x1E, "\x1b[50X", 22},
    {"BlankRunEndingTheRow", 5, 20, 79, " ", 0x40, "\x1b[60X", 22},
    {"BlankRunBeforeMore", 7, 0, 39, "                                       x", 0x20, " \x1b[38b", 24},
    {"OneColourRun", 9, 4, 28, "colour runs share a pen", 0x1E, "colour runs share a penco", 48},
};

class RunSession : public EncoderSession {};

TEST_P(RunSession, RunsAreDrawnShortAndShowRight)
{
    const EncoderSettings& settings = GetParam().Settings;
    // The longer colour arguments of 24-bit and 256 colours, and the synchronized-output marks.
    int extraBytes = settings.Mode == ColourMode::Direct ? 36 : settings.Mode == ColourMode::Indexed256 ? 16 : 0;
    if (settings.Synchronized)
        extraBytes += int(Sequence::BeginSynchronized.size() + Sequence::EndSynchronized.size());
    for (const RunCase& run : Runs) {
        SCOPED_TRACE(run.Name);
        headless::Reset();
        InitConsole();
        ClearScreen();
        SavePalette();
        ShowFrame();
        size_t length = std::strlen(run.Text);
        for (int column = run.FirstColumn; column <= run.LastColumn; ++column) {
            VideoMemory[run.Row * RowBytes + column * 2] = uint8_t(run.Text[size_t(column - run.FirstColumn) % length]);
            VideoMemory[run.Row * RowBytes + column * 2 + 1] = run.Attribute;
        }
        int bytes = ShowFrame();
        std::string_view painted = OutputView(Bytes);
        EXPECT_NE(painted.find(run.Expected), std::string_view::npos) << painted;
        EXPECT_LE(bytes, run.MostBytes + extraBytes) << painted;
        for (uint64_t frame = 1; frame <= 64; ++frame)
            headless::At(frame, [this] { ShowFrame(); });
        FadeOut();
        ShowFrame();
    }
}

// tmux repeats only a glyph of one byte: a run of shade characters is written out, a run of
// letters still repeated.
class AsciiRepeatSession : public EncoderSession {};

TEST_P(AsciiRepeatSession, OnlyOneByteGlyphsAreRepeated)
{
    ClearScreen();
    ShowFrame();
    for (int column = 10; column < 40; ++column) {
        VideoMemory[4 * RowBytes + column * 2] = 0xB2;
        VideoMemory[4 * RowBytes + column * 2 + 1] = 0x1E;
        VideoMemory[6 * RowBytes + column * 2] = 'x';
        VideoMemory[6 * RowBytes + column * 2 + 1] = 0x1E;
    }
    ShowFrame();
    std::string_view painted = OutputView(Bytes);
    EXPECT_NE(painted.find("x\x1b[29b"), std::string_view::npos) << painted;
    int blocks = 0;
    for (size_t at = painted.find("\xe2\x96\x93"); at != std::string_view::npos;
         at = painted.find("\xe2\x96\x93", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 30) << painted;
    for (uint64_t frame = 1; frame <= 64; ++frame)
        headless::At(frame, [this] { ShowFrame(); });
    FadeOut();
}

// Upper half blue over brown and lower half brown under blue look alike: a row of them, both
// kinds, is drawn in one pen, the lower halves as upper ones or the other way round.
TEST_P(EncoderSession, HalfBlocksOfOneLookShareAPen)
{
    ClearScreen();
    ShowFrame();
    for (int column = 0; column < 80; ++column) {
        bool upper = column % 3 != 0;
        VideoMemory[12 * RowBytes + column * 2] = upper ? 0xDF : 0xDC;
        VideoMemory[12 * RowBytes + column * 2 + 1] = upper ? 0x61 : 0x16;
    }
    ShowFrame();
    std::string_view painted = OutputView(Bytes);
    int pens = 0;
    for (size_t at = painted.find("\x1b["); at != std::string_view::npos; at = painted.find("\x1b[", at + 1)) {
        size_t end = painted.find_first_of("ABCDGHJKXbhlmr", at + 2);
        pens += end != std::string_view::npos && painted[end] == 'm' ? 1 : 0;
    }
    EXPECT_EQ(pens, 1) << painted;
}

auto CaseName = [](const auto& info) { return std::string(info.param.Name); };
INSTANTIATE_TEST_SUITE_P(Modes, EncoderSession, ::testing::ValuesIn(Cases), CaseName);
INSTANTIATE_TEST_SUITE_P(Modes, ScrollRegionSession, ::testing::ValuesIn(Cases, Cases + 3), CaseName);
INSTANTIATE_TEST_SUITE_P(Modes, RunSession, ::testing::ValuesIn(Cases, Cases + 5), CaseName);
INSTANTIATE_TEST_SUITE_P(Modes, AsciiRepeatSession, ::testing::ValuesIn(Cases + 7, Cases + 8), CaseName);

class LeavingScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Reset();
        InitConsole();
        OpenVtermPeer(Peer, PageRows, PageColumns);
        // Whatever the main screen held before.
        FeedVtermPeer(Peer, "\x1b[31mearlier output\r\n$ emag\r\n");
    }
    void TearDown() override { CloseVtermPeer(Peer); }

    void Leave()
    {
        Bytes.Length = 0;
        EncodeLeavingScreen(VideoMemory, BiosCursorColumn, BiosCursorRow, Bytes);
        FeedVtermPeer(Peer, OutputView(Bytes));
    }

    uint32_t PaletteRgb(int index)
    {
        VTermColor colour;
        vterm_state_get_palette_color(Peer.State, index, &colour);
        return uint32_t(colour.rgb.red) << 16 | uint32_t(colour.rgb.green) << 8 | colour.rgb.blue;
    }

    VTermPos Cursor()
    {
        VTermPos position;
        vterm_state_get_cursorpos(Peer.State, &position);
        return position;
    }

    VtermPeer Peer;
};

TEST_F(LeavingScreen, FarewellOnTheFirstRowInDarkGreyCursorOnTheSecond)
{
    const char farewell[] = "quaxle emag#1, it only gets better from here";
    ClearScreen();
    WriteCoded(1, 1, PadString(String("|08") + String(farewell), PageColumns));
    SetCursorPos(1, 2);
    Leave();
    EXPECT_EQ(ReadVtermRow(Peer, 0), farewell);
    for (int column = 0; column < int(std::strlen(farewell)); ++column) {
        ShownCell cell = ReadVtermCell(Peer, column, 0);
        if (cell.Glyph != ' ') {
            EXPECT_EQ(cell.Foreground, PaletteRgb(8)) << "column " << column;
        }
    }
    for (int row = 1; row < PageRows; ++row)
        EXPECT_EQ(ReadVtermRow(Peer, row), "") << "row " << row;
    EXPECT_EQ(Cursor().row, 1);
    EXPECT_EQ(Cursor().col, 0);
}

TEST_F(LeavingScreen, ReportLineStandsUnderTheFarewell)
{
    ClearScreen();
    WriteCoded(1, 1, PadString(String("|08quaxle emag#1, it only gets better from here"), PageColumns));
    SetCursorPos(1, 2);
    TeletypeToPage("Runtime error 203 at 0000:1A2B.\r\n", 33);
    Leave();
    EXPECT_EQ(ReadVtermRow(Peer, 1), "Runtime error 203 at 0000:1A2B.");
    EXPECT_EQ(Cursor().row, 2);
    EXPECT_EQ(Cursor().col, 0);
}

TEST_F(LeavingScreen, MissingFileMessageStaysReadableInTheTerminalsOwnText)
{
    SetTextModeState();
    TeletypeToPage("error, articles.dat not found.\r\n", 32);
    Leave();
    EXPECT_EQ(ReadVtermRow(Peer, 0), "error, articles.dat not found.");
    EXPECT_TRUE(ReadVtermCell(Peer, 0, 0).DefaultForeground);
    EXPECT_TRUE(ReadVtermCell(Peer, 0, 0).DefaultBackground);
    for (int row = 1; row < PageRows; ++row)
        EXPECT_EQ(ReadVtermRow(Peer, row), "") << "row " << row;
    EXPECT_EQ(Cursor().row, 1);
    EXPECT_EQ(Cursor().col, 0);
}

}  // namespace

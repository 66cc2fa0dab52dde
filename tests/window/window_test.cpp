// The window host with SDL's offscreen video driver: what the window shows, read back from the
// renderer, and keys pushed as SDL events. The ends of the program run as death tests, each in a
// fresh process of its own, with the standard output they leave read from the child's stderr.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/render/render.h"
#include "platform/window/drawing.h"
#include "platform/window/window.h"
#include "runtime/runtime.h"
#include "viewer/viewer.h"

namespace {

constexpr Rgb Blue = 0x0000AA;
constexpr Rgb Yellow = 0xFFFF55;

class WindowHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // No display, and SDL's software renderer: probing the GL drivers that a machine without a
        // GPU lacks leaves memory behind in them that the leak checker would report.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    }
    // Once per process: the host owns the window until the process ends.
    static void StartOnce()
    {
        static bool started = false;
        if (!started) {
            HostStart();
            StartCursorLocation = CursorLocation;
        }
        started = true;
        PowerOnPcState();
        TypeAheadFlush();
    }
    void SetUp() override { StartOnce(); }

    static inline uint16_t StartCursorLocation;  // where HostStart left the visible cursor

    static std::vector<Rgb> Shown()
    {
        std::vector<Rgb> pixels;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(window::ReadWindowPixels(pixels, width, height)) << SDL_GetError();
        EXPECT_EQ(width, ScreenWidth);
        EXPECT_EQ(height, ScreenHeight);
        return pixels;
    }

    static std::vector<Rgb> ShownAnySize()
    {
        std::vector<Rgb> pixels;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(window::ReadWindowPixels(pixels, width, height)) << SDL_GetError();
        return pixels;
    }

    static void PutCell(int column, int row, uint8_t character, uint8_t attribute)
    {
        VideoMemory[row * RowBytes + column * 2] = character;
        VideoMemory[row * RowBytes + column * 2 + 1] = attribute;
    }
};

void PushKey(Uint32 type, SDL_Scancode key, Uint16 modifiers = KMOD_NONE, bool repeat = false)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

void PushText(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

TEST_F(WindowHost, KnownCellsShowTheirGlyphsAndColours)
{
    CursorShape = CursorShapeHidden;
    constexpr uint8_t GlyphA[16] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                    0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
    PutCell(0, 0, 'A', 0x1E);
    PutCell(79, 24, 0xDB, 0x04);
    PutCell(10, 5, 0xC4, 0x0A);
    PutCell(11, 5, 0xC4, 0x0A);
    HostWaitFrame();
    const std::vector<Rgb> pixels = Shown();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(pixels[y * ScreenWidth + x], ((GlyphA[y] << 1) >> (8 - x)) & 1 ? Yellow : Blue) << x << "," << y;
    EXPECT_EQ(pixels[399 * ScreenWidth + 719], 0xAA0000u);
    for (int x = 90; x < 108; ++x)
        EXPECT_EQ(pixels[(5 * 16 + 7) * ScreenWidth + x], 0x55FF55u) << x;
    EXPECT_EQ(pixels[(5 * 16 + 6) * ScreenWidth + 95], 0x000000u);
}

TEST_F(WindowHost, BlinkingCellsAndTheCursorTurnWithTheFrames)
{
    TeletypeToPage("\r\n\r\n     ", 9);  // DOS output leaves the cursor on the cell at 0-based (5, 2)
    PutCell(3, 2, 0xDB, 0x9E);           // blinking yellow block on blue
    PutCell(5, 2, ' ', 0x1E);
    ShowCursor();
    const auto pixelAt = [](int x, int y) { return Shown()[y * ScreenWidth + x]; };
    for (bool visible : {true, false, true}) {
        SCOPED_TRACE(visible);
        do
            HostWaitFrame();
        while (BlinkVisible(window::ShownFrame()) != visible);
        EXPECT_EQ(pixelAt(3 * 9 + 4, 2 * 16 + 8), visible ? Yellow : Blue);
        do
            HostWaitFrame();
        while (CursorVisible(window::ShownFrame()) != visible);
        EXPECT_EQ(pixelAt(5 * 9 + 4, 2 * 16 + 15), visible ? Yellow : Blue);
        EXPECT_EQ(pixelAt(5 * 9 + 4, 2 * 16 + 13), Blue);
    }
}

// True when the last pixel line of the cell is all in the colour: the underline cursor over a
// blank cell or a letter without a descender there.
bool UnderlineShown(const std::vector<Rgb>& pixels, int column, int row, Rgb colour)
{
    for (int x = 0; x < GlyphWidth; ++x)
        if (pixels[(row * GlyphHeight + 15) * ScreenWidth + column * GlyphWidth + x] != colour)
            return false;
    return true;
}

TEST_F(WindowHost, TheCursorMovesWithDosOutputNotWithTheBiosBytes)
{
    ShowCursor();
    TeletypeToPage("\r\n\r\nab", 6);  // the visible cursor follows DOS output to (2, 2)
    SetCursorPos(40, 20);             // the program's own store of the bytes moves no cursor
    do
        HostWaitFrame();
    while (!CursorVisible(window::ShownFrame()));
    const std::vector<Rgb> pixels = Shown();
    EXPECT_TRUE(UnderlineShown(pixels, 2, 2, 0xAAAAAA));
    EXPECT_FALSE(UnderlineShown(pixels, 39, 19, 0xAAAAAA));
}

TEST_F(WindowHost, DuringTheLastFadeTheCursorBlinksUnderTheFarewellLine)
{
    EXPECT_EQ(StartCursorLocation, PageColumns) << "the window starts with the cursor at the start of row 2";
    CursorLocation = StartCursorLocation;
    InitConsole();
    // The end's steps up to its fade in; none of them is DOS output.
    ShowCursor();
    ClearScreen();
    WriteCoded(1, 1, PadString("|08quaxle emag#1, it only gets better from here", PageColumns));
    do
        HostWaitFrame();
    while (!CursorVisible(window::ShownFrame()));
    const std::vector<Rgb> pixels = Shown();
    EXPECT_FALSE(UnderlineShown(pixels, 0, 0, 0x555555)) << "the cursor stands on the farewell's first letter";
    EXPECT_TRUE(UnderlineShown(pixels, 0, 1, 0xAAAAAA));
}

TEST_F(WindowHost, FadeMidpointShowsTheDacColours)
{
    for (int cell = 0; cell < 16; ++cell)
        PutCell(cell, 0, 0xDB, static_cast<uint8_t>(cell));
    // Half a fade to black, one step per frame as the console's fade takes them.
    for (int step = 0; step < 32; ++step) {
        HostWaitFrame();
        for (int entry = 1; entry < 256; ++entry) {
            DacEntry& e = Dac[entry];
            e = {static_cast<uint8_t>(e.Red ? e.Red - 1 : 0), static_cast<uint8_t>(e.Green ? e.Green - 1 : 0),
                 static_cast<uint8_t>(e.Blue ? e.Blue - 1 : 0)};
        }
    }
    HostWaitFrame();
    const std::vector<Rgb> pixels = Shown();
    // 63 -> 31 (7Dh), 42 -> 10 (28h), 21 -> 0.
    const Rgb expected[16] = {0x000000, 0x000028, 0x002800, 0x002828, 0x280000, 0x280028, 0x280000, 0x282828,
                              0x000000, 0x00007D, 0x007D00, 0x007D7D, 0x7D0000, 0x7D007D, 0x7D7D00, 0x7D7D7D};
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(pixels[8 * ScreenWidth + colour * 9 + 4], expected[colour]) << "colour " << colour;
}

TEST_F(WindowHost, KeyDownAndUpReachBothReaders)
{
    struct Case {
        const char* Name;
        SDL_Scancode Key;
        Uint16 Modifiers;
        const char* Text;
        uint8_t MakeCode;
        Keystroke Stroke;
    };
    const Case cases[] = {
        {"cursor block Down", SDL_SCANCODE_DOWN, KMOD_NONE, nullptr, 0x50, {0, 0x50}},
        {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, KMOD_NONE, nullptr, 0x48, {0, 0x48}},
        {"keypad 8, Num Lock on", SDL_SCANCODE_KP_8, KMOD_NUM, "8", 0x48, {'8', 0x48}},
        {"Page Down", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, nullptr, 0x51, {0, 0x51}},
        {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, nullptr, 0x1C, {13, 0x1C}},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, nullptr, 0x1C, {13, 0x1C}},
        {"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, nullptr, 0x01, {27, 0x01}},
        {"letter a", SDL_SCANCODE_A, KMOD_NONE, "a", 0x1E, {'a', 0x1E}},
        {"shifted A", SDL_SCANCODE_A, KMOD_LSHIFT, "A", 0x1E, {'A', 0x1E}},
        {"e acute", SDL_SCANCODE_E, KMOD_NONE, "\xC3\xA9", 0x12, {0x82, 0x12}},
        {"Ctrl+C", SDL_SCANCODE_C, KMOD_LCTRL, nullptr, 0x2E, {3, 0x2E}},
        {"F1", SDL_SCANCODE_F1, KMOD_NONE, nullptr, 0x3B, {0, 0x3B}},
        {"F12", SDL_SCANCODE_F12, KMOD_NONE, nullptr, 0x58, {0, 0x86}},
        {"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, nullptr, 0x0F, {0, 0x0F}},
        {"Ctrl+Enter", SDL_SCANCODE_RETURN, KMOD_LCTRL, nullptr, 0x1C, {10, 0x1C}},
        {"Ctrl+Left", SDL_SCANCODE_LEFT, KMOD_LCTRL, nullptr, 0x4B, {0, 0x73}},
        {"Ctrl+Right", SDL_SCANCODE_RIGHT, KMOD_RCTRL, nullptr, 0x4D, {0, 0x74}},
        {"Alt+Down", SDL_SCANCODE_DOWN, KMOD_LALT, nullptr, 0x50, {0, 0xA0}},
        {"Alt+x", SDL_SCANCODE_X, KMOD_LALT, nullptr, 0x2D, {0, 0x2D}},
        {"Alt+1", SDL_SCANCODE_1, KMOD_LALT, nullptr, 0x02, {0, 0x78}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TypeAheadFlush();
        PushKey(SDL_KEYDOWN, c.Key, c.Modifiers);
        if (c.Text)
            PushText(c.Text);
        HostWaitFrame();
        EXPECT_EQ(KeyboardPort, c.MakeCode);
        ASSERT_EQ(TypeAheadCount(), 1);
        const Keystroke stroke = TypeAheadPop();
        EXPECT_EQ(stroke.Character, c.Stroke.Character);
        EXPECT_EQ(stroke.ScanCode, c.Stroke.ScanCode);
        PushKey(SDL_KEYUP, c.Key, c.Modifiers);
        HostWaitFrame();
        EXPECT_EQ(KeyboardPort, c.MakeCode | 0x80);
        EXPECT_TRUE(TypeAheadEmpty());
    }
}

TEST_F(WindowHost, HeldKeyRepeatsIntoTheRingAndTheConsoleReadsIt)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP, KMOD_NONE, true);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP, KMOD_NONE, true);
    HostWaitFrame();
    EXPECT_EQ(LastScanCode(), 0x48);
    EXPECT_EQ(TypeAheadCount(), 3);
    EXPECT_EQ(ReadKeyByte(), 0);
    EXPECT_EQ(ReadKeyByte(), 0x48);
    FlushKeys();
    PushKey(SDL_KEYUP, SDL_SCANCODE_UP);
    HostWaitFrame();
    EXPECT_EQ(LastScanCode(), 0xC8);
}

TEST_F(WindowHost, KeyWaitReturnsOnceAKeyArrives)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    HostWaitKey();
    EXPECT_EQ(ReadKeyByte(), 13);
}

TEST_F(WindowHost, F11SwitchesToTheClassicAspectAndStaysWithTheWindow)
{
    // A page whose pixel rows differ from cell to cell and line to line.
    CursorShape = CursorShapeHidden;
    for (int cell = 0; cell < PageColumns * PageRows; ++cell)
        PutCell(cell % PageColumns, cell / PageColumns, static_cast<uint8_t>(cell * 7 + cell / PageColumns),
                static_cast<uint8_t>(cell % 15 + 1));
    HostWaitFrame();
    const std::vector<Rgb> square = Shown();

    KeyboardEvent(0x9C);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
    PushKey(SDL_KEYUP, SDL_SCANCODE_F11);
    HostWaitFrame();
    HostWaitFrame();
    EXPECT_EQ(KeyboardPort, 0x9C) << "the window's key reached the program";
    EXPECT_TRUE(TypeAheadEmpty());
    const window::PageArea classic = window::ShownPageArea();
    EXPECT_EQ(classic.X, 0);
    EXPECT_EQ(classic.Y, 0);
    EXPECT_EQ(classic.Width, 720);  // the window has grown to 720x540: 400 lines shown 4:3 tall
    EXPECT_EQ(classic.Height, 540);

    // Every line of the 4:3 picture is a whole line of the square one (no pixel column dropped or
    // doubled), and every line of the square one is shown.
    std::vector<Rgb> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(window::ReadWindowPixels(pixels, width, height)) << SDL_GetError();
    ASSERT_EQ(width, 720);
    ASSERT_EQ(height, 540);
    using Line = std::vector<Rgb>;
    auto lineOf = [](const std::vector<Rgb>& picture, int y) {
        return Line(picture.begin() + y * ScreenWidth, picture.begin() + (y + 1) * ScreenWidth);
    };
    std::set<Line> squareLines;
    for (int y = 0; y < ScreenHeight; ++y)
        squareLines.insert(lineOf(square, y));
    std::set<Line> classicLines;
    for (int y = 0; y < height; ++y) {
        classicLines.insert(lineOf(pixels, y));
        EXPECT_TRUE(squareLines.count(lineOf(pixels, y))) << "line " << y << " is not a line of the page";
    }
    EXPECT_EQ(classicLines.size(), squareLines.size());

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
    HostWaitFrame();
    HostWaitFrame();
    const window::PageArea back = window::ShownPageArea();
    EXPECT_EQ(back.Width, 720);
    EXPECT_EQ(back.Height, 400);
    EXPECT_EQ(Shown(), square);
}

TEST_F(WindowHost, ScaledWindowShowsEachChangeAsTheWholePictureScaled)
{
    CursorShape = CursorShapeHidden;
    for (int cell = 0; cell < PageColumns * PageRows; ++cell)
        PutCell(cell % PageColumns, cell / PageColumns, 'a' + cell % 26, 0x1E);
    struct Size {
        int Width;
        int Height;
        bool Classic;
    };
    for (const Size size : {Size{1440, 800, false}, Size{1000, 700, false}, Size{720, 400, true}}) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height) + (size.Classic ? " 4:3" : ""));
        if (size.Classic) {
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
            PushKey(SDL_KEYUP, SDL_SCANCODE_F11);
        }
        SDL_SetWindowSize(SDL_GetWindowFromID(1), size.Width, size.Height);
        HostWaitFrame();
        // Changes drawn alone, then the same page drawn whole (the light bar moves back and forth).
        PutCell(7, 3, 0xDB, 0x4F);
        PutCell(70, 20, 'Z', 0x70);
        HostWaitFrame();
        const std::vector<Rgb> parts = ShownAnySize();
        SDL_Event exposed{};
        exposed.type = SDL_WINDOWEVENT;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&exposed);
        HostWaitFrame();
        EXPECT_TRUE(parts == ShownAnySize()) << "a changed cell scaled alone differs from the whole picture";
        if (size.Classic) {
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
            PushKey(SDL_KEYUP, SDL_SCANCODE_F11);
        }
    }
    SDL_SetWindowSize(SDL_GetWindowFromID(1), ScreenWidth, ScreenHeight);
    HostWaitFrame();
}

// An article open in the viewer, no key held: the host sleeps through the frames until a key
// comes, then the viewer sees it at the next retrace.
TEST_F(WindowHost, OpenArticleWithNoKeyHeldSleepsUntilTheNextKey)
{
    static uint8_t article[100 * RowBytes];
    for (int row = 0; row < 100; ++row)
        for (int column = 0; column < PageColumns; ++column) {
            article[row * RowBytes + column * 2] = static_cast<uint8_t>('0' + row % 10);
            article[row * RowBytes + column * 2 + 1] = 0x07;
        }
    HideCursor();
    KeyboardEvent(0x9C);
    uint64_t pushedAfter = 0;
    uint64_t pushedBefore = 0;
    std::thread keyboard([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));  // 28 frames
        pushedAfter = window::FrameInProgress();
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
        pushedBefore = window::FrameInProgress();
    });
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    ScrollView(article, 1, 25, 100, false);
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    keyboard.join();
    // The first frames show the article (a sleep or two each), then one sleep until the key; 28
    // frames polled would take at least 28.
    EXPECT_LE(after.ru_nvcsw - before.ru_nvcsw, 20);
    // The key is taken at the next retrace, where the viewer sees it and ends; its last wait ends
    // one frame later. A loaded machine (or a sanitizer build) may wake the sleeper a few frames
    // late; a host that slept on, or polled until a blink turn, would be 16 frames or more late.
    EXPECT_GE(window::ShownFrame(), pushedAfter + 2);
    EXPECT_LE(window::ShownFrame(), pushedBefore + 8);
    KeyboardEvent(0x81);
}

TEST(WindowDrawingPath, TheDisplayChoosesUnlessTheReaderForcesOne)
{
    struct Case {
        const char* Forced;
        bool DirectRendering;
        bool Known;
        DrawingPath Path;
    };
    const Case cases[] = {
        {nullptr, false, true, DrawingPath::Surface},
        {nullptr, true, true, DrawingPath::Texture},
        {"", true, true, DrawingPath::Texture},
        {"software", true, true, DrawingPath::Surface},
        {"accelerated", false, true, DrawingPath::Texture},
        {"opengl", true, false, DrawingPath::Surface},
        {"Software", false, false, DrawingPath::Surface},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Forced ? c.Forced : "unset");
        DrawingPath path = DrawingPath::Surface;
        EXPECT_EQ(ChooseDrawingPath(c.Forced, c.DirectRendering, path), c.Known);
        if (c.Known) {
            EXPECT_EQ(path, c.Path);
        }
    }
}

TEST(WindowDrawingPath, SpansOfAScaledPictureMeetWithoutGapOrOverlap)
{
    for (const int shown : {720, 1440, 533, 1000, 360, 2160}) {
        SCOPED_TRACE(shown);
        int end = 0;
        for (int from = 0; from < 720; from += 9) {
            const ShownSpan span = SpanShowing(from, from + 9, 720, shown);
            EXPECT_EQ(span.First, end);
            for (int output = span.First; output < span.End; ++output) {
                EXPECT_GE(SourceShownAt(output, 720, shown), from);
                EXPECT_LT(SourceShownAt(output, 720, shown), from + 9);
            }
            end = span.End;
        }
        EXPECT_EQ(end, shown);
    }
}

TEST_F(WindowHost, UnknownRendererIsRefusedByName)
{
    EXPECT_EXIT(
        {
            setenv("EMAG_RENDERER", "opengl", 1);
            HostStart();
        },
        ::testing::ExitedWithCode(1),
        "^emag-window: EMAG_RENDERER=opengl: no such renderer \\(software or accelerated\\)\n$");
}

// The handler of the ends below: leaves a line on row 1 and the cursor under it, as the
// reader's own handler does.
void WriteHandlerLine()
{
    const char line[] = "handler ran";
    for (int i = 0; line[i]; ++i)
        VideoMemory[i * 2] = static_cast<uint8_t>(line[i]);
    BiosCursorColumn = 0;
    BiosCursorRow = 1;
}

void WaitForAKey()
{
    InstallTerminationHandler(WriteHandlerLine);
    ReadKeyByte();
}

// The death tests read what the child writes to stderr: from here on its standard output goes there.
void SendStandardOutputToStderr()
{
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

[[noreturn]] void RunToEnd()
{
    SendStandardOutputToStderr();
    HostLeave(RunProgram(WaitForAKey));
}

TEST_F(WindowHost, ClosingTheWindowEndsThroughTheHandler)
{
    EXPECT_EXIT(
        {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            RunToEnd();
        },
        ::testing::ExitedWithCode(255), "^handler ran\n$");
}

TEST_F(WindowHost, EndSignalEndsThroughTheHandler)
{
    EXPECT_EXIT(
        {
            kill(getpid(), SIGTERM);
            RunToEnd();
        },
        ::testing::ExitedWithCode(255), "^handler ran\n$");
}

TEST_F(WindowHost, FarewellLineComesBeforeTheReportLine)
{
    EXPECT_EXIT(
        {
            SendStandardOutputToStderr();
            InitConsole();
            WriteCoded(1, 1, PadString("|08quaxle emag#1, it only gets better from here", PageColumns));
            SetCursorPos(1, 2);
            WriteStandardOutput("Runtime error 203 at 0000:0010.\r\n", 33);
            HostLeave(203);
        },
        ::testing::ExitedWithCode(203),
        "^quaxle emag#1, it only gets better from here\nRuntime error 203 at 0000:0010\\.\r\n$");
}

TEST_F(WindowHost, MissingFileMessageIsWrittenOnce)
{
    EXPECT_EXIT(
        {
            SendStandardOutputToStderr();
            ResetTextMode();
            ShowCursor();
            WriteStandardOutput("error, articles.dat not found.\r\n", 32);
            HostLeave(0);
        },
        ::testing::ExitedWithCode(0), "^error, articles\\.dat not found\\.\r\n$");
}

}  // namespace

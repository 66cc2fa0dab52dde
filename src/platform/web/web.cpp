// The browser host: the reader compiled to WebAssembly, drawing into the page's <canvas> with the
// shared renderer and fed by the page's keydown/keyup events. Its blocking waits suspend the
// program (Asyncify) and give the browser its event loop back until a timer or a key wakes it.
//
//   page glue   emag.js: the canvas and its scaling, the queue of key and touch events, the
//               sleeps (parked while the tab is hidden), the issue fetched before the start,
//               the end shown beside the canvas
//   pixels      the renderer writes colour values as given; it is given them as the canvas's
//               RGBA bytes (0xAABBGGRR read as a little-endian word), so it draws the canvas's
//               ImageData in place and no frame is converted or copied
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "platform/frameclock.h"
#include "platform/host.h"
#include "platform/idlewait.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/render/redraw.h"
#include "platform/render/render.h"
#include "platform/vga.h"
#include "platform/web/keys.h"

// The page's side (emag.js); each is one call into the glue.
EM_JS(void, WebStart, (const uint8_t* videoMemory), { Module.emagStart(videoMemory); });
EM_JS(void, WebPresent, (const uint32_t* pixels, int firstLine, int lines, double frame),
      { Module.emagPresent(pixels, firstLine, lines, frame); });
EM_ASYNC_JS(void, WebSleep, (double milliseconds, double frame, int forKey),
            { await Module.emagSleep(milliseconds, frame, forKey); });
EM_JS(int, WebTakeKeyEvent, (char* code, int size, int* down, int* modifiers, int* character),
      { return Module.emagTakeKeyEvent(code, size, down, modifiers, character); });
EM_JS(void, WebWriteOutput, (const char* bytes, int count), { Module.emagWriteOutput(bytes, count); });
EM_JS(void, WebShowEnd, (int exitCode), { Module.emagShowEnd(exitCode); });

namespace {

// The canvas's pixels, and the state they were drawn from.
uint32_t CanvasPixels[ScreenWidth * ScreenHeight];
DrawnPage Drawn;

FrameClock Clock;

int64_t Now() { return static_cast<int64_t>(emscripten_get_now() * 1'000'000.0); }

int64_t CurrentFrame() { return FrameAtNs(Now() - Clock.StartNs); }

// A displayed colour as the canvas holds it: bytes R, G, B, A.
uint32_t CanvasColour(Rgb colour)
{
    return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// Redraws the cells whose look changed since the last frame and hands the changed lines to the
// canvas.
void ShowFrame(int64_t frame)
{
    Rgb colours[16];
    ResolveTextColours(Dac, TextColourDacIndex, colours);
    for (Rgb& colour : colours)
        colour = CanvasColour(colour);
    const PageLook look{VideoMemory, colours, BlinkVisible(uint64_t(frame)),
                        VisibleCursorCell(uint64_t(frame), CursorLocation, CursorShape), CursorShape};
    const RedrawPlan plan = PlanRedraw(Drawn, look, false);
    int firstRow = PageRows;
    int lastRow = -1;
    for (int cell = 0; cell < PageColumns * PageRows; ++cell) {
        if (!CellNeedsDrawing(plan, Drawn, look, cell))
            continue;
        const uint8_t character = VideoMemory[cell * 2];
        const uint8_t attribute = VideoMemory[cell * 2 + 1];
        const int column = cell % PageColumns;
        const int row = cell / PageColumns;
        RenderCell(CanvasPixels, ScreenWidth, column, row, character, attribute, colours, look.BlinkVisible);
        if (cell == look.CursorCell)
            RenderCursor(CanvasPixels, ScreenWidth, column, row, CursorShape, colours[ForegroundColour(attribute)]);
        NoteDrawnCell(Drawn, look, cell);
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
    }
    NoteDrawnFrame(Drawn, look);
    if (lastRow >= firstRow)
        WebPresent(CanvasPixels, firstRow * GlyphHeight, (lastRow - firstRow + 1) * GlyphHeight, double(frame));
}

// The key events the page queued since the last wait, in order, as the PC's keyboard would have
// delivered them: the make or break code to the port, a press's keystroke to the ring.
void TakeKeyEvents()
{
    char code[32];
    int down = 0;
    int modifiers = 0;
    int character = 0;
    while (WebTakeKeyEvent(code, sizeof code, &down, &modifiers, &character)) {
        const PcKey key = PcKeyOfDomCode(code);
        if (key == PcKey::None)
            continue;
        const uint8_t make = MakeCodeOf(key);
        if (!down) {
            KeyboardEvent(uint8_t(make | ScanCode::BreakBit));
            continue;
        }
        KeyboardEvent(make);
        Keystroke stroke{};
        if (PressKeystroke(key, unsigned(modifiers), char32_t(character), stroke))
            KeyboardStroke(stroke);
    }
}

// Sleeps until the deadline (nanoseconds on the clock of Now), taking in key events as they come.
void SleepUntil(int64_t deadline)
{
    for (int64_t now = Now(); now < deadline; now = Now()) {
        WebSleep(double(deadline - now) / 1'000'000.0, double(Clock.Frame), 0);
        TakeKeyEvents();
    }
}

}  // namespace

void HostStart()
{
    PowerOnPcState();
    WebStart(VideoMemory);
    Clock = {Now(), 0};
    ShowFrame(0);
}

void HostWaitFrame()
{
    SleepUntil(WaitRetraceUntil(Clock, Now()));
    TakeKeyEvents();
    ShowFrame(Clock.Frame);
}

void HostWaitKey()
{
    TakeKeyEvents();
    ShowFrame(CurrentFrame());
    while (TypeAheadEmpty()) {
        const int64_t frame = CurrentFrame();
        const int64_t turn = int64_t(NextBlinkTurn(uint64_t(frame), PageHasBlinkingCell(VideoMemory),
                                                   CursorOnPage(CursorLocation, CursorShape)));
        // Without anything blinking the sleep ends only on a key event (-1: no timer).
        const double milliseconds =
            turn == 0 ? -1.0 : std::max(0.0, double(Clock.StartNs + FrameStartNs(turn) - Now()) / 1'000'000.0);
        WebSleep(milliseconds, double(frame), 1);
        TakeKeyEvents();
        ShowFrame(CurrentFrame());
    }
}

// A mode set changes only the shared state, which the next frame shows.
void HostResetTextMode() {}

// The bytes are on the page already (the runtime puts them there); the page keeps them as text too.
void HostWriteStandardOutput(const char* bytes, int count) { WebWriteOutput(bytes, count); }

// Nothing outside the page can ask the program to end: closing the tab ends it with the page.
bool HostEndRequested() { return false; }

void HostLeave(int exitCode)
{
    ShowFrame(CurrentFrame());
    WebShowEnd(exitCode);
    std::exit(exitCode);
}

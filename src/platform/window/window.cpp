#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>

#include "platform/cp437.h"
#include "platform/frameclock.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "platform/window/keys.h"
#include "platform/window/x11.h"

namespace {

constexpr uint64_t NanosecondsPerMillisecond = 1'000'000;
constexpr int ClassicHeight = ScreenWidth * 3 / 4;  // a 4:3 monitor shows the 400 lines this tall

SDL_Window* Window;
SDL_Renderer* Renderer;
SDL_Texture* Texture;

// The picture as last drawn, and the state it was drawn from.
Rgb Pixels[ScreenWidth * ScreenHeight];
uint8_t DrawnCells[PageBytes];
Rgb DrawnColours[16];
bool DrawnBlinkVisible;
int DrawnCursorCell = -1;
uint16_t DrawnCursorShape;
bool DrawnOnce;
uint64_t DrawnFrame;
bool PresentNeeded;

uint64_t StartNanoseconds;
bool ClassicAspect;
bool WindowClosed;
std::atomic<bool> SignalArrived;

// Standard output is held until the window has closed, then follows the page's last lines.
std::string PendingOutput;
int OutputStartRow = -1;

// The make code of the last key-down, for the text that key types.
uint8_t LastMakeCode;

uint64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000 + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t FrameStart(uint64_t frame) {
    return StartNanoseconds + static_cast<uint64_t>(FrameStartNs(static_cast<int64_t>(frame)));
}

uint64_t FrameAt(uint64_t nanoseconds) {
    return static_cast<uint64_t>(FrameAtNs(static_cast<int64_t>(nanoseconds - StartNanoseconds)));
}

// The signals that ask the program to end are blocked in every thread and taken by one thread of
// their own, which records the request and wakes the event wait; the program acts on it at its next
// wait. (SDL retries its wait when a signal interrupts it, so a handler alone would go unnoticed
// until the next key.) Called before SDL starts its threads, so that they block them too.
void CatchEndSignals() {
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&endSignals, signal);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    std::thread([endSignals] {
        int signal = 0;
        sigwait(&endSignals, &signal);
        SignalArrived = 1;
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }).detach();
}

uint64_t CurrentFrame() { return FrameAt(Now()); }

// True when SDL runs on a driver that shows nothing (offscreen, dummy) without having been asked
// for it by name: it fell back to one because no display could be reached.
bool FellBackToNoDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string names = asked != nullptr ? std::string(",") + asked + "," : "";
    return names.find(std::string(",") + driver + ",") == std::string::npos;
}

[[noreturn]] void FailToStart(const char* what) {
    std::fprintf(stderr, "emag-window: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    std::exit(1);
}

// The page's place in an output of width x height: the largest whole multiple of its size that
// fits, centred; a window smaller than the page gets the page shrunk to fit.
window::PageArea PlacePage(int width, int height) {
    const int pageHeight = ClassicAspect ? ClassicHeight : ScreenHeight;
    const int scale = std::min(width / ScreenWidth, height / pageHeight);
    int shownWidth = ScreenWidth * scale;
    int shownHeight = pageHeight * scale;
    if (scale == 0) {
        if (width * pageHeight <= height * ScreenWidth) {
            shownWidth = width;
            shownHeight = width * pageHeight / ScreenWidth;
        } else {
            shownHeight = height;
            shownWidth = height * ScreenWidth / pageHeight;
        }
    }
    return {(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
}

window::PageArea CurrentPageArea() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(Renderer, &width, &height);
    return PlacePage(width, height);
}

void CopyPictureToRenderer() {
    const window::PageArea area = CurrentPageArea();
    const SDL_Rect target{area.X, area.Y, area.Width, area.Height};
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, &target);
}

// The cursor stands where the CRTC's location register puts it, not at the BIOS data area's bytes:
// a program that only stores those bytes moves no visible cursor.
int VisibleCursorCell(uint64_t frame) {
    int first = 0;
    int last = 0;
    if (!CursorVisible(frame) || CursorLocation >= PageColumns * PageRows || !CursorLines(CursorShape, first, last))
        return -1;
    return CursorLocation;
}

// Redraws the cells whose look changed since the last frame and shows the result.
void ShowFrame(uint64_t frame) {
    Rgb colours[16];
    ResolveTextColours(Dac, TextColourDacIndex, colours);
    const bool blinkVisible = BlinkVisible(frame);
    const bool everyCell = !DrawnOnce || std::memcmp(colours, DrawnColours, sizeof colours) != 0;
    const bool blinkTurned = blinkVisible != DrawnBlinkVisible;
    const int cursorCell = VisibleCursorCell(frame);
    const bool cursorMoved = cursorCell != DrawnCursorCell || CursorShape != DrawnCursorShape;
    int firstRow = PageRows;
    int lastRow = -1;
    for (int cell = 0; cell < PageColumns * PageRows; ++cell) {
        const uint8_t character = VideoMemory[cell * 2];
        const uint8_t attribute = VideoMemory[cell * 2 + 1];
        const bool changed = everyCell || character != DrawnCells[cell * 2] || attribute != DrawnCells[cell * 2 + 1] ||
                             (blinkTurned && AttributeBlinks(attribute)) ||
                             (cursorMoved && (cell == cursorCell || cell == DrawnCursorCell));
        if (!changed) continue;
        const int column = cell % PageColumns;
        const int row = cell / PageColumns;
        RenderCell(Pixels, ScreenWidth, column, row, character, attribute, colours, blinkVisible);
        if (cell == cursorCell) RenderCursor(Pixels, ScreenWidth, column, row, CursorShape, colours[attribute & 0x0F]);
        DrawnCells[cell * 2] = character;
        DrawnCells[cell * 2 + 1] = attribute;
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
    }
    std::memcpy(DrawnColours, colours, sizeof colours);
    DrawnBlinkVisible = blinkVisible;
    DrawnCursorCell = cursorCell;
    DrawnCursorShape = CursorShape;
    DrawnOnce = true;
    DrawnFrame = frame;

    if (lastRow >= firstRow) {
        const SDL_Rect rows{0, firstRow * GlyphHeight, ScreenWidth, (lastRow - firstRow + 1) * GlyphHeight};
        SDL_UpdateTexture(Texture, &rows, Pixels + firstRow * GlyphHeight * ScreenWidth, ScreenWidth * sizeof(Rgb));
        PresentNeeded = true;
    }
    if (!PresentNeeded) return;
    CopyPictureToRenderer();
    SDL_RenderPresent(Renderer);
    PresentNeeded = false;
}

// The next frame at which a blinking cell or the cursor turns, or 0 when nothing on the page blinks.
uint64_t NextBlinkTurn(uint64_t frame) {
    uint64_t next = 0;
    for (int cell = 0; cell < PageColumns * PageRows; ++cell) {
        if (AttributeBlinks(VideoMemory[cell * 2 + 1])) {
            next = BlinkTurnAfter(frame);
            break;
        }
    }
    int first = 0;
    int last = 0;
    if (CursorLocation < PageColumns * PageRows && CursorLines(CursorShape, first, last)) {
        const uint64_t cursorTurn = CursorTurnAfter(frame);
        if (next == 0 || cursorTurn < next) next = cursorTurn;
    }
    return next;
}

bool IsWindowKey(const SDL_Keysym& key) {
    return key.scancode == SDL_SCANCODE_F11 ||
           (key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT) != 0);
}

// A window (not full screen, not maximised) takes the size of the picture it switches to, at the
// whole factor it showed the page with: 720x400 becomes 720x540, so the 4:3 picture keeps every
// pixel column instead of being squeezed into the square picture's window.
void FitWindowToPicture(bool wasClassic) {
    if (SDL_GetWindowFlags(Window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(Window, &width, &height);
    const int scale = std::max(1, std::min(width / ScreenWidth, height / (wasClassic ? ClassicHeight : ScreenHeight)));
    SDL_SetWindowSize(Window, ScreenWidth * scale, (ClassicAspect ? ClassicHeight : ScreenHeight) * scale);
}

void ActOnWindowKey(const SDL_Keysym& key) {
    if (key.scancode == SDL_SCANCODE_F11) {
        ClassicAspect = !ClassicAspect;
        FitWindowToPicture(!ClassicAspect);
    } else {
        const bool fullScreen = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(Window, fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    PresentNeeded = true;
}

// Each code point of the UTF-8 text a key typed goes to the ring as a code page 437 character
// with the key's scan code; characters the code page lacks are dropped.
void StoreTypedText(const char* text) {
    if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) return;  // stored at the key-down already
    for (std::string_view rest = text; !rest.empty();) {
        char32_t codePoint = 0;
        const int length = DecodeUtf8CodePoint(rest, codePoint);
        if (length == 0) return;
        rest.remove_prefix(static_cast<size_t>(length));
        if (const int character = UnicodeToCp437(codePoint); character >= 0)
            KeyboardStroke({static_cast<uint8_t>(character), LastMakeCode});
    }
}

void TakeEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        WindowClosed = true;
        break;
    case SDL_SYSWMEVENT:
        NoteX11Event(event);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            WindowClosed = true;
        else
            PresentNeeded = true;
        break;
    case SDL_KEYDOWN: {
        if (IsWindowKey(event.key.keysym)) {
            if (!event.key.repeat) ActOnWindowKey(event.key.keysym);
            break;
        }
        const uint8_t code = SetOneMakeCode(event.key.keysym.scancode);
        if (code == 0) break;
        KeyboardEvent(code);
        LastMakeCode = code;
        Keystroke stroke{};
        if (KeystrokeWithoutText(event.key.keysym.scancode, event.key.keysym.mod, stroke)) KeyboardStroke(stroke);
        break;
    }
    case SDL_KEYUP: {
        if (IsWindowKey(event.key.keysym)) break;
        const uint8_t code = SetOneMakeCode(event.key.keysym.scancode);
        if (code != 0) KeyboardEvent(static_cast<uint8_t>(code | ScanCode::BreakBit));
        break;
    }
    case SDL_TEXTINPUT:
        StoreTypedText(event.text.text);
        break;
    default:
        break;
    }
}

void TakePendingEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) TakeEvent(event);
}

// Sleeps until the deadline, taking in events as they come; no polling.
void WaitUntil(uint64_t deadline) {
    for (uint64_t now = Now(); now < deadline; now = Now()) {
        const uint64_t remaining = deadline - now;
        if (remaining >= NanosecondsPerMillisecond) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(remaining / NanosecondsPerMillisecond)))
                TakeEvent(event);
        } else {
            const timespec pause{0, static_cast<long>(remaining)};
            nanosleep(&pause, nullptr);
        }
    }
}

// The page's rows above the given row as text, blanks at the ends of rows and blank rows at the
// end dropped: what the screen showed above the program's last output.
std::string PageText(int rows) {
    std::string text;
    size_t keptLength = 0;
    for (int row = 0; row < rows && row < PageRows; ++row) {
        int length = PageColumns;
        auto characterAt = [row](int column) { return VideoMemory[row * RowBytes + column * 2]; };
        while (length > 0 && IsBlankGlyph(characterAt(length - 1)))
            --length;
        for (int column = 0; column < length; ++column) {
            char utf8[4];
            text.append(utf8, size_t(EncodeUtf8(Cp437ToUnicode[characterAt(column)], utf8)));
        }
        text += '\n';
        if (length > 0) keptLength = text.size();
    }
    text.resize(keptLength);
    return text;
}

}  // namespace

namespace window {

uint64_t ShownFrame() { return DrawnFrame; }

bool ReadWindowPixels(std::vector<Rgb>& pixels, int& width, int& height) {
    if (SDL_GetRendererOutputSize(Renderer, &width, &height) != 0) return false;
    CopyPictureToRenderer();
    pixels.assign(static_cast<size_t>(width) * height, 0);
    return SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                                width * static_cast<int>(sizeof(Rgb))) == 0;
}

PageArea ShownPageArea() { return CurrentPageArea(); }

}  // namespace window

void HostStart() {
    PowerOnPcState();
    // The program starts as from a command typed on the top line of a cleared DOS screen: the line
    // end of the command has taken the cursor to the start of row 2.
    TeletypeToPage("\r\n", 2);
    CatchEndSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) FailToStart("cannot open a window");
    if (FellBackToNoDisplay()) {
        SDL_SetError("no display to open it on (DISPLAY and WAYLAND_DISPLAY name none that answers); "
                     "SDL_VIDEODRIVER=offscreen runs without one");
        FailToStart("cannot open a window");
    }
    Window = SDL_CreateWindow("emag", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth, ScreenHeight,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!Window) FailToStart("cannot open a window");
    Renderer = SDL_CreateRenderer(Window, -1, 0);
    if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    if (!Renderer) FailToStart("cannot draw in the window");
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, ScreenWidth, ScreenHeight);
    if (!Texture) FailToStart("cannot make the page's texture");
    WatchX11Window(Window);  // after the renderer, which may have made the window again
    SDL_StartTextInput();
    PendingOutput.reserve(256);
    StartNanoseconds = Now();
    ShowFrame(0);
}

void HostWaitFrame() {
    FrameClock clock{static_cast<int64_t>(StartNanoseconds), 0};
    WaitUntil(static_cast<uint64_t>(WaitRetraceUntil(clock, static_cast<int64_t>(Now()))));
    TakePendingEvents();
    ShowFrame(CurrentFrame());
}

void HostWaitKey() {
    TakePendingEvents();
    ShowFrame(CurrentFrame());
    while (TypeAheadEmpty() && !HostEndRequested()) {
        const uint64_t turn = NextBlinkTurn(CurrentFrame());
        SDL_Event event;
        bool arrived = false;
        if (turn == 0) {
            arrived = SDL_WaitEvent(&event) != 0;
        } else {
            const uint64_t now = Now();
            const uint64_t deadline = FrameStart(turn);
            const uint64_t remaining = deadline > now ? deadline - now : 0;
            const int timeout = static_cast<int>((remaining + NanosecondsPerMillisecond - 1) / NanosecondsPerMillisecond);
            arrived = SDL_WaitEventTimeout(&event, timeout) != 0;
        }
        if (arrived) TakeEvent(event);
        TakePendingEvents();
        ShowFrame(CurrentFrame());
    }
}

// A mode set changes only the shared state, which the next frame shows.
void HostResetTextMode() {}

void HostWriteStandardOutput(const char* bytes, int count) {
    if (OutputStartRow < 0) {
        // The bytes are already on the page; they began as many rows up as they have line feeds.
        int lineFeeds = 0;
        for (int i = 0; i < count; ++i) lineFeeds += bytes[i] == '\n';
        OutputStartRow = std::max(0, BiosCursorRow - lineFeeds);
    }
    PendingOutput.append(bytes, count);
}

bool HostEndRequested() { return SignalArrived || WindowClosed || X11WindowGone(); }

void HostLeave(int exitCode) {
    const std::string lastLines = PageText(OutputStartRow >= 0 ? OutputStartRow : BiosCursorRow);
    // A window another client destroyed leaves nothing to give back, and SDL's end would put
    // Xlib's default error handler back before the errors still owed for it arrive.
    if (!X11WindowGone()) {
        SDL_DestroyTexture(Texture);
        SDL_DestroyRenderer(Renderer);
        SDL_DestroyWindow(Window);
        SDL_Quit();
    }
    std::fwrite(lastLines.data(), 1, lastLines.size(), stdout);
    std::fwrite(PendingOutput.data(), 1, PendingOutput.size(), stdout);
    std::fflush(stdout);
    std::exit(exitCode);
}

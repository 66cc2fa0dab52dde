#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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
#include "platform/idlewait.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "platform/window/drawing.h"
#include "platform/window/keys.h"
#include "platform/window/x11.h"

namespace {

constexpr uint64_t NanosecondsPerMillisecond = 1'000'000;

// The window and what draws in it.
struct WindowState {
    SDL_Window* Window;
    DrawingPath Path;
    SDL_Renderer* Renderer;  // the texture path's
    SDL_Texture* Texture;
    SDL_Surface* Surface;  // the surface path's; taken again when the window's size changes
    // The surface path on X11: rows that scroll in the page shown 1:1 are moved by the X server.
    bool ServerMovesRows;
    bool ClassicAspect;
};

// The picture as last drawn, and the state it was drawn from. Where the window's own surface
// shows the page pixel for pixel, the picture is drawn straight into it instead.
struct PictureState {
    Rgb Pixels[ScreenWidth * ScreenHeight];
    Rgb* Target = Pixels;
    int Pitch = ScreenWidth;
    DrawnPage Drawn;
    uint64_t DrawnFrame;
    bool WholeWindowStale;  // the window's pixels must all be drawn again (its size, exposure, F11)
    // Rows the X server moved in the window but not in the surface: their surface pixels are old,
    // so a row is drawn whole before any of it is handed over again.
    bool StaleRows[PageRows];
    // The picture's rectangles that changed in the frame being shown.
    SDL_Rect ChangedRects[PageRows];
    int ChangedRectCount;
};

// The clock, what ends a wait and what came in.
struct EventState {
    uint64_t StartNanoseconds;
    // The page, DAC and port as the last retrace wait found them.
    FrameSnapshot LastFrame;
    // Where the video driver has no wait of its own that input ends (offscreen, dummy: their events
    // are only those pushed from other threads), a pushed event wakes the host's sleep through a pipe.
    // On X11 the host sleeps on the pipe and the display's connection itself: SDL's own wait reads
    // the connection a dozen times around each sleep.
    bool DriverWaits;
    int WakePipe[2] = {-1, -1};
    int DisplayFd = -1;
    SDL_threadID MainThread;
    std::atomic<bool> Sleeping;
    bool WindowClosed;
    std::atomic<bool> SignalArrived;
    // The make code of the last key-down, for the text that key types.
    uint8_t LastMakeCode;
};

// Standard output is held until the window has closed, then follows the page's last lines.
struct HeldOutput {
    std::string Pending;
    int StartRow = -1;
};

WindowState Desktop;
PictureState Picture;
EventState Events;
HeldOutput Output;

uint64_t Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000 + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t FrameStart(uint64_t frame)
{
    return Events.StartNanoseconds + static_cast<uint64_t>(FrameStartNs(static_cast<int64_t>(frame)));
}

uint64_t FrameAt(uint64_t nanoseconds)
{
    return static_cast<uint64_t>(FrameAtNs(static_cast<int64_t>(nanoseconds - Events.StartNanoseconds)));
}

// The signals that ask the program to end are blocked in every thread and taken by one thread of
// their own, which records the request and wakes the event wait; the program acts on it at its next
// wait. (SDL retries its wait when a signal interrupts it, so a handler alone would go unnoticed
// until the next key.) Called before SDL starts its threads, so that they block them too.
void CatchEndSignals()
{
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&endSignals, signal);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    std::thread([endSignals] {
        int signal = 0;
        sigwait(&endSignals, &signal);
        Events.SignalArrived = 1;
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }).detach();
}

uint64_t CurrentFrame() { return FrameAt(Now()); }

// True when SDL runs on a driver that shows nothing (offscreen, dummy) without having been asked
// for it by name: it fell back to one because no display could be reached.
bool FellBackToNoDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string names = asked != nullptr ? std::string(",") + asked + "," : "";
    return names.find(std::string(",") + driver + ",") == std::string::npos;
}

[[noreturn]] void FailToStart(const char* what)
{
    std::fprintf(stderr, "emag-window: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    std::exit(1);
}

// Drivers whose every event is pushed by a thread of the program (no display, no input of their
// own): SDL's wait would poll them every millisecond, so the host waits on its own pipe instead.
bool HasOnlyPushedEvents(const char* driver)
{
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether the window's display renders directly on a GPU: an X server with DRI (Xvfb and remote
// displays have none, and GL there means Mesa's software rasteriser), a Wayland or console
// display with a GPU render node. Other systems' drivers are taken to have one.
bool DisplayRendersDirectly()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || HasOnlyPushedEvents(driver))
        return false;
    if (std::strcmp(driver, "x11") == 0)
        return X11DisplayHasDri(Desktop.Window);
    if (std::strcmp(driver, "wayland") == 0 || std::strcmp(driver, "kmsdrm") == 0) {
        glob_t nodes{};
        const bool found = glob("/dev/dri/renderD*", 0, nullptr, &nodes) == 0 && nodes.gl_pathc > 0;
        globfree(&nodes);
        return found;
    }
    return true;
}

window::PageArea PlaceWindowPage(int width, int height) { return PlacePage(width, height, Desktop.ClassicAspect); }

void GetOutputSize(int& width, int& height)
{
    if (Desktop.Path == DrawingPath::Texture)
        SDL_GetRendererOutputSize(Desktop.Renderer, &width, &height);
    else
        SDL_GetWindowSizeInPixels(Desktop.Window, &width, &height);
}

window::PageArea CurrentPageArea()
{
    int width = 0;
    int height = 0;
    GetOutputSize(width, height);
    return PlaceWindowPage(width, height);
}

void CopyPictureToRenderer()
{
    const window::PageArea area = CurrentPageArea();
    const SDL_Rect target{area.X, area.Y, area.Width, area.Height};
    SDL_SetRenderDrawColor(Desktop.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Desktop.Renderer);
    SDL_RenderCopy(Desktop.Renderer, Desktop.Texture, nullptr, &target);
}

// Scales the picture's rectangle into the window surface's page area, nearest neighbour, and
// returns the surface's rectangle it covers. Every output pixel is computed from its own
// coordinates, so a rectangle drawn alone equals the same place of the whole picture drawn.
SDL_Rect ScaleIntoSurface(const SDL_Rect& picture, const window::PageArea& area)
{
    const ShownSpan columns = SpanShowing(picture.x, picture.x + picture.w, ScreenWidth, area.Width);
    const ShownSpan lines = SpanShowing(picture.y, picture.y + picture.h, ScreenHeight, area.Height);
    auto* base = static_cast<uint8_t*>(Desktop.Surface->pixels);
    const bool sameSize = area.Width == ScreenWidth && area.Height == ScreenHeight;
    for (int y = lines.First; y < lines.End; ++y) {
        auto* out = reinterpret_cast<Rgb*>(base + size_t(area.Y + y) * Desktop.Surface->pitch) + area.X;
        const Rgb* in = Picture.Pixels + SourceShownAt(y, ScreenHeight, area.Height) * ScreenWidth;
        if (sameSize) {
            std::memcpy(out + columns.First, in + columns.First, size_t(columns.End - columns.First) * sizeof(Rgb));
            continue;
        }
        for (int x = columns.First; x < columns.End; ++x)
            out[x] = in[SourceShownAt(x, ScreenWidth, area.Width)];
    }
    return {area.X + columns.First, area.Y + lines.First, columns.End - columns.First, lines.End - lines.First};
}

// Hands the changed rectangles to the desktop: only they are scaled into the window surface (or
// were drawn there already) and updated; the whole window after a change of size or exposure.
void ShowOnSurface()
{
    if (!Desktop.Surface)
        return;
    const window::PageArea area = PlaceWindowPage(Desktop.Surface->w, Desktop.Surface->h);
    const bool direct = Picture.Target != Picture.Pixels;
    if (Picture.WholeWindowStale) {
        if (!direct) {
            SDL_FillRect(Desktop.Surface, nullptr, SDL_MapRGB(Desktop.Surface->format, 0, 0, 0));
            ScaleIntoSurface({0, 0, ScreenWidth, ScreenHeight}, area);
        }
        SDL_UpdateWindowSurface(Desktop.Window);
        return;
    }
    SDL_Rect shown[PageRows];
    for (int i = 0; i < Picture.ChangedRectCount; ++i) {
        const SDL_Rect& rect = Picture.ChangedRects[i];
        shown[i] = direct ? SDL_Rect{area.X + rect.x, area.Y + rect.y, rect.w, rect.h} : ScaleIntoSurface(rect, area);
    }
    SDL_UpdateWindowSurfaceRects(Desktop.Window, shown, Picture.ChangedRectCount);
}

// Where this frame's picture is drawn: straight into the window surface where it shows the page
// pixel for pixel, else into Pixels. True when that place is not the one drawn last, or lost its
// pixels, so that every cell must be drawn again.
bool ChoosePicture()
{
    Rgb* picture = Picture.Pixels;
    int pitch = ScreenWidth;
    if (Desktop.Path == DrawingPath::Surface) {
        Desktop.Surface = SDL_GetWindowSurface(Desktop.Window);
        if (Desktop.Surface) {
            const window::PageArea area = PlaceWindowPage(Desktop.Surface->w, Desktop.Surface->h);
            if (area.Width == ScreenWidth && area.Height == ScreenHeight) {
                pitch = Desktop.Surface->pitch / static_cast<int>(sizeof(Rgb));
                picture = static_cast<Rgb*>(Desktop.Surface->pixels) + area.Y * pitch + area.X;
                // A new surface (a new size) holds nothing; the bars around the page are black.
                if (Picture.WholeWindowStale)
                    SDL_FillRect(Desktop.Surface, nullptr, SDL_MapRGB(Desktop.Surface->format, 0, 0, 0));
            }
        }
    }
    const bool moved =
        picture != Picture.Target || pitch != Picture.Pitch || (picture != Picture.Pixels && Picture.WholeWindowStale);
    Picture.Target = picture;
    Picture.Pitch = pitch;
    return moved;
}

// Updates the texture by the changed rectangles; the renderer then draws and presents it whole.
void ShowThroughTexture()
{
    for (int i = 0; i < Picture.ChangedRectCount; ++i) {
        const SDL_Rect& rect = Picture.ChangedRects[i];
        SDL_UpdateTexture(Desktop.Texture, &rect, Picture.Pixels + rect.y * ScreenWidth + rect.x,
                          ScreenWidth * sizeof(Rgb));
    }
    CopyPictureToRenderer();
    SDL_RenderPresent(Desktop.Renderer);
}

// Adds the changed columns of each row as rectangles of the picture, rows next to each other in one.
void CollectChangedRects(const int firstColumn[PageRows], const int lastColumn[PageRows])
{
    Picture.ChangedRectCount = 0;
    for (int row = 0; row < PageRows;) {
        if (lastColumn[row] < 0) {
            ++row;
            continue;
        }
        int first = firstColumn[row];
        int last = lastColumn[row];
        const int top = row;
        for (++row; row < PageRows && lastColumn[row] >= 0; ++row) {
            first = std::min(first, firstColumn[row]);
            last = std::max(last, lastColumn[row]);
        }
        Picture.ChangedRects[Picture.ChangedRectCount++] = {first * GlyphWidth, top * GlyphHeight,
                                                            (last - first + 1) * GlyphWidth, (row - top) * GlyphHeight};
    }
}

// Draws a cell as the look has it and notes it drawn.
void DrawCell(const PageLook& look, int cell)
{
    const uint8_t character = VideoMemory[cell * 2];
    const uint8_t attribute = VideoMemory[cell * 2 + 1];
    const int column = cell % PageColumns;
    const int row = cell / PageColumns;
    RenderCell(Picture.Target, Picture.Pitch, column, row, character, attribute, look.Colours, look.BlinkVisible);
    if (cell == look.CursorCell)
        RenderCursor(Picture.Target, Picture.Pitch, column, row, CursorShape,
                     look.Colours[ForegroundColour(attribute)]);
    NoteDrawnCell(Picture.Drawn, look, cell);
}

// Moves the rows of a block that scrolled, in the picture or (where the X server can) in the
// window itself, and notes the rows that must be handed over for it. True when the server moves.
bool MoveRows(const RowMove& move, int firstColumn[PageRows], int lastColumn[PageRows])
{
    if (Desktop.ServerMovesRows && Picture.Target != Picture.Pixels) {
        const window::PageArea area = PlaceWindowPage(Desktop.Surface->w, Desktop.Surface->h);
        MoveX11WindowPixels(area.X, area.Y + move.First * GlyphHeight, ScreenWidth,
                            (move.Last - move.First + 1) * GlyphHeight, move.Shift * GlyphHeight);
        std::fill(Picture.StaleRows + move.First, Picture.StaleRows + move.Last + 1, true);
    } else {
        MovePixelRows(Picture.Target, Picture.Pitch, move);
        std::fill(firstColumn + move.First, firstColumn + move.Last + 1, 0);
        std::fill(lastColumn + move.First, lastColumn + move.Last + 1, PageColumns - 1);
    }
    std::memmove(Picture.Drawn.Cells + move.First * RowBytes, Picture.Drawn.Cells + (move.First + move.Shift) * RowBytes,
                 size_t(move.Last - move.First + 1) * RowBytes);
    return Desktop.ServerMovesRows && Picture.Target != Picture.Pixels;
}

// Draws the cells whose look changed since the last frame (a block of rows that scrolled is moved
// instead) and hands the desktop the changed rectangles; nothing when nothing changed.
void ShowFrame(uint64_t frame)
{
    Rgb colours[16];
    ResolveTextColours(Dac, TextColourDacIndex, colours);
    const PageLook look{VideoMemory, colours, BlinkVisible(frame),
                        VisibleCursorCell(frame, CursorLocation, CursorShape), CursorShape};
    const RedrawPlan plan = PlanRedraw(Picture.Drawn, look, ChoosePicture());
    int firstColumn[PageRows];
    int lastColumn[PageRows];
    std::fill(firstColumn, firstColumn + PageRows, PageColumns);
    std::fill(lastColumn, lastColumn + PageRows, -1);
    bool serverMoved = false;
    // Moved pixels would carry a drawn cursor along with them.
    if (!plan.EveryCell && Picture.Drawn.CursorCell < 0) {
        const RowMove move = FindRowMove(Picture.Drawn.Cells, VideoMemory);
        if (move.Shift != 0)
            serverMoved = MoveRows(move, firstColumn, lastColumn);
    }
    for (int row = 0; row < PageRows; ++row) {
        if (!RowNeedsDrawing(plan, Picture.Drawn, look, row))
            continue;
        for (int column = 0; column < PageColumns; ++column) {
            const int cell = row * PageColumns + column;
            if (!CellNeedsDrawing(plan, Picture.Drawn, look, cell))
                continue;
            firstColumn[row] = std::min(firstColumn[row], column);
            if (Picture.StaleRows[row]) {
                for (int rest = row * PageColumns; rest < (row + 1) * PageColumns; ++rest)
                    DrawCell(look, rest);
                Picture.StaleRows[row] = false;
                firstColumn[row] = 0;
                lastColumn[row] = PageColumns - 1;
                break;
            }
            DrawCell(look, cell);
            lastColumn[row] = std::max(lastColumn[row], column);
        }
    }
    NoteDrawnFrame(Picture.Drawn, look);
    Picture.DrawnFrame = frame;

    CollectChangedRects(firstColumn, lastColumn);
    if (Picture.ChangedRectCount == 0 && !Picture.WholeWindowStale) {
        if (serverMoved)
            FlushX11Requests();  // the move, which no update carries along
        return;
    }
    if (Desktop.Path == DrawingPath::Surface)
        ShowOnSurface();
    else
        ShowThroughTexture();
    Picture.WholeWindowStale = false;
    // Rows the server could not copy (from under another window, or off the screen) are drawn at
    // once: a reader that waits for a key would otherwise show them broken until the next one.
    if (serverMoved && TakeX11MoveAnswers()) {
        Picture.WholeWindowStale = true;
        ShowFrame(frame);
    }
}

bool IsWindowKey(const SDL_Keysym& key)
{
    return key.scancode == SDL_SCANCODE_F11 || (key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT) != 0);
}

// A window (not full screen, not maximised) takes the size of the picture it switches to, at the
// whole factor it showed the page with: 720x400 becomes 720x540, so the 4:3 picture keeps every
// pixel column instead of being squeezed into the square picture's window.
void FitWindowToPicture(bool wasClassic)
{
    if (SDL_GetWindowFlags(Desktop.Window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))
        return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(Desktop.Window, &width, &height);
    const int scale = std::max(1, std::min(width / ScreenWidth, height / (wasClassic ? ClassicHeight : ScreenHeight)));
    SDL_SetWindowSize(Desktop.Window, ScreenWidth * scale,
                      (Desktop.ClassicAspect ? ClassicHeight : ScreenHeight) * scale);
}

void ActOnWindowKey(const SDL_Keysym& key)
{
    if (key.scancode == SDL_SCANCODE_F11) {
        Desktop.ClassicAspect = !Desktop.ClassicAspect;
        FitWindowToPicture(!Desktop.ClassicAspect);
    } else {
        const bool fullScreen = (SDL_GetWindowFlags(Desktop.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(Desktop.Window, fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    Picture.WholeWindowStale = true;
}

// Each code point of the UTF-8 text a key typed goes to the ring as a code page 437 character
// with the key's scan code; characters the code page lacks are dropped.
void StoreTypedText(const char* text)
{
    if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT))
        return;  // stored at the key-down already
    for (std::string_view rest = text; !rest.empty();) {
        char32_t codePoint = 0;
        const int length = DecodeUtf8CodePoint(rest, codePoint);
        if (length == 0)
            return;
        rest.remove_prefix(static_cast<size_t>(length));
        if (const int character = UnicodeToCp437(codePoint); character >= 0)
            KeyboardStroke({static_cast<uint8_t>(character), Events.LastMakeCode});
    }
}

void TakeEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: Events.WindowClosed = true; break;
    case SDL_SYSWMEVENT:
        if (NoteX11Event(event))
            Picture.WholeWindowStale = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Events.WindowClosed = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: Picture.WholeWindowStale = true; break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: {
        if (IsWindowKey(event.key.keysym)) {
            if (!event.key.repeat)
                ActOnWindowKey(event.key.keysym);
            break;
        }
        const uint8_t code = SetOneMakeCode(event.key.keysym.scancode);
        if (code == 0)
            break;
        KeyboardEvent(code);
        Events.LastMakeCode = code;
        Keystroke stroke{};
        if (KeystrokeWithoutText(event.key.keysym.scancode, event.key.keysym.mod, stroke))
            KeyboardStroke(stroke);
        break;
    }
    case SDL_KEYUP: {
        if (IsWindowKey(event.key.keysym))
            break;
        const uint8_t code = SetOneMakeCode(event.key.keysym.scancode);
        if (code != 0)
            KeyboardEvent(static_cast<uint8_t>(code | ScanCode::BreakBit));
        break;
    }
    case SDL_TEXTINPUT: StoreTypedText(event.text.text); break;
    default: break;
    }
}

// One look at the display for events, then everything it brought.
void TakePendingEvents()
{
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        TakeEvent(event);
}

int WakeOnPushedEvent(void*, SDL_Event* event)
{
    // SDL marks each poll of its queue with an event of its own, which must not wake the sleep; nor
    // must the events the host's own thread takes from the display before it sleeps.
    if (Events.Sleeping && event->type != SDL_POLLSENTINEL && SDL_ThreadID() != Events.MainThread) {
        const ssize_t ignored = write(Events.WakePipe[1], "", 1);
        (void)ignored;
    }
    return 1;
}

// Sleeps until an event arrives (taking it in) or timeoutMs pass (-1: no limit); true when one came.
bool WaitForEvent(int timeoutMs)
{
    SDL_Event event;
    if (Events.DriverWaits) {
        if (!SDL_WaitEventTimeout(&event, timeoutMs))
            return false;
        TakeEvent(event);
        return true;
    }
    Events.Sleeping = true;
    bool arrived = SDL_PollEvent(&event) != 0;
    // A wait that ran out brought nothing to look at: the callers take in the display's events next.
    int woken = 0;
    if (!arrived) {
        pollfd wake[2] = {{Events.WakePipe[0], POLLIN, 0}, {Events.DisplayFd, POLLIN, 0}};
        woken = poll(wake, 2, timeoutMs);
        char bytes[64];
        while ((wake[0].revents & POLLIN) != 0 && read(Events.WakePipe[0], bytes, sizeof bytes) > 0) {
        }
    }
    Events.Sleeping = false;
    if (!arrived && woken != 0)
        arrived = SDL_PollEvent(&event) != 0;
    if (arrived)
        TakeEvent(event);
    return arrived;
}

int MillisecondsUntil(uint64_t deadline);

// Sleeps until the deadline, taking in events as they come; no polling. One sleep a frame: the
// wait ends within the millisecond after the deadline rather than waking twice to hit it exactly.
// True when the last wait brought nothing: then no event waits to be taken in.
bool WaitUntil(uint64_t deadline)
{
    bool quiet = false;
    while (Now() < deadline)
        quiet = !WaitForEvent(MillisecondsUntil(deadline));
    return quiet;
}

int MillisecondsUntil(uint64_t deadline)
{
    const uint64_t now = Now();
    const uint64_t remaining = deadline > now ? deadline - now : 0;
    return static_cast<int>((remaining + NanosecondsPerMillisecond - 1) / NanosecondsPerMillisecond);
}

// Sleeps until an event arrives or frame `until` starts; returns when the retrace wait ends then:
// at that frame's start, or at the next retrace after the event.
uint64_t SleepUntilInput(FrameClock& clock, int64_t until)
{
    const uint64_t turn = until == UntilInput ? 0 : FrameStart(static_cast<uint64_t>(until));
    const bool arrived = WaitForEvent(turn == 0 ? -1 : MillisecondsUntil(turn));
    if (!arrived && turn != 0 && Now() >= turn) {
        clock.Frame = until;
        return turn;
    }
    return static_cast<uint64_t>(WaitRetraceUntil(clock, static_cast<int64_t>(Now())));
}

// The page's rows above the given row as text, blanks at the ends of rows and blank rows at the
// end dropped: what the screen showed above the program's last output.
std::string PageText(int rows)
{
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
        if (length > 0)
            keptLength = text.size();
    }
    text.resize(keptLength);
    return text;
}

}  // namespace

namespace window {

uint64_t ShownFrame() { return Picture.DrawnFrame; }

uint64_t FrameInProgress() { return CurrentFrame(); }

bool ReadWindowPixels(std::vector<Rgb>& pixels, int& width, int& height)
{
    if (Desktop.Path == DrawingPath::Surface && Desktop.ServerMovesRows)
        return ReadX11WindowPixels(pixels, width, height);
    if (Desktop.Path == DrawingPath::Surface) {
        const SDL_Surface* surface = SDL_GetWindowSurface(Desktop.Window);
        if (!surface)
            return false;
        width = surface->w;
        height = surface->h;
        pixels.assign(static_cast<size_t>(width) * height, 0);
        return SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                                 SDL_PIXELFORMAT_RGB888, pixels.data(), width * static_cast<int>(sizeof(Rgb))) == 0;
    }
    if (SDL_GetRendererOutputSize(Desktop.Renderer, &width, &height) != 0)
        return false;
    CopyPictureToRenderer();
    pixels.assign(static_cast<size_t>(width) * height, 0);
    return SDL_RenderReadPixels(Desktop.Renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                                width * static_cast<int>(sizeof(Rgb))) == 0;
}

PageArea ShownPageArea() { return CurrentPageArea(); }

}  // namespace window

void HostStart()
{
    const char* forced = std::getenv(RendererVariable);
    if (!ChooseDrawingPath(forced, false, Desktop.Path)) {
        std::fprintf(stderr, "emag-window: %s=%s: no such renderer (software or accelerated)\n", RendererVariable,
                     forced);
        std::exit(1);
    }
    PowerOnPcState();
    // The program starts as from a command typed on the top line of a cleared DOS screen: the line
    // end of the command has taken the cursor to the start of row 2.
    TeletypeToPage("\r\n", 2);
    if (pipe2(Events.WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::fprintf(stderr, "emag-window: cannot make a pipe: %s\n", std::strerror(errno));
        std::exit(1);
    }
    CatchEndSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        FailToStart("cannot open a window");
    if (FellBackToNoDisplay()) {
        SDL_SetError("no display to open it on (DISPLAY and WAYLAND_DISPLAY name none that answers); "
                     "SDL_VIDEODRIVER=offscreen runs without one");
        FailToStart("cannot open a window");
    }
    Events.DriverWaits = !HasOnlyPushedEvents(SDL_GetCurrentVideoDriver());
    Desktop.Window = SDL_CreateWindow("emag", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth, ScreenHeight,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!Desktop.Window)
        FailToStart("cannot open a window");
    ChooseDrawingPath(forced, DisplayRendersDirectly(), Desktop.Path);
    if (Desktop.Path == DrawingPath::Surface) {
        // The window's own pixels, not a texture SDL would make of them behind our back.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        Desktop.Surface = SDL_GetWindowSurface(Desktop.Window);
        if (!Desktop.Surface)
            FailToStart("cannot draw in the window");
        // The picture's pixels go in as they are: a window of another pixel format takes the texture.
        if (Desktop.Surface->format->format != SDL_PIXELFORMAT_RGB888 &&
            Desktop.Surface->format->format != SDL_PIXELFORMAT_ARGB8888)
            Desktop.Path = DrawingPath::Texture;
    }
    if (Desktop.Path == DrawingPath::Texture) {
        Desktop.Renderer = SDL_CreateRenderer(Desktop.Window, -1, 0);
        if (!Desktop.Renderer)
            Desktop.Renderer = SDL_CreateRenderer(Desktop.Window, -1, SDL_RENDERER_SOFTWARE);
        if (!Desktop.Renderer)
            FailToStart("cannot draw in the window");
        Desktop.Texture = SDL_CreateTexture(Desktop.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                            ScreenWidth, ScreenHeight);
        if (!Desktop.Texture)
            FailToStart("cannot make the page's texture");
    }
    WatchX11Window(Desktop.Window);  // after the renderer, which may have made the window again
    Events.DisplayFd = X11ConnectionFd();
    Events.DriverWaits = Events.DriverWaits && Events.DisplayFd < 0;
    Events.MainThread = SDL_ThreadID();
    Desktop.ServerMovesRows = Desktop.Path == DrawingPath::Surface && PrepareX11RowMoves();
    // The pointer means nothing to the reader: its moves wake nothing.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_AddEventWatch(WakeOnPushedEvent, nullptr);
    SDL_StartTextInput();
    Output.Pending.reserve(256);
    Events.StartNanoseconds = Now();
    Picture.WholeWindowStale = true;
    ShowFrame(0);
}

void HostWaitFrame()
{
    const FrameActivity activity = TakeFrameActivity(Events.LastFrame, CursorOnPage(CursorLocation, CursorShape));
    FrameClock clock{static_cast<int64_t>(Events.StartNanoseconds), 0};
    uint64_t tick = static_cast<uint64_t>(WaitRetraceUntil(clock, static_cast<int64_t>(Now())));
    if (const int64_t until = SleepUntilFrame(activity, clock.Frame); until != clock.Frame)
        tick = SleepUntilInput(clock, until);
    if (!WaitUntil(tick))
        TakePendingEvents();
    ShowFrame(CurrentFrame());
}

void HostWaitKey()
{
    TakePendingEvents();
    ShowFrame(CurrentFrame());
    while (TypeAheadEmpty() && !HostEndRequested()) {
        const uint64_t turn =
            NextBlinkTurn(CurrentFrame(), PageHasBlinkingCell(VideoMemory), CursorOnPage(CursorLocation, CursorShape));
        WaitForEvent(turn == 0 ? -1 : MillisecondsUntil(FrameStart(turn)));
        TakePendingEvents();
        ShowFrame(CurrentFrame());
    }
}

// A mode set changes only the shared state, which the next frame shows.
void HostResetTextMode() {}

void HostWriteStandardOutput(const char* bytes, int count)
{
    if (Output.StartRow < 0) {
        // The bytes are already on the page; they began as many rows up as they have line feeds.
        int lineFeeds = 0;
        for (int i = 0; i < count; ++i)
            lineFeeds += bytes[i] == '\n';
        Output.StartRow = std::max(0, BiosCursorRow - lineFeeds);
    }
    Output.Pending.append(bytes, count);
}

bool HostEndRequested() { return Events.SignalArrived || Events.WindowClosed || X11WindowGone(); }

void HostLeave(int exitCode)
{
    const std::string lastLines = PageText(Output.StartRow >= 0 ? Output.StartRow : BiosCursorRow);
    // A window another client destroyed leaves nothing to give back, and SDL's end would put
    // Xlib's default error handler back before the errors still owed for it arrive.
    if (!X11WindowGone()) {
        if (Desktop.Texture)
            SDL_DestroyTexture(Desktop.Texture);
        if (Desktop.Renderer)
            SDL_DestroyRenderer(Desktop.Renderer);
        SDL_DestroyWindow(Desktop.Window);
        SDL_Quit();
    }
    std::fwrite(lastLines.data(), 1, lastLines.size(), stdout);
    std::fwrite(Output.Pending.data(), 1, Output.Pending.size(), stdout);
    std::fflush(stdout);
    std::exit(exitCode);
}

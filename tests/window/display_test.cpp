// The window host against real displays: none at all, and an X server (Xvfb) on which another
// client destroys the window. Each run is a child process of its own that runs the host as the
// program does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/render/render.h"
#include "platform/window/window.h"
#include "runtime/runtime.h"

// Last: Xlib defines macros (None, Bool, ...) that other headers use as names.
#include <X11/Xlib.h>

// The leak checker of the sanitizer build: SDL's start leaves a block behind in libdbus when it
// finds no display, which is the system library's and not the program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

struct Ended {
    int ExitCode;        // -1 when it did not end by itself in time
    std::string Output;  // standard output and standard error together
};

// Reads everything from fd until it closes or the deadline passes.
std::string ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline)
{
    std::string text;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0)
            return text;
        char buffer[4096];
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0)
            return text;
        text.append(buffer, size_t(count));
    }
}

// Runs run() in a child with both output streams captured; waits at most seconds for its end.
Ended RunChild(void (*run)(), int seconds, pid_t* started = nullptr, void (*whileRunning)(pid_t) = nullptr)
{
    int output[2];
    EXPECT_EQ(pipe(output), 0);
    pid_t child = fork();
    if (child == 0) {
        close(output[0]);
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        close(output[1]);
        run();
        _exit(99);
    }
    close(output[1]);
    if (started != nullptr)
        *started = child;
    if (whileRunning != nullptr)
        whileRunning(child);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Ended ended{-1, ReadUntilClosed(output[0], deadline)};
    close(output[0]);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return ended;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ended.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ended;
}

// The handler of the end: leaves a line on row 1 and the cursor under it, as the reader's does.
void WriteHandlerLine()
{
    const char line[] = "handler ran";
    for (int i = 0; line[i]; ++i)
        VideoMemory[i * 2] = uint8_t(line[i]);
    BiosCursorColumn = 0;
    BiosCursorRow = 1;
}

void StartAndWaitForAKey()
{
    HostStart();
    HostLeave(RunProgram([] {
        InstallTerminationHandler(WriteHandlerLine);
        ReadKeyByte();
    }));
}

void WithoutDisplay()
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
}

TEST(WindowDisplay, NoDisplayIsAnErrorUnlessTheOffscreenDriverIsAskedFor)
{
    struct Case {
        const char* Name;
        void (*Run)();
        int ExitCode;
    };
    const Case cases[] = {
        {"no display named",
         [] {
             WithoutDisplay();
             HostStart();
         },
         1},
        {"a display that does not answer",
         [] {
             WithoutDisplay();
             setenv("DISPLAY", ":473", 1);
             HostStart();
         },
         1},
        {"the offscreen driver by name",
         [] {
             WithoutDisplay();
             setenv("SDL_VIDEODRIVER", "offscreen", 1);
             setenv("SDL_RENDER_DRIVER", "software", 1);
             HostStart();
             _exit(0);
         },
         0},
    };
    for (const Case& c : cases) {
        Ended ended = RunChild(c.Run, 20);
        EXPECT_EQ(ended.ExitCode, c.ExitCode) << c.Name << "\n" << ended.Output;
        const bool said = ended.Output.find("emag-window: cannot open a window: ") != std::string::npos;
        EXPECT_EQ(said, c.ExitCode == 1) << c.Name << "\n" << ended.Output;
    }
}

// An X server of its own; its display name, or "" when none could be started.
class OwnXServer {
public:
    OwnXServer()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        server = fork();
        if (server == 0) {
            close(ready[0]);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number = ReadUntilClosed(ready[0], std::chrono::steady_clock::now() + std::chrono::seconds(20));
        close(ready[0]);
        while (!number.empty() && number.back() == '\n')
            number.pop_back();
        if (!number.empty())
            name = ":" + number;
    }
    ~OwnXServer()
    {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    std::string name;

private:
    pid_t server = -1;
};

std::string DisplayName;

// Another client: waits for the program's window and destroys it.
void DestroyTheWindow(pid_t)
{
    // The program may make its window again while it starts: errors about a window that went
    // are expected here.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* display = XOpenDisplay(DisplayName.c_str());
    ASSERT_NE(display, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ::Window found = 0;
    while (found == 0 && std::chrono::steady_clock::now() < deadline) {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes{};
            if (XFetchName(display, children[i], &name) && name != nullptr) {
                if (std::strcmp(name, "emag") == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
                    attributes.map_state == IsViewable)
                    found = children[i];
                XFree(name);
            }
        }
        if (children != nullptr)
            XFree(children);
        if (found == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(found, 0u) << "no window called emag appeared";
    // Shown for a moment first, as a user would see it before it is taken away.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XDestroyWindow(display, found);
    XSync(display, False);
    XCloseDisplay(display);
}

TEST(WindowDisplay, WindowDestroyedByAnotherClientEndsAsAClose)
{
    OwnXServer server;
    if (server.name.empty())
        GTEST_SKIP() << "Xvfb could not be started";
    DisplayName = server.name;
    Ended ended = RunChild(
        [] {
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            setenv("DISPLAY", DisplayName.c_str(), 1);
            StartAndWaitForAKey();
        },
        30, nullptr, DestroyTheWindow);
    EXPECT_EQ(ended.ExitCode, 255) << ended.Output;
    EXPECT_NE(ended.Output.find("handler ran\n"), std::string::npos) << ended.Output;
    EXPECT_EQ(ended.Output.find("BadWindow"), std::string::npos) << ended.Output;
}

// The scrolling tests' page: a title row, rows 1..23 showing lines of a long article from a
// given line on, and a status row. Every line differs from the others in its characters and
// colours, so a row moved to the wrong place shows.
constexpr int ArticleLines = 200;
constexpr int ArticleRows = 23;

void ShowArticleFrom(int top)
{
    for (int column = 0; column < PageColumns; ++column) {
        VideoMemory[column * 2] = uint8_t('A' + column % 26);
        VideoMemory[column * 2 + 1] = 0x1F;
        VideoMemory[24 * RowBytes + column * 2] = uint8_t('0' + (top + column) % 10);
        VideoMemory[24 * RowBytes + column * 2 + 1] = 0x70;
    }
    for (int row = 1; row <= ArticleRows; ++row) {
        const int line = top + row - 1;
        for (int column = 0; column < PageColumns; ++column) {
            VideoMemory[row * RowBytes + column * 2] = uint8_t(0x21 + (line * 7 + column * 3) % 0xDE);
            VideoMemory[row * RowBytes + column * 2 + 1] = uint8_t((line % 7) << 4 | (1 + (line + column / 8) % 15));
        }
    }
}

// Compares the window's pixels with the whole page drawn afresh; writes the first difference and
// returns false when they differ. Only lines [0, lines) of the page are compared.
bool WindowShowsThePage(const char* when, int lines = ScreenHeight)
{
    std::vector<Rgb> shown;
    int width = 0;
    int height = 0;
    if (!window::ReadWindowPixels(shown, width, height) || width != ScreenWidth || height != ScreenHeight) {
        std::printf("%s: the window's pixels could not be read at 720x400 (%dx%d)\n", when, width, height);
        return false;
    }
    Rgb colours[16];
    ResolveTextColours(Dac, TextColourDacIndex, colours);
    static std::vector<Rgb> page(size_t(ScreenWidth) * ScreenHeight);
    RenderRows(page.data(), VideoMemory, PageRows, colours, BlinkVisible(window::ShownFrame()));
    for (int y = 0; y < lines; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (shown[size_t(y) * ScreenWidth + x] != page[size_t(y) * ScreenWidth + x]) {
                std::printf("%s: pixel %d,%d (row %d) shows %06X, the page %06X\n", when, x, y, y / GlyphHeight,
                            shown[size_t(y) * ScreenWidth + x], page[size_t(y) * ScreenWidth + x]);
                return false;
            }
    return true;
}

// Starts the window host on the test's X server, the page shown 1:1 by the software renderer,
// no cursor (a drawn cursor keeps rows from moving), and shows the article from its top.
void StartOnTheDisplay()
{
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("DISPLAY", DisplayName.c_str(), 1);
    setenv("EMAG_RENDERER", "software", 1);
    HostStart();
    HideCursor();
    ShowArticleFrom(0);
    HostWaitFrame();
}

TEST(WindowDisplay, ScrolledArticleShowsWhatTheWholePageDrawnAfreshShows)
{
    OwnXServer server;
    if (server.name.empty())
        GTEST_SKIP() << "Xvfb could not be started";
    DisplayName = server.name;
    Ended ended = RunChild(
        [] {
            StartOnTheDisplay();
            int top = 0;
            // Held down a line a frame, then pages, back up, and single lines both ways; between
            // scrolls, a cell at each end of two neighbouring moved rows changes, so that one
            // rectangle hands over both rows whole.
            std::vector<int> steps;
            for (int i = 0; i < 60; ++i)
                steps.push_back(1);
            for (int shift : {23, 23, 5, -23, -2, -1, 3, -40, 2, 1, 1, -1, -1})
                steps.push_back(shift);
            for (int i = 0; i < 40; ++i)
                steps.push_back(-1);
            for (size_t i = 0; i < steps.size(); ++i) {
                top = std::clamp(top + steps[i], 0, ArticleLines - ArticleRows);
                ShowArticleFrom(top);
                HostWaitFrame();
                if (!WindowShowsThePage(("step " + std::to_string(i)).c_str()))
                    _exit(1);
                if (i % 10 == 5) {
                    VideoMemory[10 * RowBytes] = 0xDB;
                    VideoMemory[11 * RowBytes + 79 * 2] = 0xB1;
                    HostWaitFrame();
                    if (!WindowShowsThePage(("a change after step " + std::to_string(i)).c_str()))
                        _exit(1);
                }
            }
            _exit(0);
        },
        60);
    EXPECT_EQ(ended.ExitCode, 0) << ended.Output;
}

// Another client's window covers the bottom of the reader's: rows scrolled up from under it could
// not be copied on the screen, and the window must show them drawn instead.
TEST(WindowDisplay, RowsScrolledFromUnderACoveringWindowAreDrawn)
{
    OwnXServer server;
    if (server.name.empty())
        GTEST_SKIP() << "Xvfb could not be started";
    DisplayName = server.name;
    Ended ended = RunChild(
        [] {
            StartOnTheDisplay();
            int top = 0;
            Display* other = XOpenDisplay(DisplayName.c_str());
            if (other == nullptr)
                _exit(2);
            int x = 0;
            int y = 0;
            ::Window child = 0;
            ::Window reader = 0;
            char* name = nullptr;
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &count);
            for (unsigned i = 0; i < count && reader == 0; ++i)
                if (XFetchName(other, children[i], &name) && name != nullptr) {
                    if (std::strcmp(name, "emag") == 0)
                        reader = children[i];
                    XFree(name);
                }
            XFree(children);
            if (reader == 0 || !XTranslateCoordinates(other, reader, root, 0, 0, &x, &y, &child))
                _exit(3);
            // The cover: the page's last 8 rows, from the window's left edge to past its right one.
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            attributes.background_pixel = BlackPixel(other, DefaultScreen(other));
            const ::Window cover = XCreateWindow(other, root, x, y + 17 * GlyphHeight, ScreenWidth + 20,
                                                 8 * GlyphHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                                                 CWOverrideRedirect | CWBackPixel, &attributes);
            XMapRaised(other, cover);
            XSync(other, False);
            // Each frame shows the rows as they are, not one later: a reader waiting for a key
            // draws no more frames.
            for (int step = 0; step < 12; ++step) {
                top += 1 + step % 3;
                ShowArticleFrom(top);
                HostWaitFrame();
                if (!WindowShowsThePage(("step " + std::to_string(step)).c_str(), 17 * GlyphHeight))
                    _exit(1);
            }
            _exit(0);
        },
        60);
    EXPECT_EQ(ended.ExitCode, 0) << ended.Output;
}

}  // namespace

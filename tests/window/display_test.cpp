// The window host against real displays: none at all, and an X server (Xvfb) on which another
// client destroys the window. Each run is a child process of its own that runs the host as the
// program does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "console/console.h"
#include "platform/host.h"
#include "platform/pc.h"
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

}  // namespace

// The terminal host for real, on a pseudo-terminal: CPU time while a menu waits for a key and
// while a key is held in the viewer, the measured length of a fade, and the bytes the terminal
// receives. The parent plays the terminal: it answers the host's queries (as a palette-capable
// terminal with "palette", as one without otherwise) and types the keys.
//
// Run by hand: terminal_pty_bench [palette|plain] [seconds per phase]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "runtime/runtime.h"
#include "viewer/viewer.h"

namespace {

constexpr int ImageRows = 196;
// The write end of the report pipe. It stays -1 in the parent and is set only in the child after
// fork.
int Report = -1;
// How long the parent waits before typing a key in the idle phase, and how long it holds the
// arrows in the scroll phase. A second argument replaces it.
int PhaseSeconds = 10;

// User plus system time of the calling process. In the child, this covers the host and the driver
// together.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double WallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Each line goes to the parent. "idle" and "scroll" start a phase there, and any other line is
// printed without its first seven characters.
void Say(const char* line) { dprintf(Report, "%s\n", line); }

// The program side, in the child, on the pseudo-terminal.
void Driver()
{
    static uint8_t image[ImageRows * RowBytes];
    uint32_t seed = 1;
    for (int i = 0; i < ImageRows * RowBytes; i += 2) {
        seed = seed * 1664525u + 1013904223u;
        // Art-like: runs of shaded blocks in a few colours.
        image[i] = uint8_t(0xB0 + (seed >> 24) % 4);
        // The foreground changes every 7 cells and the background every 23. For example, cell 30
        // gets 30/7 = 4 and 30/23 = 1, so the attribute is 0x14.
        image[i + 1] = uint8_t(((i / 2) / 7 % 16) | ((i / 2) / 23 % 8) << 4);
    }
    SavePalette();
    HideCursor();

    double cpu = CpuSeconds();
    double wall = WallSeconds();
    // Said before the read, so the parent's idle clock starts only once the child is about to
    // wait. The parent ends the wait by typing "x".
    Say("idle");
    ReadKeyByte();
    double idleCpu = CpuSeconds() - cpu;
    double idleWall = WallSeconds() - wall;

    ClearScreen();
    PutImage(image, PageBytes);
    double fadeOutStart = WallSeconds();
    FadeOut();
    double fadeOut = WallSeconds() - fadeOutStart;
    double fadeInStart = WallSeconds();
    FadeIn();
    double fadeIn = WallSeconds() - fadeInStart;

    cpu = CpuSeconds();
    wall = WallSeconds();
    Say("scroll");
    // Returns once the parent sends Enter at the end of the scroll phase.
    ScrollView(image, 1, 25, ImageRows, false);
    double scrollCpu = CpuSeconds() - cpu;
    double scrollWall = WallSeconds() - wall;

    dprintf(Report, "result idle: %.3f CPU s in %.1f s = %.3f CPU s per minute\n", idleCpu, idleWall,
            idleCpu * 60 / idleWall);
    dprintf(Report, "result scrolling held: %.3f CPU s in %.1f s = %.3f CPU s per minute\n", scrollCpu, scrollWall,
            scrollCpu * 60 / scrollWall);
    // 64 frames at 70.086 Hz take 64 / 70.086 = 0.913 s, the length each fade is compared with.
    dprintf(Report, "result fade out: %.3f s, fade in: %.3f s (64 frames at 70.086 Hz: 0.913 s)\n", fadeOut, fadeIn);
}

void RunChild(int slave)
{
    // A new session makes the slave its controlling terminal. Standard input and output then point
    // at the pseudo-terminal while the report pipe stays separate.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(slave);
    HostStart();
    HostLeave(RunProgram(Driver));
}

// The write's result is discarded.
void WriteString(int fd, const std::string& bytes) { (void)!write(fd, bytes.data(), bytes.size()); }

}  // namespace

int main(int argc, char** argv)
{
    // Any first argument other than "palette" plays a terminal that leaves palette queries
    // unanswered.
    bool palette = argc > 1 && std::strcmp(argv[1], "palette") == 0;
    if (argc > 2)
        PhaseSeconds = std::atoi(argv[2]);
    int reportPipe[2];
    if (pipe(reportPipe) != 0)
        return 1;
    int master = -1;
    int slave = -1;
    // 25 rows by 80 columns, the size of the PC text page.
    winsize size{25, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        return 1;
    }
    pid_t child = fork();
    if (child == 0) {
        close(master);
        close(reportPipe[0]);
        Report = reportPipe[1];
        RunChild(slave);
    }
    close(slave);
    close(reportPipe[1]);

    std::string seen;
    std::string lines;
    long totalBytes = 0;
    long scrollBytes = 0;
    double scrollStart = 0;
    double idleStart = 0;
    bool idling = false;
    bool scrolling = false;
    bool reportOpen = true;
    int status = 0;
    for (;;) {
        pollfd watched[2] = {{master, POLLIN, 0}, {reportPipe[0], POLLIN, 0}};
        // The 10 ms timeout lets the phase timers below run even when nothing arrives. The report
        // pipe leaves the set once it has closed.
        poll(watched, reportOpen ? 2 : 1, 10);
        char buffer[65536];
        if (watched[0].revents & POLLIN) {
            ssize_t count = read(master, buffer, sizeof buffer);
            if (count > 0) {
                totalBytes += count;
                if (scrolling)
                    scrollBytes += count;
                seen.append(buffer, size_t(count));
                // Answer the queries as the chosen kind of terminal.
                size_t at;
                while ((at = seen.find("\x1b]4;")) != std::string::npos &&
                       seen.find("?\x1b\\", at) != std::string::npos) {
                    size_t end = seen.find("?\x1b\\", at);
                    std::string slot = seen.substr(at + 4, end - at - 5);
                    if (palette)
                        WriteString(master, "\x1b]4;" + slot + ";rgb:1010/2020/3030\x1b\\");
                    seen.erase(0, end + 3);
                }
                // A device-attributes request is answered as a VT220-class terminal. Everything
                // seen so far is then dropped.
                if ((at = seen.find("\x1b[c")) != std::string::npos) {
                    WriteString(master, "\x1b[?62;22c");
                    seen.clear();
                }
                // Keeping the last 64 bytes lets a query split across two reads still match.
                if (seen.size() > 4096)
                    seen.erase(0, seen.size() - 64);
            } else if (count <= 0 && !(watched[1].revents & POLLIN) && !reportOpen) {
                break;
            }
        }
        // POLLHUP is included so that a closed pipe gets read, returns 0 and marks the report as
        // closed.
        if (reportOpen && (watched[1].revents & (POLLIN | POLLHUP))) {
            ssize_t count = read(reportPipe[0], buffer, sizeof buffer);
            if (count <= 0) {
                reportOpen = false;
            } else {
                lines.append(buffer, size_t(count));
                size_t newline;
                while ((newline = lines.find('\n')) != std::string::npos) {
                    std::string line = lines.substr(0, newline);
                    lines.erase(0, newline + 1);
                    if (line == "idle") {
                        idling = true;
                        idleStart = WallSeconds();
                    } else if (line == "scroll") {
                        scrolling = true;
                        scrollStart = WallSeconds();
                    } else {
                        // Skips the "result " prefix of the child's result lines.
                        std::printf("%s\n", line.c_str() + 7);
                    }
                }
            }
        }
        double now = WallSeconds();
        if (idling && now - idleStart >= PhaseSeconds) {
            idling = false;
            // Any byte ends the child's idle key wait.
            WriteString(master, "x");
        }
        if (scrolling) {
            // A held key as a terminal without release reports sends it: repeats every 33 ms,
            // Down for 2 s and Up for 2 s in turn (the image never reaches its end), then Enter.
            static double lastRepeat = 0;
            double elapsed = now - scrollStart;
            if (elapsed >= PhaseSeconds) {
                scrolling = false;
                WriteString(master, "\r");
                // Bytes per frame are the bytes divided by elapsed × 70.086. For example, 700,860
                // bytes over 10 s gives 1000.
                std::printf("scrolling held: %ld bytes received in %.1f s, %.0f bytes per frame\n", scrollBytes,
                            elapsed, double(scrollBytes) / (elapsed * 70.086));
            } else if (now - lastRepeat >= 0.033) {
                lastRepeat = now;
                // Down arrows are sent in elapsed seconds 0–2, up arrows in 2–4, and so on.
                WriteString(master, int(elapsed / 2.0) % 2 == 0 ? "\x1b[B" : "\x1b[A");
            }
        }
        // Checked without blocking on every pass, so the loop ends as soon as the child has
        // exited.
        if (waitpid(child, &status, WNOHANG) == child)
            break;
    }
    const char* colourTerm = std::getenv("COLORTERM");
    std::printf("terminal: %s, COLORTERM=%s; %ld bytes received in all; exit code %d\n",
                palette ? "answers palette queries" : "no palette answers", colourTerm ? colourTerm : "(unset)",
                totalBytes, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}

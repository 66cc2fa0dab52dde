// The terminal host for real, on a pseudo-terminal whose other end this test plays: the queries
// and their answers, the keyboard protocol pushed and popped, the palette saved and written back,
// held keys with release reports, and the end by a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "runtime/runtime.h"
#include "viewer/viewer.h"

namespace {

int ReportFd = -1;

// The terminal the test plays.
struct PlayedTerminal {
    bool AnswersPalette;    // every slot but 15
    bool AnswersKeyboard;   // the kitty keyboard protocol
    struct Input {
        int AfterMs;  // after the device-attributes answer
        std::string Bytes;
    };
    std::vector<Input> Keys;
    int TerminateAfterMs;   // SIGTERM to the program; -1 for none
};

struct Session {
    std::string Output;  // everything the host wrote to the terminal
    std::string Report;  // what the program body reported
    int ExitCode;
};

std::string SlotColour(int slot)
{
    char text[40];
    std::snprintf(text, sizeof text, "rgb:%04x/%04x/%04x", 0x1000 + slot, 0x2000 + slot, 0x3000 + slot);
    return text;
}

void Write(int fd, const std::string& bytes) { ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

Session RunOnPty(void (*body)(), const PlayedTerminal& terminal)
{
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    int master = -1;
    int slave = -1;
    winsize size{25, 80, 0, 0};
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    pid_t child = fork();
    if (child == 0) {
        close(master);
        close(report[0]);
        ReportFd = report[1];
        // The colours come from the answers alone.
        unsetenv("COLORTERM");
        setenv("TERM", "xterm-256color", 1);
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
        HostStart();
        HostLeave(RunProgram(body));
    }
    close(slave);
    close(report[1]);

    using Clock = std::chrono::steady_clock;
    Session session{};
    Clock::time_point answered{};
    bool hasAnswered = false;
    size_t nextKey = 0;
    bool terminated = false;
    size_t scanned = 0;
    int status = 0;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    for (;;) {
        pollfd watched[2] = {{master, POLLIN, 0}, {report[0], POLLIN, 0}};
        poll(watched, 2, 5);
        char buffer[65536];
        if (watched[0].revents & POLLIN) {
            ssize_t count = read(master, buffer, sizeof buffer);
            if (count > 0)
                session.Output.append(buffer, size_t(count));
        }
        if (watched[1].revents & POLLIN) {
            ssize_t count = read(report[0], buffer, sizeof buffer);
            if (count > 0)
                session.Report.append(buffer, size_t(count));
        }
        // Answer the queries once they have all arrived; device attributes come last.
        if (!hasAnswered && session.Output.find("\x1b[c", scanned) != std::string::npos) {
            std::string answers;
            for (int slot = 0; slot < 15 && terminal.AnswersPalette; ++slot)
                answers += "\x1b]4;" + std::to_string(slot) + ";" + SlotColour(slot) + "\x1b\\";
            if (terminal.AnswersKeyboard)
                answers += "\x1b[?0u\x1b[?2026;2$y";
            answers += "\x1b[?62;22c";
            Write(master, answers);
            hasAnswered = true;
            answered = Clock::now();
        }
        auto since = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - answered).count(); };
        if (hasAnswered && nextKey < terminal.Keys.size() && since() >= terminal.Keys[nextKey].AfterMs)
            Write(master, terminal.Keys[nextKey++].Bytes);
        if (hasAnswered && !terminated && terminal.TerminateAfterMs >= 0 && since() >= terminal.TerminateAfterMs) {
            kill(child, SIGTERM);
            terminated = true;
        }
        if (waitpid(child, &status, WNOHANG) == child)
            break;
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the program did not end";
            break;
        }
    }
    pollfd rest{master, POLLIN, 0};
    while (poll(&rest, 1, 50) > 0 && (rest.revents & POLLIN)) {
        char buffer[65536];
        ssize_t count = read(master, buffer, sizeof buffer);
        if (count <= 0)
            break;
        session.Output.append(buffer, size_t(count));
    }
    close(master);
    close(report[0]);
    session.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return session;
}

// Reads a key, then reports the port every frame until the key is released.
void HeldKeyBody()
{
    uint8_t first = ReadKeyByte();
    uint8_t second = ReadKeyByte();
    dprintf(ReportFd, "key %d %d\n", first, second);
    int held = 0;
    for (int frame = 0; frame < 200 && LastScanCode() != 0xD0; ++frame) {
        held += LastScanCode() == 0x50 ? 1 : 0;
        WaitRetrace();
    }
    dprintf(ReportFd, "held %d frames, then %02x\n", held, LastScanCode());
}

// An article of 100 numbered rows open in the viewer with no key held; reports the sleeps the
// process took (voluntary context switches) while it was open, and the first row it left.
void OpenArticleBody()
{
    static uint8_t article[100 * RowBytes];
    for (int row = 0; row < 100; ++row) {
        for (int column = 0; column < PageColumns; ++column) {
            article[row * RowBytes + column * 2] = ' ';
            article[row * RowBytes + column * 2 + 1] = 0x07;
        }
        char number[8];
        const int length = std::snprintf(number, sizeof number, "row %d", row + 1);
        for (int i = 0; i < length; ++i)
            article[row * RowBytes + i * 2] = uint8_t(number[i]);
    }
    HideCursor();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    ScrollView(article, 1, 25, 100, false);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::string first;
    for (int column = 0; column < 6; ++column)
        first += char(VideoMemory[column * 2]);
    dprintf(ReportFd, "sleeps %ld, first row '%s'\n", after.ru_nvcsw - before.ru_nvcsw, first.c_str());
}

void WaitForeverBody()
{
    for (;;)
        ReadKeyByte();
}

size_t Find(const std::string& text, const std::string& part) { return text.find(part); }

TEST(TerminalHostOnAPty, KittyAndPaletteTerminalIsTakenOverAndGivenBackExactly)
{
    PlayedTerminal terminal{true, true, {{300, "\x1b[B"}, {650, "\x1b[1;1:3B"}}, -1};
    Session session = RunOnPty(HeldKeyBody, terminal);
    EXPECT_EQ(session.ExitCode, 0);

    // The key: a press stands in the port until its release is reported.
    EXPECT_NE(Find(session.Report, "key 0 80\n"), std::string::npos) << session.Report;
    int held = -1;
    unsigned after = 0;
    ASSERT_EQ(std::sscanf(session.Report.substr(Find(session.Report, "held")).c_str(), "held %d frames, then %x", &held,
                          &after), 2)
        << session.Report;
    EXPECT_EQ(after, 0xD0u);
    // Held for 0.35 s: about 25 frames at 70 Hz, with room for a busy machine.
    EXPECT_GE(held, 5);
    EXPECT_LE(held, 60);

    // Taken over: keyboard protocol pushed, frames synchronized, cells in the palette's colours.
    const std::string& out = session.Output;
    size_t push = Find(out, "\x1b[>11u");
    size_t firstSlot = Find(out, "\x1b]4;0;rgb:00/00/00\x1b\\");
    size_t synchronized = Find(out, "\x1b[?2026h");
    ASSERT_NE(push, std::string::npos);
    ASSERT_NE(firstSlot, std::string::npos);
    ASSERT_NE(synchronized, std::string::npos);
    // Given back: keyboard protocol popped, the reported colours written back and the one slot
    // that got no answer reset, alternate screen left, all after the last frame.
    size_t pop = Find(out, "\x1b[<u");
    ASSERT_NE(pop, std::string::npos);
    EXPECT_GT(pop, out.rfind("\x1b[?2026h"));
    for (int slot = 0; slot < 15; ++slot)
        EXPECT_NE(out.find("\x1b]4;" + std::to_string(slot) + ";" + SlotColour(slot) + "\x1b\\", pop), std::string::npos)
            << "slot " << slot;
    EXPECT_NE(out.find("\x1b]104;15\x1b\\", pop), std::string::npos);
    EXPECT_EQ(out.find("\x1b]104;", 0), out.find("\x1b]104;15"));
    EXPECT_NE(out.find("\x1b[?1049l", pop), std::string::npos);
}

TEST(TerminalHostOnAPty, TerminalThatAnswersNothingGetsNoPaletteChangesAndLegacyKeys)
{
    PlayedTerminal terminal{false, false, {{200, "\x1b[B"}}, -1};
    Session session = RunOnPty(HeldKeyBody, terminal);
    EXPECT_EQ(session.ExitCode, 0);
    EXPECT_EQ(Find(session.Output, "\x1b]4;0;rgb"), std::string::npos);
    EXPECT_EQ(Find(session.Output, "\x1b]104"), std::string::npos);
    EXPECT_EQ(Find(session.Output, "\x1b[>"), std::string::npos);
    EXPECT_EQ(Find(session.Output, "\x1b[?2026h"), std::string::npos);
    EXPECT_NE(Find(session.Output, "\x1b[48;5;16m"), std::string::npos) << "black from the 256 colours";
    // Without release reports a single press is a tap: one frame.
    EXPECT_NE(Find(session.Report, "held 1 frames, then d0"), std::string::npos) << session.Report;
}

TEST(TerminalHostOnAPty, TerminateSignalEndsWith255AndGivesTheTerminalBack)
{
    PlayedTerminal terminal{true, true, {}, 300};
    Session session = RunOnPty(WaitForeverBody, terminal);
    EXPECT_EQ(session.ExitCode, 255);
    size_t pop = Find(session.Output, "\x1b[<u");
    ASSERT_NE(pop, std::string::npos);
    EXPECT_NE(session.Output.find("\x1b]4;3;" + SlotColour(3), pop), std::string::npos);
    EXPECT_NE(session.Output.find("\x1b[?1049l", pop), std::string::npos);
    EXPECT_NE(session.Output.find("\x1b[?25h", pop), std::string::npos);
}

TEST(TerminalHostOnAPty, OpenArticleWithNoKeyHeldSleepsUntilTheNextKey)
{
    // 1.2 s open: polled every retrace that is 84 wakeups; a Down tap at 0.6 s, Enter at 1.2 s.
    PlayedTerminal terminal{false, false, {{600, "\x1b[B"}, {1200, "\r"}}, -1};
    Session session = RunOnPty(OpenArticleBody, terminal);
    EXPECT_EQ(session.ExitCode, 0);
    long sleeps = -1;
    char first[8] = {};
    ASSERT_EQ(std::sscanf(session.Report.c_str(), "sleeps %ld, first row '%7[^']'", &sleeps, first), 2)
        << session.Report;
    EXPECT_STREQ(first, "row 2 ") << "the Down key scrolled one row";
    // Woken by the two keys, a frame or two after each and the first frames of the page.
    EXPECT_LE(sleeps, 16);
}

}  // namespace

// The terminal host for real, on a pseudo-terminal whose other end this test plays: the queries
// and their answers, the keyboard protocol pushed and popped, the palette saved and written back,
// held keys with release reports, the end by a signal, a start in the background, and a terminal
// that stops reading.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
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
    int PaletteAnswers;    // slots 0.. answered
    bool FollowsSets;      // a slot set and queried again answers the new colour (konsole: the old)
    bool AnswersKeyboard;  // the kitty keyboard protocol
    struct Input {
        int AfterMs;  // after the device-attributes answer
        std::string Bytes;
    };
    std::vector<Input> Keys;
    int TerminateAfterMs;  // EndSignal to the program; -1 for none
    int EndSignal = SIGTERM;
    int SecondSignalAfterMs = -1;    // EndSignal again
    int StopReadingAfterMs = -1;     // the terminal stops taking output, as on XOFF (until the program has ended)
    bool StartInBackground = false;  // started as "emag &" in a shell, then brought back with "fg"
    const char* Term = "xterm-256color";
    const char* Colours = nullptr;  // EMAG_COLOURS
};

struct Session {
    std::string Output;  // everything the host wrote to the terminal
    std::string Report;  // what the program body reported
    int ExitCode;        // -1 when ended by a signal
    int KilledBy;        // the signal that ended it, or 0
    int64_t LeftMsAfterSecondSignal;
    bool ModesRestored;  // the terminal's modes as they were before the program started
};

std::string SlotColour(int slot)
{
    char text[40];
    std::snprintf(text, sizeof text, "rgb:%04x/%04x/%04x", 0x1000 + slot, 0x2000 + slot, 0x3000 + slot);
    return text;
}

void Write(int fd, const std::string& bytes)
{
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

// Plays the shell of "emag &" and then "fg": the program runs in a process group that is not the
// terminal's foreground one, so taking the terminal stops it (SIGTTOU); once it has stopped it is
// made the foreground job and continued. Returns in the program's process; the shell's process
// ends with the program's exit code.
void StartAsBackgroundJob()
{
    pid_t program = fork();
    if (program == 0) {
        setpgid(0, 0);
        return;
    }
    setpgid(program, program);
    int status = 0;
    waitpid(program, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(STDIN_FILENO, program);
        kill(-program, SIGCONT);
        waitpid(program, &status, 0);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

Session RunOnPty(void (*body)(), const PlayedTerminal& terminal)
{
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    int master = -1;
    int slave = -1;
    winsize size{25, 80, 0, 0};
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    termios modesBefore{};
    tcgetattr(slave, &modesBefore);
    pid_t child = fork();
    if (child == 0) {
        close(master);
        close(report[0]);
        ReportFd = report[1];
        // The colours come from the answers alone.
        unsetenv("COLORTERM");
        unsetenv("TMUX");
        unsetenv("STY");
        setenv("TERM", terminal.Term, 1);
        if (terminal.Colours != nullptr)
            setenv("EMAG_COLOURS", terminal.Colours, 1);
        else
            unsetenv("EMAG_COLOURS");
        dup2(report[1], STDERR_FILENO);
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
        if (terminal.StartInBackground)
            StartAsBackgroundJob();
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
    bool signalledAgain = false;
    int stopped = -1;
    Clock::time_point secondSignal{};
    size_t scanned = 0;
    size_t probeFrom = std::string::npos;  // where the read-back probe may start: after the answers
    std::string slotFive = SlotColour(5);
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
            for (int slot = 0; slot < terminal.PaletteAnswers; ++slot)
                answers += "\x1b]4;" + std::to_string(slot) + ";" + SlotColour(slot) + "\x1b\\";
            if (terminal.AnswersKeyboard)
                answers += "\x1b[?0u\x1b[?2026;2$y";
            answers += "\x1b[?62;22c";
            Write(master, answers);
            hasAnswered = true;
            answered = Clock::now();
            probeFrom = session.Output.size();
        }
        // The read-back probe: set slot 5, query it, set it back, in one write.
        if (probeFrom != std::string::npos) {
            size_t query = session.Output.find("\x1b]4;5;?\x1b\\", probeFrom);
            if (query != std::string::npos) {
                size_t set = session.Output.rfind("\x1b]4;5;rgb:", query);
                if (terminal.FollowsSets && set != std::string::npos && set >= probeFrom)
                    slotFive = session.Output.substr(set + 6, session.Output.find('\x1b', set + 1) - set - 6);
                Write(master, "\x1b]4;5;" + slotFive + "\x07");
                probeFrom = std::string::npos;
            }
        }
        auto since = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - answered).count();
        };
        if (hasAnswered && stopped < 0 && terminal.StopReadingAfterMs >= 0 && since() >= terminal.StopReadingAfterMs) {
            // The line discipline's own flow control, as a terminal sending XOFF: the program's
            // writes block until output is resumed.
            stopped = open(ptsname(master), O_RDWR | O_NOCTTY);
            EXPECT_EQ(tcflow(stopped, TCOOFF), 0);
        }
        if (hasAnswered && nextKey < terminal.Keys.size() && since() >= terminal.Keys[nextKey].AfterMs)
            Write(master, terminal.Keys[nextKey++].Bytes);
        if (hasAnswered && !terminated && terminal.TerminateAfterMs >= 0 && since() >= terminal.TerminateAfterMs) {
            kill(child, terminal.EndSignal);
            terminated = true;
        }
        if (hasAnswered && !signalledAgain && terminal.SecondSignalAfterMs >= 0 &&
            since() >= terminal.SecondSignalAfterMs) {
            kill(child, terminal.EndSignal);
            signalledAgain = true;
            secondSignal = Clock::now();
        }
        if (waitpid(child, &status, WNOHANG) == child) {
            session.LeftMsAfterSecondSignal =
                signalledAgain
                    ? std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - secondSignal).count()
                    : -1;
            break;
        }
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the program did not end";
            break;
        }
    }
    if (stopped >= 0) {
        tcflow(stopped, TCOON);
        close(stopped);
    }
    // What the program wrote between the last look and its end: the report pipe is read to its
    // end, as the program's last lines often come just before it exits.
    auto readRest = [](int fd, std::string& into) {
        pollfd rest{fd, POLLIN, 0};
        while (poll(&rest, 1, 50) > 0 && (rest.revents & POLLIN)) {
            char buffer[65536];
            ssize_t count = read(fd, buffer, sizeof buffer);
            if (count <= 0)
                break;
            into.append(buffer, size_t(count));
        }
    };
    readRest(master, session.Output);
    readRest(report[0], session.Report);
    termios modesAfter{};
    tcgetattr(master, &modesAfter);
    session.ModesRestored = modesAfter.c_lflag == modesBefore.c_lflag && modesAfter.c_iflag == modesBefore.c_iflag &&
                            modesAfter.c_oflag == modesBefore.c_oflag;
    close(master);
    close(report[0]);
    session.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    session.KilledBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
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

// Reads one key and reports it.
void OneKeyBody() { dprintf(ReportFd, "key %d\n", ReadKeyByte()); }

// A new page every frame: the terminal has a lot to take, all the time.
void BusyPageBody()
{
    for (int frame = 0;; ++frame) {
        for (int cell = 0; cell < PageColumns * PageRows; ++cell) {
            VideoMemory[cell * 2] = uint8_t('A' + (cell + frame) % 26);
            VideoMemory[cell * 2 + 1] = uint8_t((cell + frame) & 0x7F);
        }
        WaitRetrace();
    }
}

size_t Find(const std::string& text, const std::string& part) { return text.find(part); }

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(TerminalHostOnAPty, KittyAndPaletteTerminalIsTakenOverAndGivenBackExactly)
{
    PlayedTerminal terminal{16, true, true, {{300, "\x1b[B"}, {650, "\x1b[1;1:3B"}}, -1};
    Session session = RunOnPty(HeldKeyBody, terminal);
    EXPECT_EQ(session.ExitCode, 0);

    // The key: a press stands in the port until its release is reported.
    EXPECT_NE(Find(session.Report, "key 0 80\n"), std::string::npos) << session.Report;
    int held = -1;
    unsigned after = 0;
    ASSERT_EQ(std::sscanf(session.Report.substr(Find(session.Report, "held")).c_str(), "held %d frames, then %x", &held,
                          &after),
              2)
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
    // The probe put slot 5 back before anything else was drawn.
    size_t probe = Find(out, "\x1b]4;5;?\x1b\\\x1b]4;5;" + SlotColour(5));
    EXPECT_LT(probe, push);
    // Given back: keyboard protocol popped, the reported colours written back, alternate screen
    // left, all after the last frame; no slot is reset to a default the terminal may not have,
    // and mode 2026 is ended exactly as often as it was begun.
    size_t pop = Find(out, "\x1b[<u");
    ASSERT_NE(pop, std::string::npos);
    EXPECT_GT(pop, out.rfind("\x1b[?2026h"));
    for (int slot = 0; slot < 16; ++slot)
        EXPECT_NE(out.find("\x1b]4;" + std::to_string(slot) + ";" + SlotColour(slot) + "\x1b\\", pop),
                  std::string::npos)
            << "slot " << slot;
    EXPECT_EQ(Find(out, "\x1b]104;"), std::string::npos);
    EXPECT_EQ(Count(out, "\x1b[?2026h"), Count(out, "\x1b[?2026l"));
    EXPECT_NE(out.find("\x1b[?1049l", pop), std::string::npos);
}

TEST(TerminalHostOnAPty, TerminalThatKeepsItsColoursGetsCellColoursAndItsPaletteUntouched)
{
    PlayedTerminal terminal{16, false, false, {{200, "\x1b[B"}}, -1};
    Session session = RunOnPty(HeldKeyBody, terminal);
    EXPECT_EQ(session.ExitCode, 0);
    const std::string& out = session.Output;
    EXPECT_NE(Find(out, "\x1b[48;5;16m"), std::string::npos) << "black from the 256 colours";
    // The probe's set and its undo are the only palette changes.
    EXPECT_EQ(Count(out, "\x1b]4;5;rgb:"), 2);
    EXPECT_EQ(Count(out, ";rgb:"), 2);
    EXPECT_EQ(Find(out, "\x1b]104"), std::string::npos);
    EXPECT_EQ(Find(out, "\x1b[?2026l"), std::string::npos) << "mode 2026 was never set";
}

TEST(TerminalHostOnAPty, TerminalThatAnswersNothingGetsNoPaletteChangesAndLegacyKeys)
{
    PlayedTerminal terminal{0, false, false, {{200, "\x1b[B"}}, -1};
    Session session = RunOnPty(HeldKeyBody, terminal);
    EXPECT_EQ(session.ExitCode, 0);
    EXPECT_EQ(Find(session.Output, "\x1b]4;0;rgb"), std::string::npos);
    EXPECT_EQ(Find(session.Output, "\x1b]4;5;rgb"), std::string::npos) << "no probe without answers";
    EXPECT_EQ(Find(session.Output, "\x1b]104"), std::string::npos);
    EXPECT_EQ(Find(session.Output, "\x1b[>1"), std::string::npos);
    EXPECT_EQ(Find(session.Output, "\x1b[?2026h"), std::string::npos);
    EXPECT_NE(Find(session.Output, "\x1b[48;5;16m"), std::string::npos) << "black from the 256 colours";
    // Without release reports a single press is a tap: one frame.
    EXPECT_NE(Find(session.Report, "held 1 frames, then d0"), std::string::npos) << session.Report;
}

// After the keyboard protocol is popped, the restore puts back the terminal's own colour of slot 3,
// leaves the alternate screen and shows the cursor.
void ExpectTerminalGivenBack(const Session& session)
{
    size_t pop = Find(session.Output, "\x1b[<u");
    ASSERT_NE(pop, std::string::npos);
    EXPECT_NE(session.Output.find("\x1b]4;3;" + SlotColour(3), pop), std::string::npos);
    EXPECT_NE(session.Output.find("\x1b[?1049l", pop), std::string::npos);
    EXPECT_NE(session.Output.find("\x1b[?25h", pop), std::string::npos);
}

TEST(TerminalHostOnAPty, TerminateSignalEndsWith255AndGivesTheTerminalBack)
{
    PlayedTerminal terminal{16, true, true, {}, 300};
    Session session = RunOnPty(WaitForeverBody, terminal);
    EXPECT_EQ(session.ExitCode, 255);
    ExpectTerminalGivenBack(session);
}

// Started in the background: stopped on taking the terminal, then it starts normally once brought to
// the foreground: raw mode (the key arrives without a line end, the answers are not echoed).
TEST(TerminalHostOnAPty, StartedInTheBackgroundRunsOnceInTheForeground)
{
    PlayedTerminal terminal{16, true, true, {{200, "a"}}, -1};
    terminal.StartInBackground = true;
    Session session = RunOnPty(OneKeyBody, terminal);
    EXPECT_EQ(session.ExitCode, 0);
    EXPECT_EQ(session.Report, "key 97\n");
    EXPECT_EQ(Find(session.Output, "62;22c"), std::string::npos) << "the terminal's answer was echoed";
    EXPECT_NE(Find(session.Output, "\x1b[?1049h"), std::string::npos);
    EXPECT_TRUE(session.ModesRestored);
}

// Every signal whose default would end the process gives the terminal back: the ones that ask for
// an end end as SIGTERM does, through the program's end with 255; the ones that report a fault
// restore and die by the signal.
TEST(TerminalHostOnAPty, EverySignalThatEndsTheProgramGivesTheTerminalBack)
{
    struct Case {
        int Signal;
        bool Fault;
    };
    const Case cases[] = {{SIGQUIT, false},  {SIGUSR1, false},  {SIGUSR2, false}, {SIGALRM, false}, {SIGVTALRM, false},
                          {SIGPROF, false},  {SIGXCPU, false},  {SIGXFSZ, false}, {SIGPOLL, false}, {SIGPWR, false},
                          {SIGRTMIN, false}, {SIGRTMAX, false}, {SIGTRAP, true},  {SIGSYS, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.Signal));
        PlayedTerminal terminal{16, true, true, {}, 150};
        terminal.EndSignal = c.Signal;
        Session session = RunOnPty(WaitForeverBody, terminal);
        if (c.Fault) {
            EXPECT_EQ(session.KilledBy, c.Signal);
        } else {
            EXPECT_EQ(session.ExitCode, 255);
        }
        ExpectTerminalGivenBack(session);
        EXPECT_TRUE(session.ModesRestored);
    }
}

// A terminal that stops reading (a hung link): the program is blocked writing frames; the first
// SIGTERM cannot get through, the second leaves at once with 255 and the modes set back.
TEST(TerminalHostOnAPty, SecondSignalLeavesAtOnceWhenTheTerminalStopsReading)
{
    PlayedTerminal terminal{16, true, true, {}, 1000};
    terminal.StopReadingAfterMs = 200;
    terminal.SecondSignalAfterMs = 1300;
    Session session = RunOnPty(BusyPageBody, terminal);
    EXPECT_EQ(session.ExitCode, 255);
    EXPECT_GE(session.LeftMsAfterSecondSignal, 0);
    EXPECT_LT(session.LeftMsAfterSecondSignal, 1000);
    EXPECT_TRUE(session.ModesRestored);
}

TEST(TerminalHostOnAPty, ChosenSixteenColoursOverAPaletteTerminal)
{
    PlayedTerminal terminal{16, true, false, {{200, "\x1b[B"}}, -1};
    terminal.Colours = "16";
    Session session = RunOnPty(HeldKeyBody, terminal);
    EXPECT_EQ(session.ExitCode, 0);
    EXPECT_EQ(Find(session.Output, ";rgb:"), std::string::npos) << "no probe and no palette changes";
    EXPECT_EQ(Find(session.Output, "\x1b[48;5;"), std::string::npos);
    EXPECT_EQ(Find(session.Output, "\x1b[48;2;"), std::string::npos);
    EXPECT_NE(Find(session.Output, "\x1b[40m"), std::string::npos) << "black as ANSI colour 0";
}

// Refused before anything reaches the terminal: a clear message, exit 1, the terminal untouched.
TEST(TerminalHostOnAPty, RefusalsLeaveTheTerminalUntouched)
{
    struct Refusal {
        const char* Term;
        const char* Colours;
        const char* Message;
    };
    for (const Refusal& refusal :
         {Refusal{"dumb", nullptr, "emag: this terminal cannot show the page"},
          Refusal{"xterm", "truecolour", "emag: EMAG_COLOURS=truecolour is not a colour mode"}}) {
        PlayedTerminal terminal{16, true, false, {}, -1};
        terminal.Term = refusal.Term;
        terminal.Colours = refusal.Colours;
        Session session = RunOnPty(WaitForeverBody, terminal);
        EXPECT_EQ(session.ExitCode, 1) << refusal.Term;
        EXPECT_EQ(session.Output, "") << refusal.Term;
        EXPECT_NE(Find(session.Report, refusal.Message), std::string::npos) << session.Report;
    }
}

TEST(TerminalHostOnAPty, OpenArticleWithNoKeyHeldSleepsUntilTheNextKey)
{
    // 1.2 s open: polled every retrace that is 84 wakeups; a Down tap at 0.6 s, Enter at 1.2 s.
    PlayedTerminal terminal{0, false, false, {{600, "\x1b[B"}, {1200, "\r"}}, -1};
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

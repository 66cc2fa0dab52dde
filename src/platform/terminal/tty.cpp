// The terminal host: the seam of platform/host.h over a POSIX terminal. Everything here is glue;
// what the terminal shows, what its input means and what it can do are decided by the pure parts
// (encoder, input, keytiming, capabilities).
//
//   /dev/tty     the UI (raw mode, alternate screen); standard output stays the program's own
//   clock        CLOCK_MONOTONIC through the shared frame clock (platform/frameclock.h)
//   signals      INT TERM HUP, and every other signal whose default would end the process (QUIT,
//                USR1, ALRM, XCPU, the real-time ones...): end requested (a second one ends at
//                once, exit 255); TSTP: give the terminal back and stop; CONT: retake and redraw;
//                WINCH: check the size; SEGV BUS FPE ILL ABRT TRAP SYS: give the terminal back,
//                then die as the signal says; PIPE is ignored. Handlers only record and wake the
//                loop through a pipe, except the emergency restore, which uses only
//                async-signal-safe calls and gives up on a terminal that does not read within
//                EmergencyWriteNs.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/frameclock.h"
#include "platform/host.h"
#include "platform/idlewait.h"
#include "platform/pc.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/encoder.h"
#include "platform/terminal/input.h"
#include "platform/terminal/keytiming.h"
#include "platform/terminal/output.h"
#include "platform/terminal/sequences.h"
#include "platform/vga.h"

namespace {

constexpr int64_t QueryWaitNs = 1'000'000'000;
constexpr int64_t NsPerMs = 1'000'000;
constexpr int NeededColumns = PageColumns;
constexpr int NeededRows = PageRows;
constexpr int ExitAfterSecondSignal = 255;
constexpr int64_t EmergencyWriteNs = 250 * NsPerMs;

// Undo actions as byte strings, written newest first; the saved terminal modes go back last.
// One stack serves the normal end, a stop (TSTP) and the emergency path of a crash.
struct RestoreStack {
    char Bytes[2048];
    int Length;
    int SegmentStart[8];
    int Count;
};

// The terminal and what gives it back: the modes it had, and the undo stack.
struct TerminalRestore {
    int Tty = -1;
    termios SavedModes;
    volatile sig_atomic_t ModesSaved;
    volatile sig_atomic_t SynchronizedFrameOpen;  // a frame's write began after its begin mark
    RestoreStack Undo;
};

// What the terminal shows and can show, and the program's standard output held for it.
struct TerminalScreen {
    TerminalAnswers Answers;
    ColourChoice Choice;
    TerminalCapabilities Capabilities;
    EncoderSettings Settings;
    ShownScreen Shown;
    OutputBytes Frame;
    bool TerminalGone;
    bool TooSmall;
    bool StandardOutputIsTty;  // standard output is this terminal: the page itself shows what it got
    std::string StandardOutputHeld;
};

// The frame clock, and the port, page and DAC as the last retrace wait found them.
struct FramePace {
    FrameClock Clock;
    FrameSnapshot LastFrame;
};

// The keys coming in, and the signals recorded by their handlers, which wake the loop by the pipe.
struct TerminalInput {
    InputDecoder Decoder;
    KeyTiming Timing;
    int WakePipe[2] = {-1, -1};
    volatile sig_atomic_t EndSignals;
    volatile sig_atomic_t StopRequested;
    volatile sig_atomic_t ContinueSeen;
    volatile sig_atomic_t ResizeSeen;
};

TerminalRestore Restore;
TerminalScreen Screen;
FramePace Pace;
TerminalInput Input;

int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Signal-safe. False when the bytes could not all be written.
bool WriteAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= size_t(written);
    }
    return true;
}

// Signal-safe. Writes what the terminal takes until the deadline and drops the rest: a terminal
// that has stopped reading must not keep the program from leaving.
void WriteBefore(int fd, const char* bytes, size_t count, int64_t deadlineNs)
{
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written > 0) {
            bytes += written;
            count -= size_t(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        int64_t remaining = deadlineNs - NowNs();
        if (written == 0 || errno != EAGAIN || remaining <= 0)
            return;
        pollfd writable{fd, POLLOUT, 0};
        if (poll(&writable, 1, int((remaining + NsPerMs - 1) / NsPerMs)) < 0 && errno != EINTR)
            return;
    }
}

// Signal-safe. Sets the saved modes again at once; input not yet read is dropped, so that it does
// not reach the shell. False when the modes could not be set.
bool SetSavedModesNow()
{
    tcflush(Restore.Tty, TCIFLUSH);
    while (tcsetattr(Restore.Tty, TCSANOW, &Restore.SavedModes) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void PushRestore(std::string_view undo)
{
    if (Restore.Undo.Count == int(std::size(Restore.Undo.SegmentStart)) ||
        Restore.Undo.Length + int(undo.size()) > int(sizeof Restore.Undo.Bytes))
        return;
    Restore.Undo.SegmentStart[Restore.Undo.Count] = Restore.Undo.Length;
    std::memcpy(Restore.Undo.Bytes + Restore.Undo.Length, undo.data(), undo.size());
    Restore.Undo.Length += int(undo.size());
    ++Restore.Undo.Count;
}

// Signal-safe: write() and tcsetattr() only.
void UnwindRestoreStack()
{
    if (Restore.SynchronizedFrameOpen && !Screen.TerminalGone)
        WriteAll(Restore.Tty, Sequence::EndSynchronized.data(), Sequence::EndSynchronized.size());
    Restore.SynchronizedFrameOpen = 0;
    int end = Restore.Undo.Length;
    while (Restore.Undo.Count > 0) {
        int start = Restore.Undo.SegmentStart[--Restore.Undo.Count];
        if (!Screen.TerminalGone)
            WriteAll(Restore.Tty, Restore.Undo.Bytes + start, size_t(end - start));
        end = start;
    }
    Restore.Undo.Length = 0;
    if (Restore.ModesSaved) {
        while (tcsetattr(Restore.Tty, TCSAFLUSH, &Restore.SavedModes) != 0 && errno == EINTR) {
        }
        Restore.ModesSaved = 0;
    }
}

// Signal-safe. The restore when the program must leave now (a second end signal, a crash): the
// frame bytes still queued are dropped, the undo is written without blocking for a short while at
// most, and the modes are set without waiting for the output to drain.
void UnwindRestoreStackNow()
{
    int flags = fcntl(Restore.Tty, F_GETFL);
    if (flags >= 0)
        fcntl(Restore.Tty, F_SETFL, flags | O_NONBLOCK);
    tcflush(Restore.Tty, TCOFLUSH);
    int64_t deadline = NowNs() + EmergencyWriteNs;
    if (Restore.SynchronizedFrameOpen && !Screen.TerminalGone)
        WriteBefore(Restore.Tty, Sequence::EndSynchronized.data(), Sequence::EndSynchronized.size(), deadline);
    Restore.SynchronizedFrameOpen = 0;
    int end = Restore.Undo.Length;
    while (Restore.Undo.Count > 0) {
        int start = Restore.Undo.SegmentStart[--Restore.Undo.Count];
        if (!Screen.TerminalGone)
            WriteBefore(Restore.Tty, Restore.Undo.Bytes + start, size_t(end - start), deadline);
        end = start;
    }
    Restore.Undo.Length = 0;
    if (Restore.ModesSaved) {
        SetSavedModesNow();
        Restore.ModesSaved = 0;
    }
}

void Wake()
{
    int saved = errno;
    ssize_t ignored = write(Input.WakePipe[1], "", 1);
    (void)ignored;
    errno = saved;
}

void OnEndSignal(int)
{
    if (Input.EndSignals != 0) {
        // Asked twice: the orderly end is not coming quickly enough (perhaps blocked writing
        // to a terminal that no longer reads).
        UnwindRestoreStackNow();
        _exit(ExitAfterSecondSignal);
    }
    Input.EndSignals = 1;
    Wake();
}

void OnStopSignal(int)
{
    Input.StopRequested = 1;
    Wake();
}

void OnContinueSignal(int)
{
    Input.ContinueSeen = 1;
    Wake();
}

void OnResizeSignal(int)
{
    Input.ResizeSeen = 1;
    Wake();
}

void OnCrashSignal(int signalNumber)
{
    UnwindRestoreStackNow();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// Interrupted calls are restarted (a stop and continue must not make tcsetattr or a read fail);
// the loop's own waits (poll, clock_nanosleep) return early all the same.
bool InstallSignal(int signalNumber, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags | SA_RESTART;
    sigemptyset(&action.sa_mask);
    return sigaction(signalNumber, &action, nullptr) == 0;
}

bool InstallSignals()
{
    bool installed = true;
    // Every signal whose default ends the process and that the system lets a program catch.
    for (int end :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL})
        installed = InstallSignal(end, OnEndSignal, 0) && installed;
#ifdef SIGPWR
    installed = InstallSignal(SIGPWR, OnEndSignal, 0) && installed;
#endif
#ifdef SIGSTKFLT
    installed = InstallSignal(SIGSTKFLT, OnEndSignal, 0) && installed;
#endif
    for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime)
        installed = InstallSignal(realTime, OnEndSignal, 0) && installed;
    installed = InstallSignal(SIGTSTP, OnStopSignal, 0) && installed;
    installed = InstallSignal(SIGCONT, OnContinueSignal, 0) && installed;
    installed = InstallSignal(SIGWINCH, OnResizeSignal, 0) && installed;
    installed = InstallSignal(SIGPIPE, SIG_IGN, 0) && installed;
    for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
        installed = InstallSignal(crash, OnCrashSignal, SA_RESETHAND | SA_NODEFER) && installed;
    return installed;
}

void WriteTty(std::string_view bytes)
{
    if (!Screen.TerminalGone && !WriteAll(Restore.Tty, bytes.data(), bytes.size()))
        Screen.TerminalGone = true;
}

void FlushFrame()
{
    WriteTty(OutputView(Screen.Frame));
    Screen.Frame.Length = 0;
}

// False when the terminal's modes cannot be read or set. Started in the background, the first
// tcsetattr stops the program (SIGTTOU) until it is brought to the foreground; it is retried then.
bool SetRawMode()
{
    while (tcgetattr(Restore.Tty, &Restore.SavedModes) != 0) {
        if (errno != EINTR)
            return false;
    }
    Restore.ModesSaved = 1;
    termios raw = Restore.SavedModes;
    raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    while (tcsetattr(Restore.Tty, TCSAFLUSH, &raw) != 0) {
        if (errno != EINTR) {
            Restore.ModesSaved = 0;
            return false;
        }
    }
    return true;
}

// Takes the terminal over (again after a stop): raw mode, alternate screen, the host's keyboard
// protocol; each step puts its undo on the stack.
void TakeTerminal()
{
    if (!Restore.ModesSaved && !SetRawMode()) {
        // Without raw mode keys would wait for a line end: end as for a terminal that went away.
        Screen.TerminalGone = true;
        return;
    }
    Screen.Frame.Length = 0;
    AppendBytes(Screen.Frame, Sequence::ResetColours);
    AppendBytes(Screen.Frame, Sequence::AutowrapOn);
    AppendBytes(Screen.Frame, Sequence::ShowCursor);
    AppendBytes(Screen.Frame, Sequence::LeaveAlternateScreen);
    PushRestore(OutputView(Screen.Frame));
    if (Screen.Capabilities.Mode == ColourMode::Palette) {
        // The terminal's own colours as it reported them. Only a palette chosen by EMAG_COLOURS can
        // lack a slot's answer: that slot is reset to the terminal's default.
        Screen.Frame.Length = 0;
        for (int slot = 0; slot < 16; ++slot) {
            if (Screen.Answers.PaletteAnswered[slot])
                AppendPaletteSetWide(Screen.Frame, slot, Screen.Answers.Palette[slot]);
            else
                AppendPaletteReset(Screen.Frame, slot);
        }
        PushRestore(OutputView(Screen.Frame));
    }
    Screen.Frame.Length = 0;
    AppendBytes(Screen.Frame, Sequence::EnterAlternateScreen);
    AppendBytes(Screen.Frame, Sequence::HideCursor);
    AppendBytes(Screen.Frame, Sequence::AutowrapOff);
    AppendBytes(Screen.Frame, Sequence::ResetColours);
    AppendBytes(Screen.Frame, Sequence::ClearScreen);
    if (Screen.Capabilities.ReportsRelease) {
        AppendPushKeyboardFlags(Screen.Frame, KeyboardFlagsWanted);
        PushRestore(Sequence::PopKeyboardFlags);
    }
    FlushFrame();
    ForgetShownScreen(Screen.Shown);
}

// Gives everything back; a key that stands down is let go, since its release goes elsewhere now.
void GiveTerminalBack()
{
    if (uint8_t code = ReleaseStandingKey(Input.Timing); code != 0)
        KeyboardEvent(code);
    UnwindRestoreStack();
}

void ApplyKey(const InputEvent& event, int64_t nowNs)
{
    if (event.Kind != InputKind::Key) {
        NoteTerminalAnswer(Screen.Answers, event);
        return;
    }
    if (uint8_t code = TimeKeyEvent(Input.Timing, event, nowNs); code != 0)
        KeyboardEvent(code);
    if (event.Typed)
        KeyboardStroke(event.Stroke);
}

void DrainWakePipe()
{
    char bytes[64];
    for (;;) {
        ssize_t count = read(Input.WakePipe[0], bytes, sizeof bytes);
        if (count <= 0 && !(count < 0 && errno == EINTR))
            return;
    }
}

// Everything the terminal has sent so far, decoded; and the lone Esc the clock decides.
void TakeInput()
{
    InputEvent events[MaxEventsPerByte];
    uint8_t bytes[256];
    for (;;) {
        ssize_t count = Screen.TerminalGone ? 0 : read(Restore.Tty, bytes, sizeof bytes);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN)
            Screen.TerminalGone = true;
        if (count <= 0)
            break;
        int64_t now = NowNs();
        for (ssize_t i = 0; i < count; ++i) {
            int produced = FeedInput(Input.Decoder, bytes[i], now, events);
            for (int e = 0; e < produced; ++e)
                ApplyKey(events[e], now);
        }
    }
    int64_t now = NowNs();
    int produced = ExpireInput(Input.Decoder, now, events);
    for (int e = 0; e < produced; ++e)
        ApplyKey(events[e], now);
}

// Waits for input, a signal, or the deadline (-1: no deadline).
void WaitForEvents(int64_t deadlineNs)
{
    pollfd watched[2] = {{Restore.Tty, POLLIN, 0}, {Input.WakePipe[0], POLLIN, 0}};
    int timeoutMs = -1;
    if (deadlineNs >= 0) {
        int64_t remaining = deadlineNs - NowNs();
        timeoutMs = remaining <= 0 ? 0 : int((remaining + NsPerMs - 1) / NsPerMs);
    }
    int watchedCount = Screen.TerminalGone ? 0 : 1;
    pollfd* first = Screen.TerminalGone ? &watched[1] : &watched[0];
    if (poll(first, nfds_t(watchedCount + 1), timeoutMs) < 0 && errno != EINTR) {
        // The wait itself fails: ending beats spinning.
        Screen.TerminalGone = true;
        return;
    }
    if (!Screen.TerminalGone && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        Screen.TerminalGone = true;
    DrainWakePipe();
}

bool TerminalLargeEnough(int& columns, int& rows)
{
    winsize size{};
    if (ioctl(Restore.Tty, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return true;  // a terminal that does not say its size is taken to be large enough
    columns = size.ws_col;
    rows = size.ws_row;
    return columns >= NeededColumns && rows >= NeededRows;
}

void ShowTooSmallNotice(int columns, int rows)
{
    char notice[160];
    int length = std::snprintf(notice, sizeof notice,
                               "emag needs a terminal of at least %dx%d characters; this one is %dx%d. "
                               "Please make it larger.",
                               NeededColumns, NeededRows, columns, rows);
    Screen.Frame.Length = 0;
    AppendBytes(Screen.Frame, Sequence::ResetColours);
    AppendBytes(Screen.Frame, Sequence::ClearScreen);
    // Autowrap is off: the notice is broken into lines of the terminal's width by hand.
    int width = columns > 0 ? columns : 1;
    for (int start = 0, line = 0; start < length && line < rows; start += width, ++line) {
        AppendCursorTo(Screen.Frame, 0, line);
        AppendBytes(Screen.Frame, {notice + start, size_t(std::min(width, length - start))});
    }
    FlushFrame();
}

void Present()
{
    if (Screen.TooSmall || Screen.TerminalGone)
        return;
    Screen.Frame.Length = 0;
    EncodeFrame(Screen.Shown, Screen.Settings, VideoMemory, Dac, BlinkVisible(uint64_t(Pace.Clock.Frame)),
                Screen.Frame);
    Restore.SynchronizedFrameOpen = Screen.Settings.Synchronized && Screen.Frame.Length > 0;
    FlushFrame();
    Restore.SynchronizedFrameOpen = 0;
}

void RestartClock() { Pace.Clock = {NowNs(), 0}; }

// After a resize the terminal may have moved or cut what it showed: the next frame draws all.
void CheckSize()
{
    int columns = 0;
    int rows = 0;
    if (TerminalLargeEnough(columns, rows)) {
        WriteTty(Sequence::ClearScreen);
        ForgetShownScreen(Screen.Shown);
        if (Screen.TooSmall) {
            Screen.TooSmall = false;
            RestartClock();
        }
        return;
    }
    Screen.TooSmall = true;
    ShowTooSmallNotice(columns, rows);
}

// Gives the terminal back, stops, and takes it again once continued.
void Suspend()
{
    GiveTerminalBack();
    raise(SIGSTOP);
    Input.ContinueSeen = 0;
    if (!Screen.TerminalGone)
        TakeTerminal();
    Input.ResizeSeen = 1;
}

// Acts on what the signal handlers recorded. While the terminal is too small it stays here with
// the notice on show until the terminal is large enough or an end is asked for.
void HandleSignals()
{
    for (;;) {
        if (Input.StopRequested) {
            Input.StopRequested = 0;
            Suspend();
        }
        if (Input.ContinueSeen) {
            // Stopped from outside: the terminal's modes and screen may be anything by now.
            Input.ContinueSeen = 0;
            GiveTerminalBack();
            if (!Screen.TerminalGone)
                TakeTerminal();
            Input.ResizeSeen = 1;
        }
        if (Input.ResizeSeen) {
            Input.ResizeSeen = 0;
            CheckSize();
        }
        if (!Screen.TooSmall || HostEndRequested())
            return;
        WaitForEvents(-1);
        TakeInput();
    }
}

void AwaitAnswer(const bool& answered)
{
    int64_t deadline = NowNs() + QueryWaitNs;
    while (!answered && !Screen.TerminalGone && Input.EndSignals == 0 && NowNs() < deadline) {
        WaitForEvents(deadline);
        TakeInput();
    }
}

// Two rounds. The first asks everything and ends with the device attributes, which every
// terminal answers. A terminal that told all 16 colours is then asked to show a changed colour in
// one slot and tell it again, and the slot gets its own colour back at once: a terminal that
// answers but keeps its colours (konsole) is found out here.
void Ask(TerminalAnswers& answers)
{
    Screen.Frame.Length = 0;
    for (int slot = 0; slot < 16; ++slot)
        AppendPaletteQuery(Screen.Frame, slot);
    AppendBytes(Screen.Frame, Sequence::QueryKeyboardFlags);
    AppendBytes(Screen.Frame, Sequence::QuerySynchronizedOutput);
    AppendBytes(Screen.Frame, Sequence::QueryTerminalName);
    AppendBytes(Screen.Frame, Sequence::QueryTerminalType);
    AppendBytes(Screen.Frame, Sequence::QueryDeviceAttributes);
    FlushFrame();
    AwaitAnswer(answers.DeviceAttributesAnswered);
    if (Screen.Choice != ColourChoice::Automatic || !ReadBackWorthAsking(answers))
        return;
    Screen.Frame.Length = 0;
    AppendPaletteSet(Screen.Frame, ReadBackSlot, ReadBackColour(answers));
    AppendPaletteQuery(Screen.Frame, ReadBackSlot);
    AppendPaletteSetWide(Screen.Frame, ReadBackSlot, answers.Palette[ReadBackSlot]);
    answers.ReadBackAsked = true;
    FlushFrame();
    AwaitAnswer(answers.ReadBackAnswered);
}

}  // namespace

void HostStart()
{
    Restore.Tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (Restore.Tty < 0) {
        std::fprintf(stderr, "emag: no terminal to run in (/dev/tty cannot be opened: %s)\n", std::strerror(errno));
        std::exit(1);
    }
    if (pipe2(Input.WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::fprintf(stderr, "emag: %s\n", std::strerror(errno));
        std::exit(1);
    }
    // Judged before anything reaches the terminal, so that a refusal leaves it untouched.
    if (TerminalCannotShowPage(std::getenv("TERM"))) {
        std::fprintf(stderr,
                     "emag: this terminal cannot show the page (TERM=%s has no cursor movement or "
                     "colours); run emag in a terminal emulator, or try emag-window\n",
                     std::getenv("TERM"));
        std::exit(1);
    }
    if (!ParseColourChoice(std::getenv("EMAG_COLOURS"), Screen.Choice)) {
        std::fprintf(stderr, "emag: EMAG_COLOURS=%s is not a colour mode; use palette, 24bit, 256 or 16\n",
                     std::getenv("EMAG_COLOURS"));
        std::exit(1);
    }
    Screen.StandardOutputIsTty = isatty(STDOUT_FILENO) && tcgetsid(STDOUT_FILENO) == getsid(0);

    PowerOnPcState();
    ResetInputDecoder(Input.Decoder);
    ResetKeyTiming(Input.Timing, false);
    ResetTerminalAnswers(Screen.Answers);
    if (!InstallSignals()) {
        std::fprintf(stderr, "emag: cannot catch the signals that end it: %s\n", std::strerror(errno));
        std::exit(1);
    }
    if (!SetRawMode()) {
        std::fprintf(stderr, "emag: cannot set the terminal's modes: %s\n", std::strerror(errno));
        std::exit(1);
    }
    Ask(Screen.Answers);
    Screen.Capabilities = DecideCapabilities(Screen.Answers, {std::getenv("COLORTERM"), std::getenv("TERM"),
                                                              std::getenv("TMUX"), std::getenv("STY"), Screen.Choice});
    Screen.Settings = {Screen.Capabilities.Mode, Screen.Capabilities.Synchronized, true,
                       Screen.Capabilities.RepeatAndErase, Screen.Capabilities.RepeatWideGlyphs};
    Input.Timing.ReportsRelease = Screen.Capabilities.ReportsRelease;
    TakeTerminal();
    RestartClock();
    Input.ResizeSeen = 1;
    HandleSignals();
}

// Sleeps until input, a signal, a lone Esc's timeout or the start of frame `until`; returns when
// the retrace wait ends then: at that frame's start, or at the next retrace after whatever woke it.
int64_t SleepUntilInput(int64_t until)
{
    const int64_t turnNs = until == UntilInput ? -1 : Pace.Clock.StartNs + FrameStartNs(until);
    int64_t deadline = InputDeadline(Input.Decoder);
    if (turnNs >= 0 && (deadline < 0 || turnNs < deadline))
        deadline = turnNs;
    WaitForEvents(deadline);
    const int64_t now = NowNs();
    if (turnNs >= 0 && now >= turnNs) {
        Pace.Clock.Frame = until;
        return turnNs;
    }
    return WaitRetraceUntil(Pace.Clock, now);
}

void HostWaitFrame()
{
    // The terminal's own cursor stays hidden: only blinking cells turn by themselves here.
    const FrameActivity activity = TakeFrameActivity(Pace.LastFrame, false);
    if (uint8_t code = TimeFrame(Input.Timing, NowNs()); code != 0)
        KeyboardEvent(code);
    Present();
    int64_t tick = WaitRetraceUntil(Pace.Clock, NowNs());
    if (const int64_t until = SleepUntilFrame(activity, Pace.Clock.Frame);
        until != Pace.Clock.Frame && !Screen.TooSmall)
        tick = SleepUntilInput(until);
    timespec until{time_t(tick / 1'000'000'000), long(tick % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        if (Input.EndSignals != 0 || Input.StopRequested || Input.ResizeSeen || Input.ContinueSeen)
            break;
    }
    DrainWakePipe();
    TakeInput();
    HandleSignals();
}

void HostWaitKey()
{
    if (uint8_t code = TimeFrame(Input.Timing, NowNs()); code != 0)
        KeyboardEvent(code);
    while (TypeAheadEmpty() && !HostEndRequested()) {
        Pace.Clock.Frame = FrameAtNs(NowNs() - Pace.Clock.StartNs);
        Present();
        int64_t deadline = InputDeadline(Input.Decoder);
        if (PageHasBlinkingCell(VideoMemory)) {
            int64_t nextPhase = Pace.Clock.StartNs + FrameStartNs(int64_t(BlinkTurnAfter(uint64_t(Pace.Clock.Frame))));
            deadline = deadline < 0 || nextPhase < deadline ? nextPhase : deadline;
        }
        WaitForEvents(deadline);
        TakeInput();
        HandleSignals();
    }
    // Frames went on while the program waited: the next one starts at the next tick from now.
    Pace.Clock.Frame = FrameAtNs(NowNs() - Pace.Clock.StartNs);
}

void HostResetTextMode()
{
    // A mode set redraws everything; so does the next frame.
    WriteTty(Sequence::ClearScreen);
    ForgetShownScreen(Screen.Shown);
}

void HostWriteStandardOutput(const char* bytes, int count)
{
    // The page shows these bytes too (they land at the cursor); the screen left behind at the end
    // is that page. Elsewhere they are kept until the terminal is given back.
    if (!Screen.StandardOutputIsTty)
        Screen.StandardOutputHeld.append(bytes, size_t(count));
}

bool HostEndRequested() { return Input.EndSignals != 0 || Screen.TerminalGone; }

void HostLeave(int exitCode)
{
    UnwindRestoreStack();
    if (!Screen.TerminalGone) {
        Screen.Frame.Length = 0;
        EncodeLeavingScreen(VideoMemory, BiosCursorColumn, BiosCursorRow, Screen.Frame);
        AppendBytes(Screen.Frame, Sequence::ShowCursor);
        FlushFrame();
    }
    WriteAll(STDOUT_FILENO, Screen.StandardOutputHeld.data(), Screen.StandardOutputHeld.size());
    std::exit(exitCode);
}

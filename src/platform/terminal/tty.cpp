// The terminal host: the seam of platform/host.h over a POSIX terminal. Everything here is glue;
// what the terminal shows, what its input means and what it can do are decided by the pure parts
// (encoder, input, keytiming, capabilities).
//
//   /dev/tty     the UI (raw mode, alternate screen); standard output stays the program's own
//   clock        CLOCK_MONOTONIC through the shared frame clock (platform/frameclock.h)
//   signals      INT TERM HUP: end requested (a second one ends at once); TSTP: give the terminal
//                back and stop; CONT: retake and redraw; WINCH: check the size; SEGV BUS FPE ILL
//                ABRT: give the terminal back, then die as the signal says. Handlers only record
//                and wake the loop through a pipe, except the emergency restore, which only calls
//                write() and tcsetattr().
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

// Undo actions as byte strings, written newest first; the saved terminal modes go back last.
// One stack serves the normal end, a stop (TSTP) and the emergency path of a crash.
struct RestoreStack {
    char Bytes[2048];
    int Length;
    int SegmentStart[8];
    int Count;
};

int Tty = -1;
termios SavedModes;
volatile sig_atomic_t ModesSaved;
RestoreStack Restore;

TerminalAnswers Answers;
TerminalCapabilities Capabilities;
EncoderSettings Settings;
ShownScreen Shown;
OutputBytes Frame;
InputDecoder Decoder;
KeyTiming Timing;

int WakePipe[2] = {-1, -1};
volatile sig_atomic_t EndSignals;
volatile sig_atomic_t StopRequested;
volatile sig_atomic_t ContinueSeen;
volatile sig_atomic_t ResizeSeen;
bool TerminalGone;
bool TooSmall;

FrameClock Clock;
FrameSnapshot LastFrame;

bool StandardOutputIsTty;  // standard output is this terminal: the page itself shows what it got
std::string StandardOutputHeld;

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

void PushRestore(std::string_view undo)
{
    if (Restore.Count == int(std::size(Restore.SegmentStart)) ||
        Restore.Length + int(undo.size()) > int(sizeof Restore.Bytes))
        return;
    Restore.SegmentStart[Restore.Count] = Restore.Length;
    std::memcpy(Restore.Bytes + Restore.Length, undo.data(), undo.size());
    Restore.Length += int(undo.size());
    ++Restore.Count;
}

// Signal-safe: write() and tcsetattr() only.
void UnwindRestoreStack()
{
    int end = Restore.Length;
    while (Restore.Count > 0) {
        int start = Restore.SegmentStart[--Restore.Count];
        if (!TerminalGone)
            WriteAll(Tty, Restore.Bytes + start, size_t(end - start));
        end = start;
    }
    Restore.Length = 0;
    if (ModesSaved) {
        tcsetattr(Tty, TCSAFLUSH, &SavedModes);
        ModesSaved = 0;
    }
}

void Wake()
{
    int saved = errno;
    ssize_t ignored = write(WakePipe[1], "", 1);
    (void)ignored;
    errno = saved;
}

void OnEndSignal(int)
{
    if (EndSignals != 0) {
        // Asked twice: the orderly end is not coming quickly enough.
        UnwindRestoreStack();
        _exit(ExitAfterSecondSignal);
    }
    EndSignals = 1;
    Wake();
}

void OnStopSignal(int)
{
    StopRequested = 1;
    Wake();
}

void OnContinueSignal(int)
{
    ContinueSeen = 1;
    Wake();
}

void OnResizeSignal(int)
{
    ResizeSeen = 1;
    Wake();
}

void OnCrashSignal(int signalNumber)
{
    UnwindRestoreStack();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void InstallSignal(int signalNumber, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void InstallSignals()
{
    InstallSignal(SIGINT, OnEndSignal, 0);
    InstallSignal(SIGTERM, OnEndSignal, 0);
    InstallSignal(SIGHUP, OnEndSignal, 0);
    InstallSignal(SIGTSTP, OnStopSignal, 0);
    InstallSignal(SIGCONT, OnContinueSignal, 0);
    InstallSignal(SIGWINCH, OnResizeSignal, 0);
    InstallSignal(SIGPIPE, SIG_IGN, 0);
    for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        InstallSignal(crash, OnCrashSignal, SA_RESETHAND | SA_NODEFER);
}

void WriteTty(std::string_view bytes)
{
    if (!TerminalGone && !WriteAll(Tty, bytes.data(), bytes.size()))
        TerminalGone = true;
}

void FlushFrame()
{
    WriteTty(OutputView(Frame));
    Frame.Length = 0;
}

void SetRawMode()
{
    if (tcgetattr(Tty, &SavedModes) != 0)
        return;
    ModesSaved = 1;
    termios raw = SavedModes;
    raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(Tty, TCSAFLUSH, &raw);
}

// Takes the terminal over (again after a stop): raw mode, alternate screen, the host's keyboard
// protocol; each step puts its undo on the stack.
void TakeTerminal()
{
    if (!ModesSaved)
        SetRawMode();
    Frame.Length = 0;
    AppendBytes(Frame, Sequence::EndSynchronized);
    AppendBytes(Frame, Sequence::ResetColours);
    AppendBytes(Frame, Sequence::AutowrapOn);
    AppendBytes(Frame, Sequence::ShowCursor);
    AppendBytes(Frame, Sequence::LeaveAlternateScreen);
    PushRestore(OutputView(Frame));
    if (Capabilities.Mode == ColourMode::Palette) {
        // The terminal's own colours as it reported them; a slot it did not report is reset.
        Frame.Length = 0;
        for (int slot = 0; slot < 16; ++slot) {
            if (Answers.PaletteAnswered[slot])
                AppendPaletteSetWide(Frame, slot, Answers.Palette[slot]);
            else
                AppendPaletteReset(Frame, slot);
        }
        PushRestore(OutputView(Frame));
    }
    Frame.Length = 0;
    AppendBytes(Frame, Sequence::EnterAlternateScreen);
    AppendBytes(Frame, Sequence::HideCursor);
    AppendBytes(Frame, Sequence::AutowrapOff);
    AppendBytes(Frame, Sequence::ResetColours);
    AppendBytes(Frame, Sequence::ClearScreen);
    if (Capabilities.ReportsRelease) {
        AppendPushKeyboardFlags(Frame, KeyboardFlagsWanted);
        PushRestore(Sequence::PopKeyboardFlags);
    }
    FlushFrame();
    ForgetShownScreen(Shown);
}

// Gives everything back; a key that stands down is let go, since its release goes elsewhere now.
void GiveTerminalBack()
{
    if (uint8_t code = ReleaseStandingKey(Timing); code != 0)
        KeyboardEvent(code);
    UnwindRestoreStack();
}

void ApplyKey(const InputEvent& event, int64_t nowNs)
{
    if (event.Kind != InputKind::Key) {
        NoteTerminalAnswer(Answers, event);
        return;
    }
    if (uint8_t code = TimeKeyEvent(Timing, event, nowNs); code != 0)
        KeyboardEvent(code);
    if (event.Typed)
        KeyboardStroke(event.Stroke);
}

void DrainWakePipe()
{
    char bytes[64];
    while (read(WakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

// Everything the terminal has sent so far, decoded; and the lone Esc the clock decides.
void TakeInput()
{
    InputEvent events[MaxEventsPerByte];
    uint8_t bytes[256];
    for (;;) {
        ssize_t count = TerminalGone ? 0 : read(Tty, bytes, sizeof bytes);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN)
            TerminalGone = true;
        if (count <= 0)
            break;
        int64_t now = NowNs();
        for (ssize_t i = 0; i < count; ++i) {
            int produced = FeedInput(Decoder, bytes[i], now, events);
            for (int e = 0; e < produced; ++e)
                ApplyKey(events[e], now);
        }
    }
    int64_t now = NowNs();
    int produced = ExpireInput(Decoder, now, events);
    for (int e = 0; e < produced; ++e)
        ApplyKey(events[e], now);
}

// Waits for input, a signal, or the deadline (-1: no deadline).
void WaitForEvents(int64_t deadlineNs)
{
    pollfd watched[2] = {{Tty, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
    int timeoutMs = -1;
    if (deadlineNs >= 0) {
        int64_t remaining = deadlineNs - NowNs();
        timeoutMs = remaining <= 0 ? 0 : int((remaining + NsPerMs - 1) / NsPerMs);
    }
    int watchedCount = TerminalGone ? 0 : 1;
    pollfd* first = TerminalGone ? &watched[1] : &watched[0];
    poll(first, nfds_t(watchedCount + 1), timeoutMs);
    if (!TerminalGone && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        TerminalGone = true;
    DrainWakePipe();
}

bool TerminalLargeEnough(int& columns, int& rows)
{
    winsize size{};
    if (ioctl(Tty, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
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
    Frame.Length = 0;
    AppendBytes(Frame, Sequence::ResetColours);
    AppendBytes(Frame, Sequence::ClearScreen);
    // Autowrap is off: the notice is broken into lines of the terminal's width by hand.
    int width = columns > 0 ? columns : 1;
    for (int start = 0, line = 0; start < length && line < rows; start += width, ++line) {
        AppendCursorTo(Frame, 0, line);
        AppendBytes(Frame, {notice + start, size_t(std::min(width, length - start))});
    }
    FlushFrame();
}

void Present()
{
    if (TooSmall || TerminalGone)
        return;
    Frame.Length = 0;
    EncodeFrame(Shown, Settings, VideoMemory, Dac, BlinkVisible(uint64_t(Clock.Frame)), Frame);
    FlushFrame();
}

void RestartClock()
{
    Clock = {NowNs(), 0};
}

// After a resize the terminal may have moved or cut what it showed: the next frame draws all.
void CheckSize()
{
    int columns = 0;
    int rows = 0;
    if (TerminalLargeEnough(columns, rows)) {
        WriteTty(Sequence::ClearScreen);
        ForgetShownScreen(Shown);
        if (TooSmall) {
            TooSmall = false;
            RestartClock();
        }
        return;
    }
    TooSmall = true;
    ShowTooSmallNotice(columns, rows);
}

// Gives the terminal back, stops, and takes it again once continued.
void Suspend()
{
    GiveTerminalBack();
    raise(SIGSTOP);
    ContinueSeen = 0;
    if (!TerminalGone)
        TakeTerminal();
    ResizeSeen = 1;
}

// Acts on what the signal handlers recorded. While the terminal is too small it stays here with
// the notice on show until the terminal is large enough or an end is asked for.
void HandleSignals()
{
    for (;;) {
        if (StopRequested) {
            StopRequested = 0;
            Suspend();
        }
        if (ContinueSeen) {
            // Stopped from outside: the terminal's modes and screen may be anything by now.
            ContinueSeen = 0;
            GiveTerminalBack();
            if (!TerminalGone)
                TakeTerminal();
            ResizeSeen = 1;
        }
        if (ResizeSeen) {
            ResizeSeen = 0;
            CheckSize();
        }
        if (!TooSmall || HostEndRequested())
            return;
        WaitForEvents(-1);
        TakeInput();
    }
}

void Ask(TerminalAnswers& answers)
{
    Frame.Length = 0;
    for (int slot = 0; slot < 16; ++slot)
        AppendPaletteQuery(Frame, slot);
    AppendBytes(Frame, Sequence::QueryKeyboardFlags);
    AppendBytes(Frame, Sequence::QuerySynchronizedOutput);
    AppendBytes(Frame, Sequence::QueryDeviceAttributes);
    FlushFrame();
    int64_t deadline = NowNs() + QueryWaitNs;
    while (!answers.DeviceAttributesAnswered && !TerminalGone && EndSignals == 0 && NowNs() < deadline) {
        WaitForEvents(deadline);
        TakeInput();
    }
}

}  // namespace

void HostStart()
{
    Tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (Tty < 0) {
        std::fprintf(stderr, "emag: no terminal to run in (/dev/tty cannot be opened: %s)\n", std::strerror(errno));
        std::exit(1);
    }
    if (pipe(WakePipe) != 0) {
        std::fprintf(stderr, "emag: %s\n", std::strerror(errno));
        std::exit(1);
    }
    for (int fd : WakePipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    StandardOutputIsTty = isatty(STDOUT_FILENO) && tcgetsid(STDOUT_FILENO) == getsid(0);

    PowerOnPcState();
    ResetInputDecoder(Decoder);
    ResetKeyTiming(Timing, false);
    ResetTerminalAnswers(Answers);
    InstallSignals();
    SetRawMode();
    Ask(Answers);
    Capabilities = DecideCapabilities(Answers, std::getenv("COLORTERM"), std::getenv("TERM"));
    Settings = {Capabilities.Mode, Capabilities.Synchronized, true};
    Timing.ReportsRelease = Capabilities.ReportsRelease;
    TakeTerminal();
    RestartClock();
    ResizeSeen = 1;
    HandleSignals();
}

// Sleeps until input, a signal, a lone Esc's timeout or the start of frame `until`; returns when
// the retrace wait ends then: at that frame's start, or at the next retrace after whatever woke it.
int64_t SleepUntilInput(int64_t until)
{
    const int64_t turnNs = until == UntilInput ? -1 : Clock.StartNs + FrameStartNs(until);
    int64_t deadline = InputDeadline(Decoder);
    if (turnNs >= 0 && (deadline < 0 || turnNs < deadline))
        deadline = turnNs;
    WaitForEvents(deadline);
    const int64_t now = NowNs();
    if (turnNs >= 0 && now >= turnNs) {
        Clock.Frame = until;
        return turnNs;
    }
    return WaitRetraceUntil(Clock, now);
}

void HostWaitFrame()
{
    // The terminal's own cursor stays hidden: only blinking cells turn by themselves here.
    const FrameActivity activity = TakeFrameActivity(LastFrame, false);
    if (uint8_t code = TimeFrame(Timing, NowNs()); code != 0)
        KeyboardEvent(code);
    Present();
    int64_t tick = WaitRetraceUntil(Clock, NowNs());
    if (const int64_t until = SleepUntilFrame(activity, Clock.Frame); until != Clock.Frame && !TooSmall)
        tick = SleepUntilInput(until);
    timespec until{time_t(tick / 1'000'000'000), long(tick % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        if (EndSignals != 0 || StopRequested || ResizeSeen || ContinueSeen)
            break;
    }
    DrainWakePipe();
    TakeInput();
    HandleSignals();
}

void HostWaitKey()
{
    if (uint8_t code = TimeFrame(Timing, NowNs()); code != 0)
        KeyboardEvent(code);
    while (TypeAheadEmpty() && !HostEndRequested()) {
        Clock.Frame = FrameAtNs(NowNs() - Clock.StartNs);
        Present();
        int64_t deadline = InputDeadline(Decoder);
        if (PageHasBlinkingCell(VideoMemory)) {
            int64_t nextPhase = Clock.StartNs + FrameStartNs(int64_t(BlinkTurnAfter(uint64_t(Clock.Frame))));
            deadline = deadline < 0 || nextPhase < deadline ? nextPhase : deadline;
        }
        WaitForEvents(deadline);
        TakeInput();
        HandleSignals();
    }
    // Frames went on while the program waited: the next one starts at the next tick from now.
    Clock.Frame = FrameAtNs(NowNs() - Clock.StartNs);
}

void HostResetTextMode()
{
    // A mode set redraws everything; so does the next frame.
    WriteTty(Sequence::ClearScreen);
    ForgetShownScreen(Shown);
}

void HostWriteStandardOutput(const char* bytes, int count)
{
    // The page shows these bytes too (they land at the cursor); the screen left behind at the end
    // is that page. Elsewhere they are kept until the terminal is given back.
    if (!StandardOutputIsTty)
        StandardOutputHeld.append(bytes, size_t(count));
}

bool HostEndRequested() { return EndSignals != 0 || TerminalGone; }

void HostLeave(int exitCode)
{
    UnwindRestoreStack();
    if (!TerminalGone) {
        Frame.Length = 0;
        EncodeLeavingScreen(VideoMemory, BiosCursorColumn, BiosCursorRow, Frame);
        AppendBytes(Frame, Sequence::ShowCursor);
        FlushFrame();
    }
    WriteAll(STDOUT_FILENO, StandardOutputHeld.data(), StandardOutputHeld.size());
    std::exit(exitCode);
}

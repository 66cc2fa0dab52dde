#!/usr/bin/env python3
"""The readers side by side in one run, with a DOS emulator as the anchor.

Measures, for `emag` on a pseudo-terminal, `emag-window` under its own Xvfb with each renderer
(software and accelerated), and Debian's dosbox running a 700-retrace wait loop written here:

  CPU seconds per minute and wakeups per minute (voluntary context switches of every thread,
  from /proc) while an arrow key is held in the 335-row article of the sample issue, and while
  that article is open with no key held; peak RSS (VmHWM) over the whole run; start to first frame.

Each phase runs PHASE seconds (default 20) and is scaled to a minute. The terminal and the X
server are not counted (the emulator draws nothing: SDL's dummy video driver); the X server's
own CPU while the window scrolls is printed beside the window's.

  bench/side_by_side.py BUILD_DIR [PHASE_SECONDS]
"""

import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
PHASE = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
ISSUE = os.path.join(BUILD, "issue")
TICKS = os.sysconf("SC_CLK_TCK")

# mov dx,3DAh; mov cx,700; wait for the end of a retrace, then its start; loop; exit to DOS.
RETRACE_COM = bytes.fromhex("bada03b9bc02eca80875fbeca80874fbe2f4b8004ccd21")


def program(name):
    """The built program of that name, wherever the build puts it."""
    for folder, _, files in os.walk(BUILD):
        if name in files and os.access(os.path.join(folder, name), os.X_OK):
            return os.path.join(folder, name)
    sys.exit(f"side_by_side: no {name} in {BUILD}: build it first")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime of the whole process


def wakeups(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


class Phase:
    """CPU and wakeups of a process over a span of time, scaled to a minute."""

    def __init__(self, pid, others=()):
        self.pid, self.others = pid, others
        self.start = time.monotonic()
        self.cpu = cpu_seconds(pid)
        self.wakeups = wakeups(pid)
        self.other_cpu = [cpu_seconds(other) for other in others]

    def end(self):
        minutes = (time.monotonic() - self.start) / 60
        result = {
            "cpu": (cpu_seconds(self.pid) - self.cpu) / minutes,
            "wakeups": (wakeups(self.pid) - self.wakeups) / minutes,
        }
        if self.others:
            result["server_cpu"] = sum(cpu_seconds(o) - c for o, c in zip(self.others, self.other_cpu)) / minutes
        return result


# Keys from the start to the 335-row article: leave the intro, the intro page, the main menu's
# articles, four entries down, open.
ROUTE = ["Escape", "Return", "Escape", "Right", "Return", "Down", "Down", "Down", "Down", "Return"]
TERMINAL_KEYS = {"Escape": b"\x1b", "Return": b"\r", "Right": b"\x1b[C", "Down": b"\x1b[B", "Up": b"\x1b[A"}


def measure_terminal():
    path = program("emag")
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(ISSUE)
        env = dict(os.environ, TERM="xterm-256color")
        env.pop("COLORTERM", None)
        os.execve(path, ["emag"], env)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    started = time.monotonic()
    output = bytearray()
    first_frame = None

    def pump(seconds):
        nonlocal first_frame
        until = time.monotonic() + seconds
        while True:
            left = until - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([master], [], [], left)
            if ready:
                try:
                    chunk = os.read(master, 65536)
                except BlockingIOError:
                    continue
                except OSError:
                    return
                if b"\x1b[c" in chunk and b"\x1b[c" not in output:
                    os.write(master, b"\x1b[?62;22c")  # answers only the device attributes
                output.extend(chunk)
                if first_frame is None and b"\x1b[?1049h" in output and len(output) > output.find(b"\x1b[?1049h") + 2000:
                    first_frame = time.monotonic() - started

    pump(3.0)  # start-up's fade out and the intro's fade in
    for key in ROUTE:
        os.write(master, TERMINAL_KEYS[key])
        pump(2.0)
    pump(2.0)
    idle = Phase(pid)
    pump(PHASE)
    idle = idle.end()
    # A held key, as a terminal repeats it (30 a second); down for half the rows, then up again.
    scroll = Phase(pid)
    end = time.monotonic() + PHASE
    direction = "Down"
    turn = time.monotonic() + 4.0
    while time.monotonic() < end:
        if time.monotonic() >= turn:
            direction = "Up" if direction == "Down" else "Down"
            turn = time.monotonic() + 4.0
        try:
            os.write(master, TERMINAL_KEYS[direction])
        except BlockingIOError:
            pass  # the reader has not taken the last ones yet
        pump(1 / 30)
    scroll = scroll.end()
    rss = peak_rss_mb(pid)
    os.kill(pid, signal.SIGTERM)
    for _ in range(100):
        pump(0.1)
        if os.waitpid(pid, os.WNOHANG)[0] == pid:
            break
    else:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    os.close(master)
    return {"idle": idle, "scroll": scroll, "rss": rss, "first_frame": first_frame}


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        number += os.read(read, 16)
    os.close(read)
    return xvfb, ":" + number.decode().strip()


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True).stdout.strip()


def measure_window(renderer):
    xvfb, display = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display, EMAG_RENDERER=renderer)
        for name in ("SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"):
            env.pop(name, None)
        started = time.monotonic()
        reader = subprocess.Popen([program("emag-window")], cwd=ISSUE, env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = ""
        while not window and time.monotonic() - started < 10:
            window = xdotool(display, "search", "--name", "^emag$")
        first_frame = time.monotonic() - started
        window = window.split()[0]
        xdotool(display, "windowfocus", "--sync", window)
        time.sleep(3.0)
        for key in ROUTE:
            # Held for a few frames, as a finger holds it: the viewer looks at the port once a frame.
            xdotool(display, "keydown", key)
            time.sleep(0.1)
            xdotool(display, "keyup", key)
            time.sleep(2.0)
        time.sleep(2.0)
        idle = Phase(reader.pid, [xvfb.pid])
        time.sleep(PHASE)
        idle = idle.end()
        scroll = Phase(reader.pid, [xvfb.pid])
        end = time.monotonic() + PHASE
        direction = "Down"
        while time.monotonic() < end:
            xdotool(display, "keydown", direction)
            time.sleep(min(4.0, max(0.0, end - time.monotonic())))
            xdotool(display, "keyup", direction)
            direction = "Up" if direction == "Down" else "Down"
        scroll = scroll.end()
        rss = peak_rss_mb(reader.pid)
        reader.terminate()
        reader.wait(10)
        return {"idle": idle, "scroll": scroll, "rss": rss, "first_frame": first_frame}
    finally:
        xvfb.terminate()
        xvfb.wait()


def measure_emulator():
    folder = tempfile.mkdtemp(prefix="emag-anchor-")
    try:
        with open(os.path.join(folder, "RETRACE.COM"), "wb") as program:
            program.write(RETRACE_COM)
        runs = int(PHASE // 10) + 2  # 700 retraces are 10 s
        with open(os.path.join(folder, "dosbox.conf"), "w") as config:
            config.write("[mixer]\nnosound=true\n[midi]\nmpu401=none\n[speaker]\npcspeaker=false\ntandy=off\n"
                         f"[autoexec]\nmount c {folder}\nc:\n" + "RETRACE.COM\n" * runs + "exit\n")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        emulator = subprocess.Popen(["dosbox", "-conf", os.path.join(folder, "dosbox.conf"), "-noconsole"],
                                    cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(3.0)
        loop = Phase(emulator.pid)
        time.sleep(PHASE)
        loop = loop.end()
        rss = peak_rss_mb(emulator.pid)
        emulator.wait(runs * 10 + 30)
        return {"idle": loop, "scroll": loop, "rss": rss, "first_frame": None}
    finally:
        shutil.rmtree(folder)


def main():
    if not os.path.exists(os.path.join(ISSUE, "ARTICLES.DAT")):
        sys.exit(f"side_by_side: no sample issue in {ISSUE}: build it first")
    for tool in ("dosbox", "Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"side_by_side: {tool} is not installed")
    columns = [
        ("emag", measure_terminal),
        ("window software", lambda: measure_window("software")),
        ("window accelerated", lambda: measure_window("accelerated")),
        ("emulator", measure_emulator),
    ]
    results = []
    for name, measure in columns:
        print(f"measuring {name} ({PHASE:.0f} s a phase)...", file=sys.stderr, flush=True)
        results.append((name, measure()))

    def row(label, value):
        print(f"| {label} | " + " | ".join(value(r) for _, r in results) + " |")

    print(f"\nPhases of {PHASE:.0f} s scaled to a minute; emulator: a 700-retrace wait loop in dosbox, "
          "the same in both phases.\n")
    print("| figure | " + " | ".join(name for name, _ in results) + " |")
    print("|---" * (len(results) + 1) + "|")
    row("CPU s/min, arrow held", lambda r: f"{r['scroll']['cpu']:.2f}")
    row("X server CPU s/min, arrow held", lambda r: f"{r['scroll']['server_cpu']:.2f}" if "server_cpu" in r["scroll"] else "–")
    row("wakeups/min, arrow held", lambda r: f"{r['scroll']['wakeups']:.0f}")
    row("CPU s/min, article open, no key", lambda r: f"{r['idle']['cpu']:.2f}")
    row("wakeups/min, article open, no key", lambda r: f"{r['idle']['wakeups']:.0f}")
    row("peak RSS MB", lambda r: f"{r['rss']:.1f}")
    row("start to first frame ms", lambda r: f"{r['first_frame'] * 1000:.0f}" if r["first_frame"] else "–")
    emulator = results[-1][1]
    for name, r in results[:-1]:
        print(f"{name}: scrolling {emulator['scroll']['cpu'] / max(r['scroll']['cpu'], 1e-9):.1f} times cheaper "
              f"and {emulator['rss'] / r['rss']:.1f} times smaller than the emulator")


if __name__ == "__main__":
    main()

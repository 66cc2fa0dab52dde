#!/usr/bin/python3
"""emag in a real terminal emulator under Xvfb, checked cell by cell from screenshots.

    real_terminals.py TERMINAL[:MODE] EMAG EXPECTED_PAGES ARTICLES.DAT

TERMINAL is one of xterm kitty alacritty urxvt st xfce4-terminal tmux screen konsole (tmux and
screen run inside xterm); MODE, when given, is the colour mode forced by EMAG_COLOURS (24bit, 256,
16), to prove that mode's drawing on a terminal that would choose another. The run starts its own Xvfb (display chosen by the server), opens the
terminal at 80x25 on a small script that notes the tty modes and the terminal's palette, draws two
marks in the corners (from which the cell grid is measured), and starts emag on the sample issue.
Keys go in by xdotool; screenshots come from xwd. Each check compares the colours of every cell,
the background and the foreground of its glyph, with the page the headless host shows at that
point (EXPECTED_PAGES writes them), through the colour mode the terminal is expected to get:

  intro      the intro picture right after its fade in (a terminal that shows nothing until a
             key arrives fails here)
  fade       one screenshot during the fade out after Esc, neither the full colours nor black
  menu       the main menu
  article    the first article after Down was held for a second, and how many rows it ran on
             after the release
  leaving    the leaving page after Esc in the menu
  end        farewell on row 1 in the terminal's own colours, the rest blank, tty modes and the
             terminal's palette as before

Exit 0 when every check passes, 1 when one fails, 77 when the terminal (or Xvfb, xdotool, xwd)
is not installed or the sample issue is not built. Prints one matrix line per run:
  MATRIX terminal | version | mode | page after fade | fades visible | rows past release |
         glyphs seamless | terminal restored
Environment: EMAG_REAL_TERMINAL_KEEP=1 keeps the work folder with the screenshots.
"""
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import tty

SKIP = 77
FAREWELL = "quaxle emag#1, it only gets better from here"
START = time.monotonic()
WAIT = 60.0  # seconds for anything to appear: generous, the machine may be loaded
TITLE = "emag-real-terminal"
VGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
SLOT_OF_TEXT_COLOUR = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]
BLANK_GLYPHS = (0x00, 0x20, 0xFF)
SHADE_GLYPHS = (0xB0, 0xB1, 0xB2)
# Half blocks: the side their foreground fills.
HALF_BLOCKS = {0xDF: "top", 0xDC: "bottom", 0xDD: "left", 0xDE: "right"}


# ---- the terminal side: run inside the terminal by the scripts below ----

def query_palette():
    """Prints the 16 palette slots the terminal reports, one 'slot rgb' line each."""
    fd = os.open("/dev/tty", os.O_RDWR | os.O_NOCTTY)
    saved = termios.tcgetattr(fd)
    tty.setraw(fd)
    try:
        os.write(fd, b"".join(b"\x1b]4;%d;?\x1b\\" % s for s in range(16)) + b"\x1b[c")
        reply = b""
        deadline = time.monotonic() + 5
        while not re.search(rb"\x1b\[\?[0-9;]*c", reply) and time.monotonic() < deadline:
            if select.select([fd], [], [], 0.2)[0]:
                reply += os.read(fd, 4096)
    finally:
        termios.tcsetattr(fd, termios.TCSAFLUSH, saved)
    for slot, colour in re.findall(rb"\x1b\]4;(\d+);(rgb:[0-9a-fA-F/]+)", reply):
        print(int(slot), colour.decode())


# ---- the X side ----

def run(arguments, **options):
    return subprocess.run(arguments, check=True, capture_output=True, timeout=WAIT, **options).stdout


def start_xvfb(work):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
                               "tcp", "-noreset"], pass_fds=[write_end], stdout=subprocess.DEVNULL,
                              stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + WAIT
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        if select.select([read_end], [], [], 1)[0]:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number.decode().strip()


LAST_SHOT = [b""]


def screenshot(window):
    """The window's pixels as rows of (r, g, b) in a numpy array."""
    import numpy as np
    data = run(["xwd", "-silent", "-id", window])
    LAST_SHOT[0] = data
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolours = header[7], header[11], header[12], header[19]
    if bits_per_pixel != 32:
        raise RuntimeError("screenshot with %d bits a pixel" % bits_per_pixel)
    start = header_size + ncolours * 12
    pixels = np.frombuffer(data, dtype=np.uint8, count=bytes_per_line * height, offset=start)
    pixels = pixels.reshape(height, bytes_per_line)[:, :width * 4].reshape(height, width, 4)
    if byte_order == 0:  # LSBFirst: blue, green, red, unused
        return pixels[:, :, 2::-1].astype(np.int32)
    return pixels[:, :, 1:4].astype(np.int32)


class Grid:
    """Where the 80x25 cells lie in the window, measured from two marked corner cells."""

    def __init__(self, before, after):
        import numpy as np
        changed = np.argwhere(np.any(before != after, axis=2))
        if len(changed) == 0:
            raise RuntimeError("the corner marks did not show")
        middle_x = before.shape[1] // 2
        left = changed[changed[:, 1] < middle_x]
        right = changed[changed[:, 1] >= middle_x]
        if len(left) == 0 or len(right) == 0:
            raise RuntimeError("only one corner mark showed")
        self.x0, self.y0 = int(left[:, 1].min()), int(left[:, 0].min())
        x1, y1 = int(right[:, 1].max()) + 1, int(right[:, 0].max()) + 1
        self.width = round((x1 - self.x0) / 80)
        self.height = round((y1 - self.y0) / 25)
        if self.width < 4 or self.height < 6:
            raise RuntimeError("cells of %dx%d pixels" % (self.width, self.height))

    def cells(self, image):
        """Array [row][column][y][x] of packed 0xRRGGBB colours."""
        area = image[self.y0:self.y0 + 25 * self.height, self.x0:self.x0 + 80 * self.width]
        packed = area[:, :, 0] << 16 | area[:, :, 1] << 8 | area[:, :, 2]
        return packed.reshape(25, self.height, 80, self.width).transpose(0, 2, 1, 3)


def unpack(rgb):
    return (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(unpack(a), unpack(b)))


def between(colour, a, b, tolerance):
    """The colour lies on the line from a to b: a blend of the two."""
    c, a, b = unpack(colour), unpack(a), unpack(b)
    span = [y - x for x, y in zip(a, b)]
    length = sum(d * d for d in span)
    t = 0.0 if length == 0 else max(0.0, min(1.0, sum((z - x) * d for x, z, d in zip(a, c, span)) / length))
    return all(abs(z - (x + t * d)) <= tolerance for x, z, d in zip(a, c, span))


def dominant(pixels):
    import numpy as np
    values, counts = np.unique(pixels, return_counts=True)
    return int(values[counts.argmax()])


def nearest_vga_slot(rgb):
    best = min(range(16), key=lambda c: sum((p - q) ** 2 for p, q in zip(unpack(rgb), unpack(VGA[c]))))
    return SLOT_OF_TEXT_COLOUR[best]


class Mode:
    """The colour a text colour shows in: the DAC's colour itself, the nearest of the 256, or the
    terminal's own colour for the nearest ANSI slot."""

    def __init__(self, name, palette):
        self.name = name
        self.palette = palette  # the terminal's own 16 colours, for the 16-colour mode
        self.tolerance = {"palette": 10, "24bit": 10, "256": 48, "16": 10}[name]

    def shows(self, rgb):
        if self.name == "16":
            return self.palette[nearest_vga_slot(rgb)]
        return rgb


def load_pages(path):
    pages = []
    data = open(path, "rb").read()
    for at in range(0, len(data), 4064):
        name = data[at:at + 16].rstrip(b"\0").decode()
        page = data[at + 16:at + 4016]
        colours = [int.from_bytes(data[at + 4016 + 3 * c:at + 4019 + 3 * c], "big") for c in range(16)]
        if not any(p[1] == page and p[0] == name for p in pages):
            pages.append((name, page, colours))
    return pages


def compare(cells, page, colours, mode, skip=()):
    """Cells whose colours are wrong, as (column, row, what) from 1; and the seam count."""
    wrong = []
    seams = 0
    for row in range(25):
        for column in range(80):
            if (column, row) in skip:
                continue
            glyph, attribute = page[(row * 80 + column) * 2], page[(row * 80 + column) * 2 + 1]
            background = mode.shows(colours[attribute >> 4 & 7])
            foreground = mode.shows(colours[attribute & 15])
            pixels = cells[row][column]
            shown = dominant(pixels)
            tolerance = mode.tolerance
            if glyph in BLANK_GLYPHS or foreground == background:
                right = near(shown, background, tolerance)
            elif glyph == 0xDB:
                right = near(shown, foreground, tolerance)
                seams += int(sum(1 for p in set(pixels.flatten().tolist()) if not near(p, foreground, tolerance)) > 0)
            elif glyph in HALF_BLOCKS:
                filled, other = halves(pixels, HALF_BLOCKS[glyph])
                right = near(dominant(filled), foreground, tolerance) and near(dominant(other), background, tolerance)
            elif glyph in SHADE_GLYPHS:
                # Drawn as a dot pattern, or (alacritty) as one colour between the two.
                right = between(shown, background, foreground, tolerance)
            else:
                right = near(shown, background, tolerance) or near(shown, foreground, tolerance)
            if not right:
                wrong.append((column + 1, row + 1, "%06x where %06x on %06x" % (shown, foreground, background)))
    return wrong, seams


def halves(pixels, side):
    """The middle of the cell's half on that side and of the other half, away from the line between."""
    height, width = pixels.shape
    top, bottom = pixels[height // 8:3 * height // 8], pixels[5 * height // 8:7 * height // 8]
    left, right = pixels[:, width // 8:3 * width // 8], pixels[:, 5 * width // 8:7 * width // 8]
    return {"top": (top, bottom), "bottom": (bottom, top), "left": (left, right), "right": (right, left)}[side]


def brightness(rgb):
    return sum(unpack(rgb))


class Run:
    def __init__(self, name, emag, expected_tool, issue, forced_mode=""):
        self.name = name
        self.forced_mode = forced_mode
        self.emag = emag
        self.expected_tool = expected_tool
        self.issue = issue
        self.work = tempfile.mkdtemp(prefix="emag-real-%s-" % name)
        self.failures = []
        self.matrix = {"terminal": name + (" (%s forced)" % forced_mode if forced_mode else ""), "version": "", "mode": "", "after fade": "no", "fades": "no",
                       "past release": "-", "seamless": "-", "restored": "no"}
        self.shots = 0
        # tmux's server and screen's session leave the terminal's process group: ended by name.
        self.session_name = "emag-real-%d" % os.getpid()

    # -- set-up --

    def prepare(self):
        issue = os.path.join(self.work, "issue")
        os.mkdir(issue)
        shutil.copy(self.issue, os.path.join(issue, "ARTICLES.DAT"))
        pages = os.path.join(self.work, "pages.bin")
        run([self.expected_tool, pages], cwd=issue)
        self.pages = load_pages(pages)
        me = os.path.abspath(__file__)
        w = self.work
        inner = f"""#!/bin/sh
cd "{w}/issue"
stty -g > "{w}/stty.before"
/usr/bin/python3 "{me}" query-palette > "{w}/palette.before"
printf '\\033[?25l\\033[H\\033[2J'
touch "{w}/cleared"
while [ ! -e "{w}/mark" ]; do sleep 0.05; done
printf '\\033[7m \\033[25;80H \\033[0m'
while [ ! -e "{w}/go" ]; do sleep 0.05; done
env | grep -E '^(TERM|COLORTERM|TMUX|STY)=' > "{w}/environment"
"{self.emag}" 2> "{w}/emag.errors"
echo $? > "{w}/exit"
stty -g > "{w}/stty.after"
/usr/bin/python3 "{me}" query-palette > "{w}/palette.after"
stty -echo
touch "{w}/done"
exec sleep 3600
"""
        open(os.path.join(w, "inner.sh"), "w").write(inner)
        # tmux and screen run inside xterm; the outer palette is what the 16 colours look like.
        outer = f"""#!/bin/sh
/usr/bin/python3 "{me}" query-palette > "{w}/palette.outer"
"""
        if self.name == "tmux":
            open(os.path.join(w, "tmux.conf"), "w").write("set -g status off\n")
            outer += f'exec tmux -L {self.session_name} -f "{w}/tmux.conf" new-session sh "{w}/inner.sh"\n'
        elif self.name == "screen":
            open(os.path.join(w, "screenrc"), "w").write("startup_message off\nterm screen\n")
            outer += f'exec screen -S {self.session_name} -c "{w}/screenrc" sh "{w}/inner.sh"\n'
        else:
            outer += f'exec sh "{w}/inner.sh"\n'
        open(os.path.join(w, "outer.sh"), "w").write(outer)

    def terminal_command(self):
        script = os.path.join(self.work, "outer.sh")
        # xterm's own bitmap font has no block characters: a scalable font with all of them.
        xterm = ["xterm", "-T", TITLE, "-geometry", "80x25", "-fa", "DejaVu Sans Mono", "-fs", "9", "-e", "sh", script]
        commands = {
            "xterm": xterm,
            "tmux": xterm,
            "screen": xterm,
            "kitty": ["kitty", "--config", "NONE", "--title", TITLE, "-o", "initial_window_width=80c",
                      "-o", "initial_window_height=25c", "-o", "remember_window_size=no", "-o",
                      "window_padding_width=0", "sh", script],
            "alacritty": ["alacritty", "--config-file", "/dev/null", "--title", TITLE, "-o",
                          "window.dimensions.columns=80", "-o", "window.dimensions.lines=25", "-e", "sh", script],
            "urxvt": ["urxvt", "-title", TITLE, "-geometry", "80x25", "+sb", "-e", "sh", script],
            "st": ["stterm", "-t", TITLE, "-g", "80x25", "-e", "sh", script],
            "xfce4-terminal": ["dbus-run-session", "--", "xfce4-terminal", "--disable-server", "--title", TITLE,
                               "--geometry", "80x25", "--hide-menubar", "--hide-scrollbar", "--hide-toolbar",
                               "-x", "sh", script],
            "konsole": ["konsole", "--separate", "--hide-menubar", "--hide-tabbar", "-p", "TerminalColumns=80",
                        "-p", "TerminalRows=25", "-e", "sh", script],
        }
        return commands[self.name]

    def version(self):
        arguments = {"xterm": ["xterm", "-version"], "tmux": ["tmux", "-V"], "screen": ["screen", "--version"],
                     "kitty": ["kitty", "--version"], "alacritty": ["alacritty", "--version"],
                     "urxvt": ["dpkg-query", "-W", "-f", "${Version}", "rxvt-unicode"],
                     "st": ["dpkg-query", "-W", "-f", "${Version}", "stterm"],
                     "xfce4-terminal": ["xfce4-terminal", "--version"], "konsole": ["konsole", "--version"]}
        try:
            text = subprocess.run(arguments[self.name], capture_output=True, text=True, timeout=WAIT).stdout
            return text.strip().splitlines()[0] if text.strip() else ""
        except (OSError, subprocess.SubprocessError):
            return ""

    def wait_file(self, name, seconds=WAIT, quiet=False):
        path = os.path.join(self.work, name)
        deadline = time.monotonic() + seconds
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                if quiet:
                    return path
                raise RuntimeError("timed out waiting for %s" % name)
            if self.terminal.poll() is not None and self.name != "xfce4-terminal":
                raise RuntimeError("the terminal ended (exit %s)" % self.terminal.returncode)
            time.sleep(0.05)
        return path

    def touch(self, name):
        open(os.path.join(self.work, name), "w").close()

    def key(self, *keys, hold=None):
        run(["xdotool", "windowfocus", "--sync", self.window])
        if hold is None:
            run(["xdotool", "key", "--delay", "150"] + list(keys))
        else:
            run(["xdotool", hold] + list(keys))

    def shot(self):
        self.shots += 1
        return self.grid.cells(screenshot(self.window))

    # -- checks --

    def candidates(self, name):
        return [(page, colours) for n, page, colours in self.pages if n == name]

    def best(self, cells, name):
        """The candidate page that the cells match best: (index, wrong cells, seams)."""
        results = []
        for index, (page, colours) in enumerate(self.candidates(name)):
            wrong, seams = compare(cells, page, colours, self.mode)
            results.append((len(wrong), index, wrong, seams))
            if not wrong:
                break
        count, index, wrong, seams = min(results)
        return index, wrong, seams

    def wait_page(self, name, seconds=20.0):
        """Waits until the terminal shows the named page; the last comparison when it never does."""
        deadline = time.monotonic() + seconds
        previous = None
        while True:
            cells = self.shot()
            index, wrong, seams = self.best(cells, name)
            # At most 2% of the cells (a few glyph edges), the same in two screenshots: the fade is over.
            if (len(wrong) <= 40 and wrong == previous) or time.monotonic() > deadline:
                return index, wrong, seams, cells
            previous = wrong

    def check(self, what, wrong):
        print("%.1f s: %s, %d cells wrong" % (time.monotonic() - START, what, len(wrong)))
        if len(wrong) > 40:
            # The screenshot stays with the work folder (EMAG_REAL_TERMINAL_KEEP=1) for a look.
            open(os.path.join(self.work, what.replace(" ", "-") + ".xwd"), "wb").write(LAST_SHOT[0])
            sample = "; ".join("(%d,%d) %s" % w for w in wrong[:6])
            self.failures.append("%s: %d cells wrong, e.g. %s" % (what, len(wrong), sample))
            return False
        return True

    def mid_fade(self, cells, page, colours):
        """Cells of bright colour that show neither their colour nor black, as a share of them."""
        bright = between = 0
        for row in range(25):
            for column in range(80):
                glyph, attribute = page[(row * 80 + column) * 2], page[(row * 80 + column) * 2 + 1]
                # The colour that fills the cell: the background, or the foreground of a full block.
                full = self.mode.shows(colours[attribute & 15 if glyph == 0xDB else attribute >> 4 & 7])
                if brightness(full) < 200:
                    continue
                bright += 1
                shown = dominant(cells[row][column])
                if 0.08 * brightness(full) < brightness(shown) < 0.8 * brightness(full):
                    between += 1
        return between / bright if bright else 0.0

    def expected_mode(self):
        if self.forced_mode:
            return self.forced_mode
        return {"tmux": "256", "screen": "16", "konsole": "24bit"}.get(self.name, "palette")

    def read_palette(self, name):
        path = os.path.join(self.work, name)
        if not os.path.exists(path):
            return {}
        return {int(s): c for s, c in (line.split() for line in open(path) if line.strip())}

    def terminal_palette(self):
        """The terminal's own 16 colours as 0xRRGGBB, from its answers (the outer one for tmux, screen)."""
        answers = self.read_palette("palette.outer")
        palette = []
        for slot in range(16):
            colour = answers.get(slot)
            if colour is None:
                palette.append(VGA[SLOT_OF_TEXT_COLOUR.index(slot)])
                continue
            parts = colour[4:].split("/")
            palette.append(int("".join("%02x" % (int(p, 16) * 255 // (16 ** len(p) - 1)) for p in parts), 16))
        return palette

    def session(self):
        self.matrix["version"] = self.version()
        self.prepare()
        self.xvfb, display = start_xvfb(self.work)
        environment = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", EMAG_COLOURS="")
        for variable in ("COLORTERM", "TMUX", "STY", "TERM", "EMAG_COLOURS", "WINDOWID"):
            environment.pop(variable, None)
        environment["TERM"] = "dumb"  # what the terminal replaces with its own
        if self.forced_mode:
            environment["EMAG_COLOURS"] = self.forced_mode
        self.env = environment
        log = open(os.path.join(self.work, "terminal.log"), "w")
        self.terminal = subprocess.Popen(self.terminal_command(), env=environment, stdout=log, stderr=log,
                                         start_new_session=True, cwd=self.work)
        self.wait_file("cleared")
        os.environ["DISPLAY"] = display
        self.window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % TITLE]).split()[0].decode()
        blank = screenshot(self.window)
        # The clear may not be painted yet: take the blank again until two agree.
        for _ in range(100):
            again = screenshot(self.window)
            if (again == blank).all():
                break
            blank = again
        self.touch("mark")
        marked = blank
        deadline = time.monotonic() + WAIT
        while (marked == blank).all() and time.monotonic() < deadline:
            marked = screenshot(self.window)
        self.grid = Grid(blank, marked)
        self.mode = Mode(self.expected_mode(), self.terminal_palette())
        self.matrix["mode"] = self.mode.name
        self.touch("go")

        # The intro, right after its fade in: no key may be needed to show it.
        index, wrong, seams, cells = self.wait_page("intro")
        if self.check("intro after its fade in", wrong):
            self.matrix["after fade"] = "yes"
        intro_page, intro_colours = self.candidates("intro")[0]
        self.matrix["seamless"] = "yes" if seams == 0 else "no (%d of the full blocks)" % seams

        # A fade out: one screenshot in its middle.
        self.key("Escape")
        # Half the bright cells in between; a fifth with the 16 colours, where a colour with no
        # nearer one between it and black (red, blue) goes dark at once half way.
        wanted = 0.2 if self.mode.name == "16" else 0.5
        # Screenshots as fast as they come for the fade's 0.9 s and a margin; judged afterwards.
        deadline = time.monotonic() + 2.0
        shots = []
        while time.monotonic() < deadline:
            shots.append(self.shot())
        best = max(self.mid_fade(cells, intro_page, intro_colours) for cells in shots)
        if best >= wanted:
            self.matrix["fades"] = "yes"
        else:
            self.failures.append("fade: no screenshot between the full colours and black (best %.0f%% of the "
                                 "bright cells)" % (100 * best))

        index, wrong, seams, cells = self.wait_page("menu")
        self.check("main menu", wrong)

        # The first item's article, Down held for a second.
        self.key("Return")
        index, wrong, seams, cells = self.wait_page("article")
        self.check("article before scrolling", wrong)
        self.key("Down", hold="keydown")
        time.sleep(1.0)  # how long the reader holds the key
        self.key("Down", hold="keyup")
        at_release, wrong, seams = self.best(self.shot(), "article")
        previous = None
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            index, wrong, seams = self.best(self.shot(), "article")
            if index == previous:
                break
            previous = index
            time.sleep(0.3)  # the scroll has stopped when two screenshots this far apart agree
        if self.check("article after holding Down", wrong):
            if index == 0:
                self.failures.append("article: holding Down did not scroll")
            self.matrix["past release"] = str(index - at_release)

        # Leave: back to the menu, Esc to the leaving page, Enter to the end.
        self.key("Escape")
        self.wait_page("menu")
        self.key("Escape")
        index, wrong, seams, cells = self.wait_page("leaving")
        self.check("leaving page", wrong)
        deadline = time.monotonic() + WAIT
        while not os.path.exists(os.path.join(self.work, "exit")) and time.monotonic() < deadline:
            self.key("Return")
            self.wait_file("exit", 5, quiet=True)
        self.wait_file("done")
        self.check_end()

    def check_end(self):
        errors = open(os.path.join(self.work, "emag.errors")).read()
        exit_code = open(os.path.join(self.work, "exit")).read().strip()
        if exit_code != "0":
            self.failures.append("end: exit code %s, standard error %r" % (exit_code, errors))
        restored = True
        if open(os.path.join(self.work, "stty.before")).read() != open(os.path.join(self.work, "stty.after")).read():
            self.failures.append("end: the tty modes differ from before")
            restored = False
        before, after = self.read_palette("palette.before"), self.read_palette("palette.after")
        if before != after:
            changed = sorted(s for s in set(before) | set(after) if before.get(s) != after.get(s))
            self.failures.append("end: palette slots %s differ from before" % changed)
            restored = False
        # The farewell on row 1 in the terminal's own text colours, nothing below it but the cursor.
        cells = self.shot()
        background = dominant(cells[24][79])
        farewell_cells = [c for c, ch in enumerate(FAREWELL) if ch != " "]
        missing = [c + 1 for c in farewell_cells if all(near(p, background, 10) for p in set(cells[0][c].flatten().tolist()))]
        stray = [(c + 1, r + 1) for r in range(1, 25) for c in range(80)
                 if (c, r) != (0, 1) and any(not near(p, background, 10) for p in set(cells[r][c].flatten().tolist()))]
        if missing or stray or any(not near(dominant(cells[0][c]), background, 10) for c in range(len(FAREWELL), 80)):
            self.failures.append("end: farewell not alone on row 1 (empty columns %s, marks at %s)" % (missing[:5], stray[:5]))
            restored = False
        self.matrix["restored"] = "yes" if restored else "no"

    def close(self):
        if self.name == "tmux":
            subprocess.run(["tmux", "-L", self.session_name, "kill-server"], capture_output=True, timeout=WAIT)
        elif self.name == "screen":
            subprocess.run(["screen", "-S", self.session_name, "-X", "quit"], capture_output=True, timeout=WAIT)
        for process in (getattr(self, "terminal", None), getattr(self, "xvfb", None)):
            if process is None or process.poll() is not None:
                continue
            try:
                os.killpg(process.pid, signal.SIGTERM) if process is self.terminal else process.terminate()
                process.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                process.kill()
        if os.environ.get("EMAG_REAL_TERMINAL_KEEP"):
            print("work folder kept:", self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "query-palette":
        query_palette()
        return 0
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    name, _, forced_mode = sys.argv[1].partition(":")
    if forced_mode not in ("", "24bit", "256", "16"):
        print("unknown colour mode %s" % forced_mode)
        return 2
    emag, expected_tool, issue = (os.path.abspath(a) for a in sys.argv[2:])
    binary = {"st": "stterm", "tmux": "tmux", "screen": "screen"}.get(name, name)
    for tool in ("Xvfb", "xdotool", "xwd", binary) + (("xterm",) if name in ("tmux", "screen") else ()):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed" % tool)
            return SKIP
    if not os.path.exists(issue):
        print("SKIP: %s does not exist (the sample issue is not built yet)" % issue)
        return SKIP
    try:
        import numpy  # noqa: F401
    except ImportError:
        print("SKIP: python3-numpy is not installed")
        return SKIP
    session = Run(name, emag, expected_tool, issue, forced_mode)
    try:
        session.session()
    except (RuntimeError, subprocess.SubprocessError, OSError) as error:
        session.failures.append("stopped: %s" % error)
    finally:
        session.close()
    m = session.matrix
    print("MATRIX | %s | %s | %s | %s | %s | %s | %s | %s |" % (m["terminal"], m["version"], m["mode"], m["after fade"],
                                                              m["fades"], m["past release"], m["seamless"],
                                                              m["restored"]))
    print("screenshots: %d" % session.shots)
    for failure in session.failures:
        print("FAIL:", failure)
    return 1 if session.failures else 0


if __name__ == "__main__":
    sys.exit(main())

"""Text-mode canvas: 80-column cells of CP437 character + attribute, with a
renderer that turns a true-colour picture into half blocks and shade
characters over the 16 VGA colours (backgrounds 0-7 only)."""

import math

WIDTH = 80

PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

# CP437 codes of the characters the pieces are drawn with.
FULL, UPPER, LOWER = 0xDB, 0xDF, 0xDC
LIGHT, MEDIUM, DARK = 0xB0, 0xB1, 0xB2

_UNICODE_TO_CP437 = {}


def _build_cp437_table():
    for code in range(256):
        ch = bytes([code]).decode("cp437")
        _UNICODE_TO_CP437.setdefault(ch, code)


_build_cp437_table()


def cp437(text):
    """Codes of a text written with the Unicode forms of CP437 characters."""
    return [_UNICODE_TO_CP437[ch] for ch in text]


# ---------------------------------------------------------------- colour maths

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def _distance(a, b):
    dr, dg, db = a[0] - b[0], a[1] - b[1], a[2] - b[2]
    return 0.30 * dr * dr + 0.59 * dg * dg + 0.11 * db * db


def _hash(ix, iy, seed):
    n = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def rand2(ix, iy, seed=0):
    return _hash(int(ix), int(iy), seed)


def noise(x, y, seed=0):
    """Smooth value noise in [0, 1]."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = _hash(ix, iy, seed)
    b = _hash(ix + 1, iy, seed)
    c = _hash(ix, iy + 1, seed)
    d = _hash(ix + 1, iy + 1, seed)
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy


def fbm(x, y, octaves=4, seed=0):
    total, amp, norm = 0.0, 0.5, 0.0
    for o in range(octaves):
        total += amp * noise(x, y, seed + o * 17)
        norm += amp
        x, y, amp = x * 2.03, y * 2.03, amp * 0.5
    return total / norm


# ------------------------------------------------------------ ordered dithering

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]

_pair_cache = {}


def _best_pair(rgb):
    """The two palette colours and the share of the second whose 16-step
    pattern comes closest to rgb, with a penalty on far-apart pairs so that
    mixes stay within one ramp."""
    key = (int(rgb[0]) >> 2, int(rgb[1]) >> 2, int(rgb[2]) >> 2)
    hit = _pair_cache.get(key)
    if hit is not None:
        return hit
    c = (key[0] * 4 + 2, key[1] * 4 + 2, key[2] * 4 + 2)
    best = None
    for a in range(16):
        pa = PALETTE[a]
        for b in range(a, 16):
            pb = PALETTE[b]
            d = (pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2])
            dd = 0.30 * d[0] * d[0] + 0.59 * d[1] * d[1] + 0.11 * d[2] * d[2]
            if dd == 0:
                steps = 0
            else:
                t = (0.30 * d[0] * (c[0] - pa[0]) + 0.59 * d[1] * (c[1] - pa[1])
                     + 0.11 * d[2] * (c[2] - pa[2])) / dd
                steps = int(round(clamp(t) * 16))
            m = mix(pa, pb, steps / 16)
            err = _distance(m, c) + 0.09 * dd * (abs(steps / 16 - 0.5) + 0.5)
            if best is None or err < best[0]:
                best = (err, a, b, steps)
    hit = best[1:]
    _pair_cache[key] = hit
    return hit


def dither(rgb, x, y):
    """Palette index of pixel (x, y) under 4x4 ordered dithering."""
    a, b, steps = _best_pair(rgb)
    return b if BAYER4[y & 3][x & 3] < steps else a


# ------------------------------------------------------------------ the canvas

class Canvas:
    """Rows of 80 cells; each cell is [char, fg, bg]."""

    def __init__(self, rows, char=0x20, fg=7, bg=0):
        self.rows = rows
        self.cells = [[[char, fg, bg] for _ in range(WIDTH)] for _ in range(rows)]

    def inside(self, x, y):
        return 0 <= x < WIDTH and 0 <= y < self.rows

    def put(self, x, y, char, fg, bg=None):
        if not self.inside(x, y):
            return
        cell = self.cells[y][x]
        cell[0], cell[1] = char, fg
        if bg is not None:
            cell[2] = bg

    def text(self, x, y, s, fg, bg=None):
        for i, code in enumerate(cp437(s)):
            self.put(x + i, y, code, fg, bg)

    def fill(self, x0, y0, x1, y1, char, fg, bg):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, char, fg, bg)

    def box(self, x0, y0, x1, y1, light, dark, bg=0, double=True):
        """A frame lit from the top left: light top and left, dark bottom and right."""
        h, v, tl, tr, bl, br = ("═║╔╗╚╝" if double else "─│┌┐└┘")
        for x in range(x0 + 1, x1):
            self.text(x, y0, h, light, bg)
            self.text(x, y1, h, dark, bg)
        for y in range(y0 + 1, y1):
            self.text(x0, y, v, light, bg)
            self.text(x1, y, v, dark, bg)
        self.text(x0, y0, tl, light, bg)
        self.text(x1, y0, tr, light, bg)
        self.text(x0, y1, bl, light, bg)
        self.text(x1, y1, br, dark, bg)

    def panel(self, x0, y0, x1, y1, light, dark):
        """A black label panel in a single raised frame."""
        self.fill(x0, y0, x1, y1, 0x20, 7, 0)
        self.box(x0, y0, x1, y1, light, dark, 0, double=False)

    def pixel(self, px, py):
        """Colour index shown by half-cell pixel (px, py) of a half-block cell."""
        char, fg, bg = self.cells[py >> 1][px]
        top = py % 2 == 0
        if char == FULL:
            return fg
        if char == UPPER:
            return fg if top else bg
        if char == LOWER:
            return bg if top else fg
        return bg

    def set_pixel(self, px, py, colour):
        """Sets one half-cell pixel, keeping the other half of its cell."""
        if not (0 <= px < WIDTH and 0 <= py < self.rows * 2):
            return
        top, bottom = self.pixel(px, py & ~1), self.pixel(px, py | 1)
        if py % 2 == 0:
            top = colour
        else:
            bottom = colour
        self.cells[py >> 1][px] = list(pack_halves(top, bottom))

    def tag(self, text, corner="br", fg=8, bg=None):
        """An artist's signature in a corner of the piece."""
        y = self.rows - 1 if corner[0] == "b" else 0
        x = WIDTH - len(text) - 1 if corner[1] == "r" else 1
        self.text(x, y, text, fg, bg)

    def to_bytes(self):
        out = bytearray()
        for row in self.cells:
            for char, fg, bg in row:
                if not (0 <= bg <= 7 and 0 <= fg <= 15):
                    raise ValueError("attribute out of range")
                out += bytes([char, (bg << 4) | fg])
        return bytes(out)


def pack_halves(top, bottom):
    """The cell showing palette colours top and bottom with a background of 0-7.
    Both bright: the top one keeps its colour, the bottom drops to its dark twin."""
    if top == bottom:
        return (FULL, top, 0) if top > 7 else (0x20, 7, top)
    if top > 7 and bottom > 7:
        bottom = DARK_TWIN[bottom]
        if top == bottom:
            return (FULL, top, 0)
    if top > 7:
        return (UPPER, top, bottom)
    if bottom > 7:
        return (LOWER, bottom, top)
    return (UPPER, top, bottom)


DARK_TWIN = {8: 0, 9: 1, 10: 2, 11: 3, 12: 4, 13: 5, 14: 6, 15: 7}


# ---------------------------------------------------------- picture rendering

def _clip(rgb):
    return (clamp(rgb[0], 0, 255), clamp(rgb[1], 0, 255), clamp(rgb[2], 0, 255))


def ramp_pixel(ramp, t, x, y):
    """Palette index at t (0-1) along a ramp of palette indices, ordered-dithered
    between its two nearest steps."""
    pos = clamp(t) * (len(ramp) - 1)
    i = min(int(pos), len(ramp) - 2)
    f = pos - i
    return ramp[i + 1] if (BAYER4[y & 3][x & 3] + 0.5) / 16 < f else ramp[i]


def ramp_cell(ramp, t):
    """The blank, block or shade cell nearest to t along a ramp, or None when
    its two steps are both bright (no shade character can mix them)."""
    pos = clamp(t) * (len(ramp) - 1)
    i = min(int(pos), len(ramp) - 2)
    share = round((pos - i) * 4) / 4
    lo, hi = ramp[i], ramp[i + 1]
    if share == 0:
        return (0x20, 7, lo) if lo < 8 else (FULL, lo, 0)
    if share == 1:
        return (0x20, 7, hi) if hi < 8 else (FULL, hi, 0)
    if lo < 8:
        fg, bg = hi, lo
    elif hi < 8:
        fg, bg, share = lo, hi, 1 - share
    else:
        return None
    char = {0.25: LIGHT, 0.5: MEDIUM, 0.75: DARK}[share]
    return (char, fg, bg)


def _resolve(value, x, y):
    """Palette index of one pixel from what a scene returned for it, and the
    other colour of its dithering pair (what it may fall back to)."""
    if isinstance(value, int):
        return value, value
    if len(value) == 2:
        ramp, t = value
        pos = clamp(t) * (len(ramp) - 1)
        i = min(int(pos), len(ramp) - 2)
        chosen = ramp_pixel(ramp, t, x, y)
        return chosen, (ramp[i] if chosen == ramp[i + 1] else ramp[i + 1])
    a, b, _ = _best_pair(_clip(value))
    chosen = dither(_clip(value), x, y)
    return chosen, (a if chosen == b else b)


def _rgb(value):
    if isinstance(value, int):
        return PALETTE[value]
    if len(value) == 2:
        ramp, t = value
        pos = clamp(t) * (len(ramp) - 1)
        i = min(int(pos), len(ramp) - 2)
        return mix(PALETTE[ramp[i]], PALETTE[ramp[i + 1]], pos - i)
    return _clip(value)


def render(canvas, scene, y0=0, y1=None, mode="half", smooth=0.06):
    """Draws scene(px, py) into rows y0..y1-1 of the canvas. Pixel coordinates
    are half cells: px 0-79, py 0..2*rows-1. A scene gives for each pixel a
    palette index, (ramp, t) for a place along a ramp of palette indices, an
    (r, g, b) colour, or None to leave that pixel as it is.
    mode "half": two dithered pixels per cell; "auto": where both halves of a
    cell lie on one ramp within `smooth` of each other, one shade character
    stands for them, half blocks elsewhere."""
    if y1 is None:
        y1 = canvas.rows
    for cy in range(y0, y1):
        for cx in range(WIDTH):
            top = scene(cx, cy * 2)
            bottom = scene(cx, cy * 2 + 1)
            if top is None and bottom is None:
                continue
            if top is None or bottom is None:
                for py, value in ((cy * 2, top), (cy * 2 + 1, bottom)):
                    if value is not None:
                        canvas.set_pixel(cx, py, _resolve(value, cx, py)[0])
                continue
            if (mode == "auto" and not isinstance(top, int) and not isinstance(bottom, int)
                    and len(top) == 2 and len(bottom) == 2 and top[0] == bottom[0]
                    and abs(top[1] - bottom[1]) < smooth):
                cell = ramp_cell(top[0], (top[1] + bottom[1]) / 2)
                if cell is not None:
                    canvas.cells[cy][cx] = list(cell)
                    continue
            t, t_alt = _resolve(top, cx, cy * 2)
            b, b_alt = _resolve(bottom, cx, cy * 2 + 1)
            canvas.cells[cy][cx] = list(_pack_dithered(t, t_alt, b, b_alt, _rgb(top), _rgb(bottom)))


def _pack_dithered(t, t_alt, b, b_alt, top_rgb, bottom_rgb):
    if t > 7 and b > 7 and t != b:
        # Backgrounds are 0-7, so one pixel has to change: to the other colour
        # of its dithering pair or to the other pixel's colour, whichever loses
        # least.
        def cost(ct, cb):
            return _distance(PALETTE[ct], top_rgb) + _distance(PALETTE[cb], bottom_rgb)
        choices = [(cost(t, t), t, t), (cost(b, b), b, b)]
        if t_alt < 8:
            choices.append((cost(t_alt, b), t_alt, b))
        if b_alt < 8:
            choices.append((cost(t, b_alt), t, b_alt))
        _, t, b = min(choices)
    return pack_halves(t, b)


def write(canvas, path):
    data = canvas.to_bytes()
    assert len(data) % 160 == 0 and len(data) // 160 <= 409
    with open(path, "wb") as f:
        f.write(data)

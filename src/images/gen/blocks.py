"""Drawing helpers for the built-in images: a canvas of CP437 cells, colour ramps made of the
shade characters, a shaded block font, half-block pixel pictures and box frames."""
import math
import os

WIDTH = 80

# The sixteen text-mode colours as the adapter shows them.
VGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
       (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
       (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]

# Code page 437 shows pictures for its control codes; Python's codec knows only the rest.
CP437_LOW = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼'


def cp437(ch):
    if ch in CP437_LOW[1:]:
        return bytes([CP437_LOW.index(ch)])
    if ch == '⌂':
        return b'\x7f'
    return ch.encode('cp437')


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def bayer(x, y):
    """Ordered-dither threshold in (0, 1) for a position."""
    return (BAYER4[y % 4][x % 4] + 0.5) / 16


def attr(fg, bg=0):
    assert 0 <= fg <= 15 and 0 <= bg <= 7, (fg, bg)
    return bg << 4 | fg


def dark_of(colour):
    """The colour a bright one stands on as a background: its dark twin (8 stands on 0)."""
    return colour if colour < 8 else (0 if colour == 8 else colour - 8)


def ramp(*colours):
    """Tones from dark to light through the colours: the blank, then for each step the brighter
    colour's ░▒▓ over the darker one and its solid block. Each tone is (char, fg, bg)."""
    tones = [(' ', 7, colours[0])] if colours[0] < 8 else [('█', colours[0], 0)]
    for dark, light in zip(colours, colours[1:]):
        base = dark_of(dark)
        tones += [('░', light, base), ('▒', light, base), ('▓', light, base), ('█', light, 0)]
    return tones


BLUE = ramp(0, 1, 9, 11, 15)
FIRE = ramp(0, 4, 12, 14, 15)
PURPLE = ramp(0, 5, 13, 15)
GREEN = ramp(0, 2, 10, 11)
GREY = ramp(0, 8, 7, 15)
CYAN = ramp(0, 3, 11, 15)
BROWN = ramp(0, 6, 14, 15)

# Short ramps for block letters, dark to light: mostly solid, one shade between steps.
FIRE_LETTERS = [('█', 4, 0), ('▓', 12, 4), ('█', 12, 0), ('▓', 14, 4), ('█', 14, 0), ('█', 15, 0)]
BLUE_LETTERS = [('█', 1, 0), ('▓', 9, 1), ('█', 9, 0), ('▓', 11, 1), ('█', 11, 0), ('█', 15, 0)]
CYAN_LETTERS = [('█', 3, 0), ('▓', 11, 3), ('█', 11, 0), ('▓', 15, 3), ('█', 15, 0)]
PURPLE_LETTERS = [('█', 5, 0), ('▓', 13, 5), ('█', 13, 0), ('▓', 15, 5), ('█', 15, 0)]
GREY_LETTERS = [('█', 8, 0), ('▓', 7, 0), ('█', 7, 0), ('▓', 15, 7), ('█', 15, 0)]
GREEN_LETTERS = [('█', 2, 0), ('▓', 10, 2), ('█', 10, 0), ('▓', 11, 2), ('█', 11, 0)]
BROWN_LETTERS = [('█', 6, 0), ('▓', 14, 6), ('█', 14, 0), ('▓', 15, 6), ('█', 15, 0)]


def tone_at(tones, v, x=0, y=0, dither=True):
    """The tone for a level v in [0, 1], dithered between neighbours by position."""
    v = min(max(v, 0.0), 1.0) * (len(tones) - 1)
    i = int(v + (bayer(x, y) if dither else 0.5))
    return tones[min(max(i, 0), len(tones) - 1)]


class Canvas:
    """Rows of 80 cells, addressed with 1-based column x and row y as the reader does."""

    def __init__(self, rows):
        self.rows = rows
        self.cells = [[(' ', 0x07) for _ in range(WIDTH)] for _ in range(rows)]

    def inside(self, x, y):
        return 1 <= x <= WIDTH and 1 <= y <= self.rows

    def put(self, x, y, ch, a):
        if self.inside(x, y):
            self.cells[y - 1][x - 1] = (ch, a)

    def get(self, x, y):
        return self.cells[y - 1][x - 1]

    def tone(self, x, y, t):
        ch, fg, bg = t
        self.put(x, y, ch, attr(fg, bg))

    def text(self, x, y, s, a):
        for i, ch in enumerate(s):
            self.put(x + i, y, ch, a)

    def centre(self, y, s, a, x1=1, x2=WIDTH):
        self.text(x1 + (x2 - x1 + 1 - len(s)) // 2, y, s, a)

    def fill(self, x1, y1, x2, y2, ch, a):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.put(x, y, ch, a)

    def gradient(self, x1, y1, x2, y2, tones, level):
        """Fills a block with tones; level(x, y) gives 0..1 for each cell."""
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.tone(x, y, tone_at(tones, level(x, y), x, y))

    def box(self, x1, y1, x2, y2, light, dark, double=True, fill=None):
        h, v, tl, tr, bl, br = ('═', '║', '╔', '╗', '╚', '╝') if double else \
            ('─', '│', '┌', '┐', '└', '┘')
        for x in range(x1 + 1, x2):
            self.put(x, y1, h, light)
            self.put(x, y2, h, dark)
        for y in range(y1 + 1, y2):
            self.put(x1, y, v, light)
            self.put(x2, y, v, dark)
        self.put(x1, y1, tl, light)
        self.put(x2, y1, tr, light)
        self.put(x1, y2, bl, light)
        self.put(x2, y2, br, dark)
        if fill is not None:
            self.fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, ' ', fill)

    def save(self, path):
        data = bytearray()
        for row in self.cells:
            for ch, a in row:
                assert a < 0x80, (path, ch, a)
                data += cp437(ch) + bytes([a])
        assert len(data) == self.rows * 160
        with open(path, 'wb') as f:
            f.write(data)


# --- half-block pictures --------------------------------------------------------------------

def nearest(rgb, choices=range(16)):
    return min(choices, key=lambda c: sum((a - b) ** 2 for a, b in zip(rgb, VGA[c])))


def dithered(rgb, px, py, spread=48):
    """The palette colour for a true-colour pixel, with ordered dithering."""
    d = (bayer(px, py) - 0.5) * spread
    return nearest(tuple(min(255, max(0, c + d)) for c in rgb))


def half_colour(cell, top):
    """The colour a cell shows in its top or bottom half, roughly for the shades."""
    ch, a = cell
    fg, bg = a & 15, a >> 4
    if ch in '█▓':
        return fg
    if ch == '▀':
        return fg if top else bg
    if ch == '▄':
        return bg if top else fg
    if ch == '▒':
        return fg if fg < 8 else bg
    return bg


def put_pixels(canvas, x1, y1, width, rows, pixel):
    """Draws a picture of width x 2*rows pixels from cell (x1, y1). pixel(px, py) gives a palette
    colour or None (that half keeps what is there). Each cell shows its top and bottom pixel with
    ▀/▄, the brighter one in the foreground since backgrounds are limited to colours 0-7."""
    for cy in range(rows):
        for cx in range(width):
            x, y = x1 + cx, y1 + cy
            if not canvas.inside(x, y):
                continue
            top = pixel(cx, 2 * cy)
            bottom = pixel(cx, 2 * cy + 1)
            if top is None and bottom is None:
                continue
            if top is None:
                top = half_colour(canvas.get(x, y), True)
            if bottom is None:
                bottom = half_colour(canvas.get(x, y), False)
            canvas.put(x, y, *half_cell(top, bottom))


def half_cell(top, bottom):
    if top == bottom:
        return ('█', attr(top)) if top >= 8 else (' ', attr(7, top))
    if bottom < 8:
        return '▀', attr(top, bottom)
    if top < 8:
        return '▄', attr(bottom, top)
    # Both bright: the dimmer one falls back to its dark twin.
    if sum(VGA[top]) >= sum(VGA[bottom]):
        return '▀', attr(top, dark_of(bottom))
    return '▄', attr(bottom, dark_of(top))


# --- the block font -------------------------------------------------------------------------
# Glyphs are ten pixel rows high (five cells in half blocks), strokes two pixels wide.

GLYPHS = {
    'a': ".####.|######|##..##|##..##|######|######|##..##|##..##|##..##|##..##",
    'b': "#####.|######|##..##|##..##|#####.|######|##..##|##..##|######|#####.",
    'c': ".#####|######|##....|##....|##....|##....|##....|##....|######|.#####",
    'd': "#####.|######|##..##|##..##|##..##|##..##|##..##|##..##|######|#####.",
    'e': ".#####|######|##....|##....|#####.|#####.|##....|##....|######|.#####",
    'f': ".#####|######|##....|##....|#####.|#####.|##....|##....|##....|##....",
    'g': ".#####|######|##....|##....|##.###|##.###|##..##|##..##|######|.####.",
    'h': "##..##|##..##|##..##|##..##|######|######|##..##|##..##|##..##|##..##",
    'i': "##|##|..|##|##|##|##|##|##|##",
    'j': "....##|....##|....##|....##|....##|....##|##..##|##..##|######|.####.",
    'k': "##..##|##..##|##.##.|##.##.|####..|####..|##.##.|##.##.|##..##|##..##",
    'l': "##...|##...|##...|##...|##...|##...|##...|##...|#####|#####",
    'm': "#######.|########|##.##.##|##.##.##|##.##.##|##.##.##|##.##.##|##.##.##|##.##.##|##.##.##",
    'n': "#####.|######|##..##|##..##|##..##|##..##|##..##|##..##|##..##|##..##",
    'o': ".####.|######|##..##|##..##|##..##|##..##|##..##|##..##|######|.####.",
    'p': "#####.|######|##..##|##..##|######|#####.|##....|##....|##....|##....",
    'q': ".####..|######.|##..##.|##..##.|##..##.|##..##.|##.###.|######.|.######|.....##",
    'r': "#####.|######|##..##|##..##|#####.|####..|##.##.|##.##.|##..##|##..##",
    's': ".#####|######|##....|##....|#####.|.#####|....##|....##|######|#####.",
    't': "######|######|..##..|..##..|..##..|..##..|..##..|..##..|..##..|..##..",
    'u': "##..##|##..##|##..##|##..##|##..##|##..##|##..##|##..##|######|.####.",
    'v': "##..##|##..##|##..##|##..##|##..##|##..##|.####.|.####.|..##..|..##..",
    'w': "##.##.##|##.##.##|##.##.##|##.##.##|##.##.##|##.##.##|##.##.##|##.##.##|########|.######.",
    'x': "##..##|##..##|##..##|.####.|..##..|..##..|.####.|##..##|##..##|##..##",
    'y': "##..##|##..##|##..##|##..##|######|.#####|....##|....##|######|#####.",
    'z': "######|######|....##|...##.|..##..|.##...|##....|##....|######|######",
    '0': ".####.|######|##..##|##.###|##.###|###.##|###.##|##..##|######|.####.",
    '1': ".##.|###.|###.|.##.|.##.|.##.|.##.|.##.|####|####",
    '2': ".####.|######|##..##|....##|..###.|.###..|##....|##....|######|######",
    '3': "#####.|######|....##|....##|.####.|.####.|....##|....##|######|#####.",
    '4': "##..##|##..##|##..##|##..##|######|######|....##|....##|....##|....##",
    '5': "######|######|##....|##....|#####.|######|....##|....##|######|#####.",
    '6': ".#####|######|##....|##....|#####.|######|##..##|##..##|######|.####.",
    '7': "######|######|....##|....##|...##.|...##.|..##..|..##..|..##..|..##..",
    '8': ".####.|######|##..##|##..##|.####.|######|##..##|##..##|######|.####.",
    '9': ".####.|######|##..##|##..##|######|.#####|....##|....##|######|#####.",
    '#': ".##..##.|.##..##.|########|########|.##..##.|.##..##.|########|########|.##..##.|.##..##.",
    '?': ".####.|######|##..##|....##|..###.|..##..|..##..|......|..##..|..##..",
    ' ': "...|...|...|...|...|...|...|...|...|...",
}
GLYPH_ROWS = 10


def text_mask(text, gap=1, sx=1, sy=1):
    """The pixels of a text in the block font: a set of (px, py) and the width in pixels."""
    pixels = set()
    x = 0
    for ch in text:
        rows = GLYPHS[ch].split('|')
        for gy, row in enumerate(rows):
            for gx, bit in enumerate(row):
                if bit == '#':
                    for dx in range(sx):
                        for dy in range(sy):
                            pixels.add((x + gx * sx + dx, gy * sy + dy))
        x += len(rows[0]) * sx + gap
    return pixels, x - gap


def text_width(text, gap=1, sx=1):
    return text_mask(text, gap, sx)[1]


def draw_letters(canvas, x1, y1, text, tones, gap=1, sx=1, sy=1, shadow=8, light=None):
    """Block letters with their top-left cell at (x1, y1), shaded through the tones from light at
    the top to dark at the bottom (or by light(px, py, height) in 0..1), with a drop shadow one
    cell down and right in the shadow colour."""
    pixels, width = text_mask(text, gap, sx, sy)
    height = GLYPH_ROWS * sy
    shade = light or (lambda px, py, h: 1.0 - py / (h - 1))

    def tone(px, py):
        return tone_at(tones, shade(px, py, height), dither=False)

    for cy in range((height + 3) // 2):
        for cx in range(width + 1):
            top = (cx, 2 * cy) in pixels
            bottom = (cx, 2 * cy + 1) in pixels
            x, y = x1 + cx, y1 + cy
            if top and bottom:
                t = tone(cx, 2 * cy)
                canvas.tone(x, y, t)
            elif top or bottom:
                py = 2 * cy if top else 2 * cy + 1
                fg = tone(cx, py)[1]
                canvas.put(x, y, '▀' if top else '▄', attr(fg, backdrop(canvas, x, y)))
            elif shadow is not None:
                shade_top = (cx - 1, 2 * cy - 2) in pixels
                shade_bottom = (cx - 1, 2 * cy - 1) in pixels
                behind = backdrop(canvas, x, y)
                if shade_top and shade_bottom:
                    canvas.put(x, y, '░', attr(shadow, behind))
    return width


def backdrop(canvas, x, y):
    """The background colour already under a cell, so half-filled cells keep it."""
    return canvas.get(x, y)[1] >> 4 if canvas.inside(x, y) else 0


def sign(canvas, x, y, tag, colour=8):
    """An artist's small tag."""
    canvas.text(x, y, tag, attr(colour))

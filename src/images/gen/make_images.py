#!/usr/bin/env python3
"""Draws the reader's eight built-in screen images into ../*.bin (rows of 80 cells: CP437
character, then attribute). Run by hand after changing the art:

    python3 src/images/gen/make_images.py
"""
import math
import os

from blocks import *  # noqa: F401,F403  the drawing kit and its ramps

OUT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def noise(x, y, seed=0):
    """Repeatable value noise in [0, 1)."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = (n ^ (n >> 13)) * 1274126177 & 0xFFFFFFFF
    return (n ^ (n >> 16)) / 2 ** 32


SKY = ramp(0, 1, 5, 13, 12, 14)
WATER = ramp(0, 1, 5, 13)


def sunset(c, x1, y1, x2, y2, sun_x, horizon, sun_r, seed=1):
    """A sun going down behind hills into still water: the sky and water in shaded tones, the sun,
    hills and glints in half-block pixels. horizon is the first row of water."""
    c.gradient(x1, y1, x2, horizon - 1, SKY, lambda x, y: ((y - y1 + 0.5) / (horizon - y1)) ** 1.3)
    c.gradient(x1, horizon, x2, y2, WATER,
               lambda x, y: 0.75 - 0.55 * (y - horizon) / max(1, y2 - horizon))
    for y in range(y1, y1 + (horizon - y1) // 2):
        for x in range(x1, x2 + 1):
            if noise(x, y, seed) < 0.04:
                behind = dark_of(half_colour(c.get(x, y), True))
                c.put(x, y, '.' if noise(x, y, seed + 1) < 0.7 else '*', attr(15 if noise(y, x) < 0.5 else 7, behind))
    sky_px = 2 * (horizon - y1)
    cx = sun_x - x1

    def sky(px, py):
        d = math.hypot(px - cx, (py - sky_px) * 1.1)
        ridge = sky_px - 1.5 - 1.5 * math.sin(px * 0.07 + seed) - 0.8 * math.sin(px * 0.31 + 3 * seed)
        if py >= ridge:
            return 0 if py > ridge + 1 else 5
        if d < sun_r and not (py > sky_px - sun_r * 0.7 and py % 3 == 2):
            return 15 if d < sun_r * 0.5 else 14
        return None
    put_pixels(c, x1, y1, x2 - x1 + 1, horizon - y1, sky)

    for y in range(horizon, y2 + 1):
        depth = (y - horizon + 1) / (y2 - horizon + 1)
        half = int(sun_r * (1.4 - 0.8 * depth) * (0.75 + 0.25 * math.sin(y * 2.1)))
        for x in range(sun_x - half, sun_x + half + 1):
            if x1 <= x <= x2 and noise(x, y, seed + 5) < 0.8 - depth * 0.3:
                near = abs(x - sun_x) < half * 0.5
                behind = dark_of(half_colour(c.get(x, y), False))
                c.put(x, y, '▀' if near else '─', attr(14 if near else 12, behind))


def plasma(palette, scale=1.0, seed=0.0):
    """A plasma of sines through a list of colours, as a pixel function."""
    def pixel(px, py):
        x, y = px * scale, py * scale
        v = (math.sin(x * 0.16 + seed) + math.sin(y * 0.23 + x * 0.07) +
             math.sin(math.hypot(x - 20, y - 12) * 0.25 + seed)) / 3
        i = int((v + 1) / 2 * len(palette) + bayer(px, py) - 0.5)
        return palette[min(max(i, 0), len(palette) - 1)]
    return pixel


def flames(c, x1, y1, x2, y2, seed=3):
    """Fire rising from the bottom rows, shaded through the fire ramp."""
    def level(x, y):
        v = (y - y1 + 1) / (y2 - y1 + 1)
        tongue = 0.5 + 0.5 * math.sin(x * 0.45 + seed) * math.sin(x * 0.13 + 2 * seed)
        return v * 1.25 - 0.55 + 0.45 * tongue + 0.25 * noise(x, y, seed)
    c.gradient(x1, y1, x2, y2, FIRE, level)


def skyline(c, x1, y1, x2, y2, seed=4):
    """A city at night: a grey sky, a moon, and towers with lit windows, in half blocks."""
    c.gradient(x1, y1, x2, y2, GREY[:4], lambda x, y: 0.8 * (y - y1) / (y2 - y1 + 1))
    width, height = x2 - x1 + 1, 2 * (y2 - y1 + 1)
    towers = []
    px = 0
    while px < width:
        w = 4 + int(noise(px, 1, seed) * 7)
        h = int(height * (0.25 + 0.55 * noise(px, 2, seed)))
        towers.append((px, px + w - 1, height - h))
        px += w + (1 if noise(px, 3, seed) < 0.5 else 0)

    def pixel(px, py):
        if math.hypot(px - width * 0.8, py - 6) < 4.5:
            return 15 if math.hypot(px - width * 0.8 + 1, py - 5) < 3.2 else 7
        for left, right, top in towers:
            if left <= px <= right and py >= top:
                if py == top or px == left:
                    return 8
                lit = (px - left) % 2 == 1 and (py - top) % 3 == 2 and noise(px, py, seed) < 0.55
                return (14 if noise(py, px, seed) < 0.6 else 7) if lit else 0
        return None
    put_pixels(c, x1, y1, width, y2 - y1 + 1, pixel)


def dusk_grid(c, x1, y1, x2, y2, horizon):
    """A striped sun setting over an endless plain ruled in perspective."""
    c.gradient(x1, y1, x2, horizon - 1, SKY, lambda x, y: ((y - y1 + 0.5) / (horizon - y1)) ** 1.2)
    width = x2 - x1 + 1
    sky_px = 2 * (horizon - y1)
    centre = width / 2
    sun_r = min(14, sky_px * 0.8)
    rows_ruled = {1, 3, 6, 11, 18}
    # Lines running to the vanishing point, each joined from one pixel row to the next.
    ruled = set()
    for k in range(-12, 13):
        for depth in range(1, 2 * (y2 - horizon + 1) + 1):
            here = centre + k * depth / 0.7
            below = centre + k * (depth + 1) / 0.7
            for px in range(int(min(here, below)), int(max(here, below)) + 1 if k else int(here) + 1):
                ruled.add((px, depth))

    def pixel(px, py):
        if py < sky_px:
            d = math.hypot(px - centre, (py - sky_px) * 1.05)
            if d < sun_r and not (py > sky_px - sun_r * 0.7 and (sky_px - py) % 4 == 1):
                return 14 if d < sun_r * 0.65 else 12
            return None
        depth = py - sky_px + 1
        if depth in rows_ruled:
            return 13 if depth == 1 else 5 if depth < 5 else 13
        if (px, depth) in ruled:
            return 5 if depth < 5 else 13
        return 0
    put_pixels(c, x1, y1, width, y2 - y1 + 1, pixel)


# --- the main menu ------------------------------------------------------------------------

MAIN_LABELS = ((5, 'i n t r o'), (17, 'a r t i c l e s'), (35, 'r e v i e w s'),
               (51, 't o p  a n s i'), (68, 'e x i t'))


def main_menu():
    c = Canvas(25)
    # The sky and water fill the middle, the logo stands over the top of it.
    dusk_grid(c, 1, 7, 80, 21, 16)
    width = text_width('quaxle') + 3 + text_width('#1')
    x = (80 - width) // 2 + 1
    x += draw_letters(c, x, 1, 'quaxle', FIRE_LETTERS) + 3
    draw_letters(c, x, 1, '#1', BROWN_LETTERS)
    # The menu bar: a brown frame with the five entries and dots between them.
    c.box(1, 22, 80, 25, attr(6), attr(6), double=False)
    c.fill(2, 23, 79, 23, ' ', attr(6))
    c.centre(23, '  text-mode art, ten pictures, five logos, all made for you  ', attr(8))
    c.put(1, 22, '╒', attr(14))
    c.put(80, 22, '╕', attr(6))
    for x in range(2, 80):
        c.put(x, 22, '═', attr(14 if x < 40 else 6))
    for x, label in MAIN_LABELS:
        c.text(x, 24, label, attr(6))
    for x in (15, 33, 49, 66):
        c.put(x, 24, '∙', attr(8))
    c.put(2, 24, '»', attr(4))
    c.put(79, 24, '«', attr(4))
    sign(c, 74, 25, 'vx!', 8)
    c.put(73, 25, '┤', attr(6))
    c.put(77, 25, '├', attr(6))
    return c


# --- the article header ------------------------------------------------------------------

def header():
    c = Canvas(9)
    draw_letters(c, 3, 1, 'quaxle', PURPLE_LETTERS)
    c.text(3, 7, 'issue #1', attr(13))
    c.text(12, 7, '\u2219 the text-mode art emag', attr(5))
    c.box(47, 1, 79, 6, attr(13), attr(5), double=False)
    put_pixels(c, 48, 2, 31, 4, plasma([0, 5, 13, 15, 13, 5, 1], 1.3, 2.0))
    c.text(49, 6, ' you are reading ', attr(13))
    c.gradient(1, 9, 44, 9, PURPLE[:8], lambda x, y: x / 44)
    # The two field labels and the magenta bars the header fields are written on.
    c.text(46, 8, 'a: ', attr(14, 5))
    c.text(46, 9, 't: ', attr(14, 5))
    c.fill(49, 8, 60, 8, '█', attr(5))
    c.fill(49, 9, 73, 9, '█', attr(5))
    c.text(61, 8, '▓▒░', attr(5))
    c.text(74, 9, '▓▒░', attr(5))
    c.put(45, 8, '▐', attr(5))
    c.put(45, 9, '▐', attr(5))
    sign(c, 77, 8, 'ok', 8)
    return c


# --- the articles menu ----------------------------------------------------------------------

def articles():
    c = Canvas(25)
    flames(c, 1, 20, 80, 25)
    draw_letters(c, 3, 1, 'articles', FIRE_LETTERS)
    # The list: a red panel behind columns 10-39, rows 7-19, in a double frame.
    c.box(8, 6, 41, 20, attr(12), attr(4), fill=attr(0, 4))
    c.put(8, 6, '╔', attr(14))
    c.text(55, 2, 'six essays', attr(12))
    c.text(55, 3, 'on the craft', attr(4))
    open_book(c, 45, 7, 34, 9)
    c.text(46, 17, 'arrows pick, enter reads,', attr(8))
    c.text(46, 18, 'esc or meighn menu leaves', attr(8))
    for y in range(7, 20):
        c.put(42, y, '▓▒░'[min(2, (y - 7) // 5)], attr(4))
    sign(c, 75, 20, 'vx', 14)
    return c


def open_book(c, x1, y1, width, rows):
    """An open book with lines of text and a red ribbon, in half blocks."""
    mid = width // 2

    def pixel(px, py):
        sag = 1.5 * math.sin(math.pi * (px if px < mid else width - 1 - px) / mid) if px != mid else 0
        top = 3 - sag
        if abs(px - mid) <= 1 and py < rows * 2 - 1 and py >= top:
            return 8 if px == mid else 7
        if px == mid + 4 and 0 <= py < rows * 2 - 2 + (px % 2):
            return 12 if py < top else 4
        if top <= py < rows * 2 - 1 and 1 <= px < width - 1:
            margin = 3 if px < mid else mid + 3
            line = (py - int(top)) % 2 == 1 and py > top + 1 and py < rows * 2 - 3
            if line and margin <= px < margin + mid - 6 and noise(px, py, 9) < 0.85:
                return 8
            return 15 if (px < mid) == (py % 7 != 0) or px > mid else 7
        if py == rows * 2 - 1 and 1 <= px < width - 1:
            return 6
        return None
    put_pixels(c, x1, y1, width, rows, pixel)


# --- the reviews menu -----------------------------------------------------------------------

def reviews():
    c = Canvas(24)
    skyline(c, 1, 6, 64, 24)
    draw_letters(c, 3, 1, 'reviews', GREY_LETTERS)
    c.text(50, 2, 'three things', attr(15))
    c.text(50, 3, 'we tried so', attr(7))
    c.text(50, 4, 'you need not', attr(8))
    c.box(67, 12, 79, 19, attr(15), attr(8), double=False)
    c.text(69, 12, ' pick ', attr(7))
    c.fill(68, 13, 78, 18, ' ', attr(7))
    for y, title in ((14, 'tessera'), (15, 'kiln 2.1'), (16, 'lumenpack')):
        c.text(69, y, title, attr(7))
    c.text(72, 17, 'exit', attr(7))
    for y in range(20, 25):
        c.text(66, y, '░' * 15, attr(8))
    c.text(67, 21, ' an ansi pack ', attr(7))
    c.text(67, 22, ' an editor    ', attr(7))
    c.text(67, 23, ' a font pack  ', attr(7))
    sign(c, 50, 5, 'dr', 8)
    return c


# --- the art hub ----------------------------------------------------------------------------

def art_hub():
    c = Canvas(25)
    c.gradient(1, 1, 80, 25, BLUE[:6], lambda x, y: 0.1 + 0.4 * (y / 25) ** 2)
    width = text_width('top ansi')
    draw_letters(c, (80 - width) // 2 + 1, 1, 'top ansi', CYAN_LETTERS)
    # Three miniatures on the wall, each in a raised frame.
    for x in (3, 29, 55):
        c.box(x - 1, 7, x + 24, 18, attr(11), attr(3))
        c.fill(x, 8, x + 23, 17, ' ', attr(7))
    planet(c, 3, 8, 24, 10)
    stars(c, 8, 17, seed=8, x1=3, x2=26)
    dusk_grid(c, 29, 8, 52, 17, 13)
    sunset(c, 55, 8, 78, 17, 66, 14, 6, seed=3)
    c.text(4, 19, 'ten pictures, some taller than the screen', attr(3))
    c.text(4, 20, 'five logos, in five colours of type', attr(3))
    c.text(4, 22, 'the art of this issue by vexa and okapi', attr(8))
    # The plaque with the three entries.
    c.put(45, 23, '┌', attr(11))
    c.text(46, 23, '─' * 18, attr(11))
    c.put(64, 23, '┐', attr(3))
    for y in (24, 25):
        c.put(45, y, '│', attr(11))
        c.put(64, y, '│', attr(3))
        c.fill(46, y, 63, y, ' ', attr(3))
    c.text(51, 24, '10pics', attr(3))
    c.text(49, 25, '5fonts', attr(3))
    c.text(57, 25, 'exit', attr(3))
    sign(c, 76, 25, 'ok', 3)
    return c


# --- the picture menu -----------------------------------------------------------------------

PIC_LABELS = (('one', 63, 16), ('two', 63, 17), ('three', 63, 18), ('four', 63, 19),
              ('five', 63, 20), ('six', 73, 16), ('seven', 73, 17), ('eight', 73, 18),
              ('nine', 73, 19), ('ten', 73, 20), ('eleven?', 69, 22))


def mini_picture(number):
    """Ten little pictures for the film strip, one per entry of the menu."""
    palettes = ([1, 9, 11, 15, 11, 9], [4, 12, 14, 15, 14, 12], [2, 10, 11, 15], [5, 13, 15, 13],
                [8, 7, 15, 7], [1, 3, 11, 15], [6, 14, 15, 14], [4, 5, 13, 12], [2, 3, 10, 11],
                [1, 5, 9, 13])
    return plasma(palettes[number], 1.6, number * 1.3)


def pics():
    c = Canvas(25)
    draw_letters(c, 3, 1, 'pics', BLUE_LETTERS)
    c.text(29, 2, 'ten pictures, full screen', attr(9))
    c.text(29, 3, 'some run taller than the page', attr(7))
    c.text(29, 4, 'arrows run backwards here', attr(8))
    for strip, y in ((0, 7), (1, 15)):
        c.fill(1, y, 58, y + 6, ' ', attr(0))
        for x in range(1, 59):
            c.put(x, y, '▄' if x % 3 else ' ', attr(8))
            c.put(x, y + 6, '▀' if x % 3 else ' ', attr(8))
        for k in range(5):
            n = strip * 5 + k
            x = 2 + k * 11
            put_pixels(c, x, y + 1, 10, 5, mini_picture(n))
            c.text(x, y + 6, '#%d' % (n + 1), attr(7, 0))
    c.box(61, 14, 79, 23, attr(15), attr(8), double=False)
    c.text(64, 14, ' the gallery ', attr(7))
    c.fill(62, 15, 78, 22, ' ', attr(7))
    for label, x, y in PIC_LABELS:
        c.text(x, y, label, attr(7))
    c.gradient(60, 1, 80, 12, BLUE[:9], lambda x, y: (1 - y / 13) * 0.8)
    c.box(64, 4, 77, 9, attr(11), attr(1))
    c.text(66, 6, 'vexa  okapi', attr(15, 0))
    c.text(66, 7, 'drew these', attr(7, 0))
    sign(c, 2, 24, 'vx', 8)
    return c


# --- the logo menu --------------------------------------------------------------------------

def logos():
    c = Canvas(27)
    c.box(1, 2, 13, 9, attr(11), attr(3), fill=attr(3))
    for x, y, label in ((3, 4, '1ne'), (3, 5, '2wo'), (3, 6, '3re'), (3, 7, '4or'),
                        (8, 4, '5ive'), (8, 6, 'exit')):
        c.text(x, y, label, attr(3))
    draw_letters(c, 17, 1, 'logos', CYAN_LETTERS)
    c.text(53, 2, 'five logos by okapi', attr(11))
    c.text(53, 3, 'each one a different', attr(3))
    c.text(53, 4, 'shape of letter', attr(3))
    c.text(53, 6, 'the specimen below is', attr(8))
    c.text(53, 7, 'the house face of quaxle', attr(8))
    draw_letters(c, 2, 11, 'abcdefghijkl', BLUE_LETTERS)
    draw_letters(c, 2, 17, 'mnopqrstuv', CYAN_LETTERS)
    c.gradient(1, 23, 80, 27, CYAN[:7], lambda x, y: (y - 23) / 5 * 0.9)
    c.centre(24, ' \u2219 okapi for quaxle #1 \u2219 ', attr(11, 0))
    sign(c, 78, 9, 'ok', 3)
    return c


# --- the intro ------------------------------------------------------------------------------

def stars(c, y1, y2, seed=11, x1=1, x2=80):
    """Faint stars on the blank black cells of a block of rows."""
    for y in range(y1, y2 + 1):
        for x in range(x1, x2 + 1):
            if c.get(x, y) == (' ', 0x07) and noise(x, y, seed) < 0.035:
                bright = noise(y, x, seed)
                c.put(x, y, '\u2219' if bright < 0.7 else '+', attr(8 if bright < 0.5 else 7))


def heading(c, y, text, tones, rule):
    """A section title in block letters, centred, with a rule either side."""
    width = text_width(text)
    x = (80 - width) // 2 + 1
    draw_letters(c, x, y, text, tones)
    for cx in list(range(3, x - 2)) + list(range(x + width + 2, 79)):
        c.put(cx, y + 2, '\u2500' if (cx % 8) else '\u253c', attr(rule))


def planet(c, x1, y1, width, rows):
    """A ringed planet lit from the top left, over a starfield."""
    cx, cy, r = width * 0.42, rows * 1.05, rows * 0.62
    shades = [1, 9, 11, 15]

    tilt = math.radians(-14)

    def pixel(px, py):
        dx, dy = px - cx, py - cy
        u = dx * math.cos(tilt) + dy * math.sin(tilt)
        v = -dx * math.sin(tilt) + dy * math.cos(tilt)
        e = (u / (r * 2.0)) ** 2 + (v / (r * 0.42)) ** 2
        ring = 0.62 < e < 1.0 and not 0.78 < e < 0.83
        ring_colour = 14 if e < 0.78 else 6
        d = math.hypot(dx, dy)
        if ring and (v > 0 or d > r):
            return ring_colour
        if d < r:
            light = 1 - math.hypot(dx + r * 0.45, dy + r * 0.45) / (r * 1.7)
            bands = 0.12 * math.sin(dy * 0.9 + dx * 0.08)
            i = int((light + bands) * len(shades) + bayer(px, py) - 0.5)
            return shades[min(max(i, 0), len(shades) - 1)] if light > 0.05 else 0
        return None
    put_pixels(c, x1, y1, width, rows, pixel)


def keycap(c, x, y, label, colour=15):
    """A key drawn as a raised cap: light top and left, dark bottom and right."""
    w = len(label) + 2
    c.box(x, y, x + w + 1, y + 2, attr(7), attr(8), double=False)
    c.text(x + 1, y + 1, ' ' + label + ' ', attr(colour, 0))


CONTENTS = (
    ('intro', 'NEWS', 'morlith', 'what is new'),
    ('articles', 'the shape of a block', 'vexa', 'four shades'),
    ('', 'half blocks, double pixels', 'drumlin', '80x50 from 80x25'),
    ('', 'sixteen colours, no more', 'okapi', 'the palette'),
    ('', 'anatomy of an ansi file', 'drumlin', 'escape codes'),
    ('', 'a field guide to code page 437', 'morlith', 'every glyph'),
    ('', 'letters that shout', 'okapi', 'building a logo'),
    ('reviews', 'tessera', 'vexa', 'an art pack'),
    ('', 'kiln 2.1', 'drumlin', 'an ansi editor'),
    ('', 'lumenpack', 'okapi', 'a font pack'),
    ('top ansi', '#1 .. #10', 'vexa, okapi', 'full-screen art'),
    ('', '#1 LOGO .. #5 LOGO', 'okapi', 'five logos'),
    ('exit', 'LEAVING', 'morlith', 'the way out'),
)

CREDITS = (
    ('morlith', FIRE_LETTERS, 12, 'editor', ('put the issue together,', 'wrote the news, the long',
                                            'cp437 guide and goodbye')),
    ('vexa', CYAN_LETTERS, 11, 'art', ('drew the menus and half the gallery,',
                                       'wrote on blocks, reviewed tessera', '')),
    ('drumlin', GREEN_LETTERS, 10, 'writing, code', ('half blocks, ansi anatomy,',
                                                    'the kiln review, and the', 'reader you are using')),
    ('okapi', PURPLE_LETTERS, 13, 'art, logos', ('the five logos, the other half of',
                                                 'the gallery, sixteen colours and', 'letters that shout')),
)


def intro():
    c = Canvas(196)
    # The title screen: the name as large as the screen allows, the issue under it.
    draw_letters(c, 2, 2, 'quaxle', FIRE_LETTERS, sx=2, sy=2)
    width = text_width('issue #1')
    draw_letters(c, (80 - width) // 2 + 1, 14, 'issue #1', BROWN_LETTERS)
    c.centre(21, 'an electronic magazine of text-mode art', attr(7))
    c.centre(23, '\u2193  hold the down arrow or page down to read on  \u2193', attr(8))
    c.gradient(1, 25, 80, 26, FIRE[:9], lambda x, y: (1 - abs(x - 40.5) / 40) * (0.9 if y == 25 else 0.5))

    # What is inside, as a table in a raised frame.
    heading(c, 28, 'contents', BLUE_LETTERS, 1)
    c.box(3, 35, 78, 51, attr(9), attr(1))
    c.text(5, 36, 'menu', attr(11))
    c.text(15, 36, 'title', attr(11))
    c.text(47, 36, 'by', attr(11))
    c.text(60, 36, 'what', attr(11))
    c.text(4, 37, '\u2500' * 74, attr(1))
    section_colours = {'intro': 14, 'articles': 12, 'reviews': 7, 'top ansi': 11, 'exit': 13}
    colour = 7
    for i, (section, title, by, what) in enumerate(CONTENTS):
        y = 38 + i
        if section:
            colour = section_colours[section]
            c.text(5, y, section, attr(colour))
        c.put(14, y, '\u2502', attr(1))
        c.text(15, y, title, attr(15 if section else 7))
        c.text(47, y, by, attr(colour))
        c.text(60, y, what, attr(8))
    c.centre(52, ' the main menu leads to each of these ', attr(9, 0))

    # An interlude: a sunset over the water.
    sunset(c, 1, 55, 80, 80, 24, 71, 12, seed=2)
    c.text(55, 57, ' a quiet evening ', attr(15, 1))
    c.text(55, 58, '  before print  ', attr(7, 1))
    sign(c, 76, 80, 'vx', 7)

    # Who made it.
    heading(c, 83, 'credits', PURPLE_LETTERS, 5)
    for i, (name, tones, colour, role, lines) in enumerate(CREDITS):
        y = 90 + i * 7
        width = text_width(name)
        x = 3 if i % 2 == 0 else 78 - width
        draw_letters(c, x, y, name, tones)
        tx = x + width + 3 if i % 2 == 0 else 4
        c.text(tx, y + 1, role, attr(colour))
        c.text(tx, y + 2, '\u2500' * len(role), attr(8))
        for k, line in enumerate(lines):
            c.text(tx, y + 3 + k, line, attr(7))

    # How to move around.
    heading(c, 119, 'keys', GREY_LETTERS, 8)
    c.box(3, 126, 78, 149, attr(7), attr(8))
    c.text(6, 128, 'reading: an article, a review or a picture', attr(15))
    keycap(c, 6, 130, '\u2191')
    keycap(c, 12, 130, '\u2193')
    keycap(c, 18, 130, 'pgup')
    keycap(c, 27, 130, 'pgdn')
    c.text(37, 131, 'scroll while you hold them down', attr(7))
    keycap(c, 6, 134, 'enter')
    keycap(c, 16, 134, 'esc')
    c.text(37, 135, 'either one goes on, back to the menu', attr(7))
    c.text(6, 139, 'in the menus', attr(15))
    keycap(c, 6, 141, '\u2190')
    keycap(c, 12, 141, '\u2192')
    c.text(20, 142, 'or', attr(8))
    keycap(c, 24, 141, '\u2191')
    keycap(c, 30, 141, '\u2193')
    c.text(37, 142, 'move the light bar', attr(7))
    keycap(c, 6, 145, 'enter')
    c.text(16, 146, 'picks', attr(7))
    keycap(c, 24, 145, 'esc')
    c.text(32, 146, 'leaves', attr(7))
    c.text(44, 145, 'in the picture and logo menus', attr(8))
    c.text(44, 146, 'the arrows run the other way', attr(8))

    # A last picture, then the way on.
    put_pixels(c, 1, 152, 80, 24, lambda px, py: None)
    stars(c, 150, 176, seed=5)
    planet(c, 1, 152, 80, 24)
    c.text(4, 174, 'far out', attr(8))
    sign(c, 76, 175, 'ok', 8)

    heading(c, 179, 'enjoy', FIRE_LETTERS, 4)
    c.centre(186, 'this intro ends here: press enter or esc for the main menu', attr(14))
    c.centre(188, 'morlith \u2219 vexa \u2219 drumlin \u2219 okapi', attr(6))
    flames(c, 1, 190, 80, 196, seed=7)
    stars(c, 1, 24)
    return c


def main():
    images = {
        'intro.bin': intro,
        'mainmenu.bin': main_menu,
        'header.bin': header,
        'articles.bin': articles,
        'reviews.bin': reviews,
        'arthub.bin': art_hub,
        'pics.bin': pics,
        'logos.bin': logos,
    }
    for name, draw in images.items():
        draw().save(os.path.join(OUT, name))


if __name__ == '__main__':
    main()

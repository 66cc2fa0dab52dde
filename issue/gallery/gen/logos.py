"""The five logos of the gallery: one block font, drawn big and shaded five ways."""

import math

from textmode import Canvas, render, smoothstep, clamp, noise, fbm, rand2, WIDTH

# A block font, ten pixels tall: each glyph row is a string, "#" for a pixel.
FONT = {
    "a": [".####.", "######", "##..##", "##..##", "######", "######", "##..##", "##..##", "##..##", "##..##"],
    "d": ["#####.", "######", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "######", "#####."],
    "e": ["######", "######", "##....", "##....", "#####.", "#####.", "##....", "##....", "######", "######"],
    "h": ["##..##", "##..##", "##..##", "##..##", "######", "######", "##..##", "##..##", "##..##", "##..##"],
    "i": ["##", "##", "##", "##", "##", "##", "##", "##", "##", "##"],
    "k": ["##..##", "##..##", "##.##.", "####..", "###...", "####..", "##.##.", "##..##", "##..##", "##..##"],
    "l": ["##....", "##....", "##....", "##....", "##....", "##....", "##....", "##....", "######", "######"],
    "m": ["##....##", "###..###", "########", "##.##.##", "##.##.##", "##....##", "##....##", "##....##",
          "##....##", "##....##"],
    "n": ["##..##", "###.##", "######", "######", "##.###", "##..##", "##..##", "##..##", "##..##", "##..##"],
    "o": [".####.", "######", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "######", ".####."],
    "p": ["#####.", "######", "##..##", "##..##", "######", "#####.", "##....", "##....", "##....", "##...."],
    "q": [".####.", "######", "##..##", "##..##", "##..##", "##..##", "##.###", "######", ".#####", "....##"],
    "r": ["#####.", "######", "##..##", "##..##", "######", "#####.", "##.##.", "##..##", "##..##", "##..##"],
    "s": [".#####", "######", "##....", "##....", "#####.", ".#####", "....##", "....##", "######", "#####."],
    "t": ["######", "######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."],
    "u": ["##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "######", ".####."],
    "v": ["##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####.", ".####.", "..##..", "..##.."],
    "x": ["##..##", "##..##", "##..##", ".####.", "..##..", "..##..", ".####.", "##..##", "##..##", "##..##"],
    "#": [".##..##.", ".##..##.", "########", "########", ".##..##.", ".##..##.", "########", "########",
          ".##..##.", ".##..##."],
    "1": ["..##", ".###", "####", "..##", "..##", "..##", "..##", "..##", "..##", "..##"],
    " ": ["....", "....", "....", "....", "....", "....", "....", "....", "....", "...."],
}
GLYPH_HEIGHT = 10


def text_width(text, sx, gap):
    return sum(len(FONT[ch][0]) * sx for ch in text) + gap * (len(text) - 1)


class Lettering:
    """A word set in the block font at cell column x0 and pixel row y0, each font
    pixel sx cells wide and sy half-cell pixels tall."""

    def __init__(self, text, sx, sy, gap, y0, x0=None):
        self.sx, self.sy, self.y0 = sx, sy, y0
        width = text_width(text, sx, gap)
        self.x0 = (WIDTH - width) // 2 if x0 is None else x0
        self.width, self.height = width, GLYPH_HEIGHT * sy
        self.pixels = set()
        x = self.x0
        for ch in text:
            glyph = FONT[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == "#":
                        for dx in range(sx):
                            for dy in range(sy):
                                self.pixels.add((x + gx * sx + dx, y0 + gy * sy + dy))
            x += len(glyph[0]) * sx + gap

    def inside(self, x, y):
        return (x, y) in self.pixels

    def depth(self, y):
        """How far down the letters row y lies, 0 at the top, 1 at the bottom."""
        return (y - self.y0 + 0.5) / self.height


def letter_scene(word, body, background, shadow=8, drop=(1, 2)):
    """A scene of shaded block letters: body(x, y, v, edge) colours the letters
    (v is the depth down the letters, edge "top", "bottom" or None), a shadow
    falls drop cells right and pixels down, and background(x, y) fills the rest."""
    def scene(x, y):
        if word.inside(x, y):
            edge = None
            if not word.inside(x, y - 1):
                edge = "top"
            elif not word.inside(x, y + 1):
                edge = "bottom"
            return body(x, y, word.depth(y), edge)
        if word.inside(x - drop[0], y - drop[1]):
            return shadow
        return background(x, y)
    return scene


def finished_logo(rows, scene, smooth, caption, frame):
    """Renders a logo's scene inside a double frame, with a caption line
    (text, row, fg, bg) and a frame (light, dark, title, title fg, tag fg)
    whose title sits in the top edge and the artist's tag in the bottom one."""
    canvas = Canvas(rows)
    render(canvas, scene, 1, rows - 1, mode="auto", smooth=smooth)
    text, row, fg, bg = caption
    canvas.text((WIDTH - len(text)) // 2, row, text, fg, bg)
    light, dark, title, title_fg, tag_fg = frame
    canvas.box(0, 0, WIDTH - 1, rows - 1, light, dark, 0, double=True)
    canvas.text((WIDTH - len(title)) // 2, 0, title, title_fg, 0)
    canvas.text(WIDTH - 9, rows - 1, " okapi ", tag_fg, 0)
    return canvas


# ----------------------------------------------- logo1: quaxle in chrome

def logo1_quaxle():
    rows = 28
    chrome = (0, 1, 9, 11, 15)
    word = Lettering("quaxle", 2, 2, 1, 8)
    horizon = 40

    def body(x, y, v, edge):
        if edge == "top":
            return 15
        if v < 0.5:
            return (chrome, 0.95 - 0.75 * v / 0.5)  # the sky, mirrored
        return (chrome, 0.15 + 0.6 * (v - 0.5) / 0.5)  # the ground, mirrored

    def background(x, y):
        if y < horizon:
            return (0, 1, 5), 0.45 * smoothstep(10, horizon, y) if y > 4 else 0
        # a grid floor running to the horizon
        depth = (y - horizon + 1) / (2 * rows - horizon)
        across = (x + 0.5 - 40) / (depth * 12) + 0.5
        if (math.sqrt(depth) * 5) % 1.0 < 0.3 or abs(across - round(across)) < 0.5 / (depth * 12):
            return 13 if depth > 0.5 else 5
        return 0

    return finished_logo(rows, letter_scene(word, body, background), 0.09,
                         ("e m a g   i s s u e   # 1", 17, 11, None), (9, 1, "\u2561 quaxle \u255e", 15, 11))


# -------------------------------------------------- logo2: vexa on fire

def logo2_vexa():
    rows = 30
    fire = (0, 4, 12, 14, 15)
    word = Lettering("vexa", 2, 2, 2, 24)

    def body(x, y, v, edge):
        if edge == "top":
            return 15
        if edge == "bottom":
            return 4
        return (fire, 0.95 - 0.5 * v)

    top = word.y0

    def background(x, y):
        # flames licking up from the letters, dying out as they rise
        above = top + 6 - y
        if above < 0:
            glow = 0.25 * (1 - smoothstep(top + word.height, top + word.height + 12, y))
            return (fire, glow * (0.5 + 0.5 * noise(x / 5, y / 3, 4)))
        lick = fbm(x / 5, y / 4 + 2 * noise(x / 11, 0, 9), 4, 3)
        reach = 22 * lick * (0.4 + 0.6 * smoothstep(word.x0 - 4, word.x0 + 6, x)
                             * (1 - smoothstep(word.x0 + word.width - 6, word.x0 + word.width + 4, x)))
        return (fire, clamp(0.85 * (1 - above / max(reach, 1))))

    return finished_logo(rows, letter_scene(word, body, background, shadow=0), 0.07,
                         ("vexa \u00b7 pixels since the first byte", 25, 14, 0), (12, 4, "\u2561 quaxle #1 \u255e", 14, 12))


# ------------------------------------------------- logo3: okapi, striped

def logo3_okapi():
    rows = 28
    hide = (0, 6, 14, 15)
    jungle = (0, 2, 10)
    word = Lettering("okapi", 2, 2, 2, 10)

    def body(x, y, v, edge):
        if edge == "top":
            return 14
        if v > 0.5:
            # the legs of the okapi: white stripes on dark brown
            band = int((y - word.y0) * 1.0) % 4
            return 15 if band == 0 else 7 if band == 1 else (hide, 0.3)
        return (hide, 0.75 - 0.5 * v)

    def background(x, y):
        leaf = fbm(x / 6, y / 4, 4, 21)
        vein = abs(math.sin((x + y * 0.8) / 2.6))
        t = 0.1 + 0.5 * smoothstep(0.5, 0.75, leaf) * (0.6 + 0.4 * vein)
        return (jungle, t)

    return finished_logo(rows, letter_scene(word, body, background, shadow=0), 0.09,
                         (" art \u00b7 logos \u00b7 stripes ", 22, 10, 0), (10, 2, "\u2561 okapi \u255e", 15, 14))


# ------------------------------------------------ logo4: drumlin, carved

def logo4_drumlin():
    rows = 30
    stone = (0, 8, 7, 15)
    sky = (1, 9, 11)
    grass = (0, 2, 10)
    word = Lettering("drumlin", 1, 2, 2, 12)
    hill_top = 36

    def hill(x):
        return hill_top + 0.012 * (x - 40) ** 2 + 2 * noise(x / 7, 0, 3)

    def body(x, y, v, edge):
        if edge == "top":
            return 15
        if edge == "bottom":
            return 8
        left_lit = not word.inside(x - 1, y)
        return (stone, 0.7 - 0.4 * v + (0.2 if left_lit else 0) + 0.08 * (noise(x / 2, y / 2, 8) - 0.5))

    def background(x, y):
        h = hill(x)
        if y >= h:
            t = 0.7 - 0.5 * (y - h) / 14 + 0.12 * (rand2(x, y, 4) < 0.15)
            return (grass, t)
        cloud = smoothstep(0.58, 0.72, fbm(x / 16, y / 5, 4, 31))
        return (sky, 0.15 + 0.5 * (y / hill_top) ** 2 + 0.5 * cloud)

    return finished_logo(rows, letter_scene(word, body, background, shadow=0), 0.09,
                         (" words \u00b7 code \u00b7 hills ", 26, 15, 2), (7, 8, "\u2561 drumlin \u255e", 15, 14))


# --------------------------------------- logo5: morlith and issue #1

def logo5_morlith():
    rows = 32
    violet = (0, 5, 13, 15)
    cyan = (0, 3, 11, 15)
    name = Lettering("morlith", 1, 2, 2, 6)
    issue = Lettering("issue #1", 1, 1, 2, 36)

    def body(x, y, v, edge):
        if edge == "top":
            return 15
        ramp = violet if name.inside(x, y) else cyan
        return (ramp, 0.85 - 0.55 * v)

    def background(x, y):
        # diagonal bands of deep blue, fading towards the middle
        band = 0.5 + 0.5 * math.sin((x * 0.5 - y) / 4.0)
        fade = smoothstep(6, 40, abs(x - 39.5) + abs(y - 32) * 0.4)
        return ((0, 1, 9), 0.45 * band * fade)

    def both(x, y):
        if issue.inside(x, y):
            return body(x, y, issue.depth(y), None if issue.inside(x, y - 1) else "top")
        if issue.inside(x - 1, y - 1):
            return 0
        return letter_scene(name, body, background, shadow=0)(x, y)

    return finished_logo(rows, both, 0.09,
                         ("editor of quaxle", 30, 13, 0), (13, 5, "\u2561 quaxle \u255e", 15, 11))


PIECES = [
    ("logo1", logo1_quaxle),
    ("logo2", logo2_vexa),
    ("logo3", logo3_okapi),
    ("logo4", logo4_drumlin),
    ("logo5", logo5_morlith),
]

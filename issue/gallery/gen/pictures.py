"""The ten pictures of the gallery. Each builder returns a finished Canvas."""

import math

from textmode import Canvas, render, smoothstep, clamp, noise, fbm, rand2, WIDTH


def signed(canvas, handle, corner="br", fg=8, bg=None):
    canvas.tag(handle, corner, fg, bg)
    return canvas


# ------------------------------------------------------------ pic01: sunset

def pic01_sunset():
    rows = 40
    horizon = 46
    sun_x, sun_y, sun_r = 40.0, 37.0, 10.5
    sky = (0, 1, 5, 4, 12, 14, 15)

    def sky_t(x, y):
        t = 0.06 + 0.66 * (y / horizon) ** 1.6
        d = math.hypot(x - sun_x, (y - sun_y) * 1.5)
        t += 0.12 * math.exp(-d / 10)
        # a few long thin clouds, dark against the sky with a lit lower rim
        cloud = smoothstep(0.6, 0.7, fbm(x / 30, y / 2.2, 3, seed=5)) * smoothstep(10, 16, y)
        above = smoothstep(0.6, 0.7, fbm(x / 30, (y - 1.2) / 2.2, 3, seed=5)) * smoothstep(10, 16, y)
        rim = max(0.0, above - cloud)
        return t - 0.15 * cloud + 0.3 * rim * (0.4 + math.exp(-abs(x - sun_x) / 20))

    def hills(x):
        left = horizon - 8 * smoothstep(30, 0, x) - 3 * noise(x / 4, 0, 9) * smoothstep(32, 8, x)
        right = horizon - 5 * smoothstep(58, 79, x) - 2 * noise(x / 3, 0, 4) * smoothstep(54, 74, x)
        return min(left, right)

    def boat(x, y):
        bx, by = 60.0, 62.0
        mast = by - 16 <= y <= by - 1 and bx <= x < bx + (y - (by - 16)) * 0.42 + 0.5
        jib = by - 14 <= y <= by - 2 and bx - (y - (by - 14)) * 0.45 <= x < bx
        hull = by <= y <= by + 2 and bx - 7 + (y - by) <= x <= bx + 6 - (y - by)
        return mast or jib or hull

    def scene(x, y):
        if y < horizon:
            d = math.hypot(x - sun_x + 0.5, y - sun_y + 0.5)
            if d < sun_r:
                if int(y) // 2 in (20, 22):
                    return 12
                return 14
            if y >= hills(x):
                return (sky, 0.05 * (1 - (y - hills(x)) / 8))
            return (sky, sky_t(x, y))
        if boat(x, y):
            return 0
        depth = (y - horizon) / (2 * rows - horizon)
        streak = noise(x / (4 + 16 * depth), y * (1.3 - 0.7 * depth), 11)
        mirror = max(0.0, horizon - (y - horizon) * 1.2)
        t = 0.1 + (sky_t(x, mirror) - 0.1) * (0.95 - 0.7 * depth) * (0.55 + 0.6 * smoothstep(0.35, 0.75, streak))
        if x > 53 and 62 <= y < 72 and abs(x - 60) < 7 - (y - 62) * 0.5:
            t *= 0.5  # the boat's reflection
        spread = 3 + 13 * depth
        path = math.exp(-((x - sun_x + 0.5) / spread) ** 2)
        glint = smoothstep(0.55, 0.7, noise(x / 1.8, y * 1.0, 21))
        if path * glint > 0.5:
            return 15 if path * glint > 0.85 and rand2(x, y, 2) < 0.3 else 14
        return (sky, max(t, path * 0.62))

    canvas = Canvas(rows)
    render(canvas, scene, mode="auto")
    for bx, by in ((20, 9), (23, 11), (17, 12), (57, 7), (60, 8)):
        canvas.put(bx, by, ord("v"), 0)
    return signed(canvas, "vexa", "br", 4)


# ------------------------------------------------------------ pic02: plasma

def pic03_mountains():
    rows = 50
    sky = (0, 1, 9, 11, 15)
    rock = (0, 8, 7, 15)
    haze = (0, 1, 9)
    pine = (0, 2, 10)
    lake_y = 68

    def ridge(x, seed, base, height, scale):
        return base - height * (0.55 * fbm(x / scale, 0.5, 5, seed) + 0.45 * (
            1 - abs(2 * noise(x / (scale * 1.7), 3.3, seed + 1) - 1)))

    def far(x):
        return ridge(x, 40, 52, 30, 12)

    def near(x):
        peak = 30 * math.exp(-((x - 26) / 17) ** 2) + 22 * math.exp(-((x - 62) / 12) ** 2)
        return 64 - peak - 8 * fbm(x / 6, 1.5, 4, 7)

    pines = []
    px = -1.0
    while px < 82:
        height = 8 + 6 * rand2(px, 1, 3)
        pines.append((px, 64 + 3 * noise(px / 9, 0, 3) - height, height))
        px += 3.2 + 2.5 * rand2(px, 2, 3)

    def pine_at(x, y):
        """How far across the pine at (x, y) it lies (-1 left to 1 right), or None."""
        for cx, top, height in pines:
            if y < top:
                continue
            depth = (y - top) / height
            tier = ((y - top) % 3.5) / 3.5  # branches flare out at each tier
            half = 0.4 + depth * 4.2 * (0.55 + 0.45 * tier)
            if abs(x + 0.5 - cx) <= half:
                return (x + 0.5 - cx) / half
        return None

    def land(x, y):
        """The colour of the land at (x, y), or None where it is sky."""
        if y >= 67:
            return 0
        across = pine_at(x, y)
        if across is not None:
            if y > 63 + 2 * rand2(x, 5, 1):
                return 0 if across > -0.4 else 2
            return 10 if across < -0.45 else 2 if across < 0.35 else 0
        n = near(x)
        if y >= n:
            slope = (near(x + 0.6) - near(x - 0.6))
            snowline = 40 + 6 * noise(x / 5, 2, 12)
            lit = clamp(0.55 - slope * 0.35)  # faces to the left catch the light
            if y < snowline:
                return (rock, 0.62 + 0.38 * lit)
            return (rock, 0.12 + 0.38 * lit - 0.1 * (y - snowline) / 20 + 0.12 * noise(x / 2, y / 2, 5))
        f = far(x)
        if y >= f:
            return (haze, 0.75 - 0.5 * (y - f) / 20)
        return None

    def scene(x, y):
        if y >= lake_y:
            # the lake mirrors the land above its shore, darker and rippled
            ripple = (noise(x / 3, y * 1.5, 31) - 0.5) * 1.2
            my = lake_y - (y - lake_y) * 1.3 - 1 + ripple
            c = land(x, my)
            if c is None:
                c = (sky, 0.18 + 0.62 * (max(my, 0) / 60) ** 1.2)
            if noise(x / 14, y * 2.2, 44) > 0.8:
                return (sky, 0.6)
            if isinstance(c, int):
                return {10: 2}.get(c, c)
            ramp, t = c
            return (ramp, t * 0.75)
        c = land(x, y)
        if c is not None:
            return c
        t = 0.18 + 0.62 * (y / 60) ** 1.2
        return (sky, t)

    canvas = Canvas(rows)
    render(canvas, scene, mode="auto", smooth=0.08)
    return signed(canvas, "vexa", "br", 3)


# ---------------------------------------------------- pic04: planet and stars

def starfield(canvas, seed, density, y0=0, y1=None, avoid=None):
    """Scatters stars over the black cells of rows y0..y1-1: mostly faint dots,
    a few bright ones and the odd glinting cross."""
    y1 = canvas.rows if y1 is None else y1
    for y in range(y0, y1):
        for x in range(WIDTH):
            if canvas.cells[y][x] != [0x20, 7, 0] or (avoid and avoid(x, y)):
                continue
            r = rand2(x, y, seed)
            if r < density * 0.55:
                canvas.put(x, y, 0xFA, 8)  # a middle dot
            elif r < density * 0.8:
                canvas.put(x, y, 0xF9, 7)  # a bullet
            elif r < density * 0.93:
                canvas.put(x, y, ord("."), 15)
            elif r < density * 0.98:
                canvas.put(x, y, ord("*"), 11 if rand2(x, y, seed + 1) < 0.5 else 14)
            elif r < density:
                canvas.put(x, y, 0x0F, 15)  # a sun-like star


def pic05_city():
    rows = 40
    water_y = 62
    sky = (0, 1, 5, 13)

    far, near = [], []
    x = -2
    while x < 82:
        w = 4 + int(5 * rand2(x, 0, 1))
        far.append((x, x + w, 20 + 20 * rand2(x, 1, 1)))
        x += w
    x = -1
    while x < 82:
        w = 5 + int(7 * rand2(x, 0, 2))
        h = 10 + 30 * rand2(x, 1, 2) ** 1.5
        near.append((x, x + w, water_y - h, rand2(x, 2, 2)))
        x += w + int(2 * rand2(x, 3, 2))
    tower_x = 33

    def building(x, y):
        """The colour of the skyline at (x, y), or None for sky."""
        # the tall tower with its needle and warning light
        if tower_x <= x <= tower_x + 5 and y >= 14:
            if y < 18 and not tower_x + 1 <= x <= tower_x + 4:
                return None
            if (x - tower_x) % 2 == 1 and int(y) % 3 == 0 and rand2(x, y, 9) < 0.6:
                return 11
            return 0
        if x == tower_x + 2 or x == tower_x + 3:
            if y == 5:
                return 12
            if y > 5:
                return 8 if x == tower_x + 2 else 0
        for x0, x1, top, kind in near:
            if x0 <= x < x1 and y >= top:
                col, row = x - x0, int(y - top)
                if row == 0 and kind > 0.7:
                    return 8  # a lit roof edge
                if col % 2 == 1 and row % 2 == 1 and col < x1 - x0 - 1 and row > 1:
                    r = rand2(x, y, 5)
                    if r < 0.35:
                        return 14 if kind < 0.5 else 6
                    if r < 0.42:
                        return 11
                return 0
        for x0, x1, top in far:
            if x0 <= x < x1 and y >= top:
                if (x - x0) % 2 == 0 and int(y) % 3 == 0 and rand2(x, y, 7) < 0.25:
                    return 9
                return 1
        return None

    def scene(x, y):
        if y >= water_y:
            depth = (y - water_y) / (2 * rows - water_y)
            wob = int(3 * (noise(x / 9, y * 1.1, 3) - 0.5) * (1 + 2 * depth))
            mirror = water_y - (y - water_y) - 1
            c = building(x + wob, mirror)
            if c is None:
                c = (sky, 0.55)
            if c in (14, 6, 11, 12, 9):
                return c if noise(x, y * 1.3, 8) > 0.35 else {14: 6, 11: 3, 12: 4, 9: 1}.get(c, 0)
            if isinstance(c, int):
                return 0
            return (sky, 0.28 * (1 - depth) * (noise(x / 10, y * 1.5, 5) > 0.5))
        c = building(x, y)
        if c is not None:
            return c
        # the moon, a crescent
        if math.hypot(x - 66, y - 12) < 6 and math.hypot(x - 63.5, y - 10.5) > 5.5:
            return 15 if math.hypot(x - 66, y - 12) < 5 else 7
        t = 0.08 + 0.75 * (y / water_y) ** 2.2
        return (sky, t)

    canvas = Canvas(rows)
    render(canvas, scene, mode="auto", smooth=0.05)
    starfield(canvas, 11, 0.05, 0, 12)
    return signed(canvas, "vexa", "br", 5)


# ------------------------------------------------------- pic06: mandelbrot

def pic07_underwater():
    rows = 50
    water = (0, 1, 3, 11, 15)
    sand = (0, 6, 14)
    kelp = (0, 2, 10)
    fish = [(20.0, 30.0, 7.0, 14, 12, 1), (52.0, 22.0, 5.0, 13, 5, -1), (60.0, 52.0, 6.0, 14, 6, -1),
            (36.0, 62.0, 3.5, 11, 3, 1), (30.0, 66.0, 3.0, 11, 3, 1), (42.0, 67.0, 3.0, 11, 3, 1)]
    stalks = [(6, 34), (11, 22), (15, 40), (64, 30), (70, 44), (74, 24)]

    def floor(x):
        return 86 - 5 * noise(x / 14, 0, 3) - 3 * math.sin(x / 6.0)

    def fish_at(x, y):
        for fx, fy, size, body, dark, facing in fish:
            dx, dy = (x + 0.5 - fx) * facing, y + 0.5 - fy
            if (dx / size) ** 2 + (dy / (size * 0.5)) ** 2 <= 1:
                if abs(dx - size * 0.55) < 0.8 and abs(dy + size * 0.12) < 0.8:
                    return 0  # the eye
                if dy > size * 0.15:
                    return dark  # darker belly in the shade
                stripe = int((dx + size) / (size * 0.5)) % 2 == 1
                return dark if stripe and size > 4 else body
            tail = -dx - size * 0.85
            if 0 <= tail <= size * 0.6 and abs(dy) <= tail * 0.9 + 0.3:
                return dark
        return None

    def scene(x, y):
        f = fish_at(x, y)
        if f is not None:
            return f
        if y >= floor(x):
            ripple = 0.5 + 0.5 * math.sin(x * 0.9 + y * 0.4 + 2 * noise(x / 6, y / 3, 2))
            return (sand, 0.55 - 0.35 * (y - floor(x)) / 14 + 0.15 * ripple)
        for sx, h in stalks:
            sway = 3 * math.sin(y / 9 + sx)
            if abs(x + 0.5 - sx - sway * (1 - y / 100)) < 1.2 + 0.8 * math.sin(y * 0.8 + sx) ** 2 and y > floor(sx) - h - 14:
                return (kelp, 0.4 + 0.4 * math.sin(y * 0.8 + sx) ** 2)
        # the surface: a band of broken light at the top
        if y < 6:
            return (water, 0.62 + 0.35 * noise(x / 3, y, 7))
        t = 0.62 - 0.5 * (y / 100) ** 0.8
        # rays of light slanting down from the surface
        ray = noise((x + y * 0.35) / 3.5, 0, 12)
        t += 0.18 * smoothstep(0.6, 0.85, ray) * (1 - y / 100)
        return (water, t)

    canvas = Canvas(rows)
    render(canvas, scene, mode="auto", smooth=0.05)
    for bx, by, ch in ((23, 9, "o"), (24, 7, "\u00b0"), (22, 5, "o"), (55, 6, "O"), (56, 4, "o"),
                       (54, 2, "\u00b0"), (48, 19, "o"), (49, 17, "\u00b0"), (13, 14, "o"), (67, 12, "o")):
        if canvas.cells[by][bx][0] in (0x20, 0xB0, 0xB1, 0xB2):
            canvas.put(bx, by, ord(ch), 15 if ch == "O" else 11)
    return signed(canvas, "vexa", "br", 14, 6)


# ----------------------------------------------------- pic08: the long descent

def pic09_eye():
    rows = 30
    skin = (0, 5, 13, 15)
    iris = (0, 2, 3, 11, 15)
    white = (8, 7, 15)
    cx, cy = 40.0, 30.0

    def scene(x, y):
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        # the almond of the eye: where two large circles overlap
        upper = math.hypot(dx, dy + 30) < 44
        lower = math.hypot(dx, dy - 30) < 44
        r = math.hypot(dx, dy + 1)
        if upper and lower:
            if r < 13:
                if math.hypot(dx + 4, dy + 5) < 2.6:
                    return 15  # the glint of light
                if r < 5:
                    return 0
                angle = math.atan2(dy, dx)
                fibre = noise(angle * 9, r / 3, 4)
                t = 0.35 + 0.55 * fibre * (r - 5) / 8 + 0.25 * (r < 7)
                if r > 11.8:
                    t = 0.05
                return (iris, t - 0.2 * clamp((-dy - 4) / 8))
            # the white, shaded by the upper lid
            return (white, 0.75 - 0.5 * clamp((-dy + 4) / 12) - 0.3 * (abs(dx) / 40))
        # the lid line and the lashes above it
        edge = math.hypot(dx, dy - 30) - 44
        if upper and 0 <= edge < 2.2:
            return 0
        lower_edge = math.hypot(dx, dy + 30) - 44
        if lower and 0 <= lower_edge < 1.2 and abs(dx) < 30:
            return (skin, 0.62)  # the wet rim of the lower lid
        t = 0.5 - 0.3 * abs(dy) / 30 - 0.25 * (abs(dx) / 40) ** 2 + 0.06 * math.sin(dy * 0.45 + dx * 0.05)
        if upper and edge < 7:
            t -= 0.12 * (1 - edge / 7)  # the crease above the lid
        return (skin, t)

    canvas = Canvas(rows)
    render(canvas, scene, mode="auto", smooth=0.1)
    # lashes along the upper lid
    for lx in range(8, 73, 3):
        dx = lx + 0.5 - cx
        y_lid = cy + 30 - math.sqrt(max(0.0, 44 * 44 - dx * dx))
        ly = int((y_lid - 3) / 2)
        if 0 <= ly < rows:
            canvas.put(lx, ly, ord("/" if dx < -6 else "\\" if dx > 6 else "|"), 0)
    return signed(canvas, "vexa", "br", 15, 5)


# -------------------------------------------------------- pic10: still life

PIECES = [
    ("pic01", pic01_sunset),
    ("pic03", pic03_mountains),
    ("pic05", pic05_city),
    ("pic07", pic07_underwater),
    ("pic09", pic09_eye),
]

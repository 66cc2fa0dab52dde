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

def pic02_plasma():
    rows = 25
    # a cyclic ramp: deep blue to cyan and white, back down, through purple,
    # red and yellow
    cycle = (0, 1, 9, 11, 15, 11, 3, 1, 0, 5, 13, 5, 4, 12, 14, 15, 14, 6, 4, 0)

    def scene(x, y):
        u, v = x / 52.0, y / 32.0
        p = (math.sin(u * 9.0 + 1.3)
             + math.sin((v * 7.0 + u * 4.0) + 0.7)
             + math.sin(math.hypot(u - 0.62, v - 0.45) * 16.0)
             + math.sin(math.hypot(u - 0.2, v - 0.8) * 11.0 - 1.0))
        return (cycle, (p / 4.0 + 1.0) / 2.0)

    canvas = Canvas(rows)
    render(canvas, scene, mode="half")
    canvas.panel(30, 11, 49, 13, 15, 8)
    canvas.text(33, 12, "p l a s m a", 11, 0)
    canvas.text(45, 12, "!", 13, 0)
    return signed(canvas, " okapi ", "br", 15, 0)


# ---------------------------------------------------------- pic03: mountains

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


def pic04_planet():
    rows = 40
    cx, cy, radius = 50.0, 46.0, 24.0
    band_ramp = (0, 4, 6, 12, 14, 15)
    ring_ramp = (0, 8, 7, 15)
    moon = (14.0, 18.0, 6.5)
    light = (-0.62, -0.5, 0.6)
    norm = math.sqrt(sum(c * c for c in light))
    light = tuple(c / norm for c in light)
    tilt = math.radians(-18)

    def ring(x, y):
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        u = dx * math.cos(tilt) + dy * math.sin(tilt)
        v = -dx * math.sin(tilt) + dy * math.cos(tilt)
        rho = math.hypot(u, v / 0.26)
        if 30 <= rho <= 40 and not (34.5 <= rho <= 35.5):
            return v, rho
        return None

    def sphere(x, y, ox, oy, r):
        nx, ny = (x + 0.5 - ox) / r, (y + 0.5 - oy) / r
        d2 = nx * nx + ny * ny
        if d2 > 1:
            return None
        nz = math.sqrt(1 - d2)
        return nx, ny, max(0.0, nx * light[0] + ny * light[1] + nz * light[2])

    def scene(x, y):
        r = ring(x, y)
        if r is not None and r[0] > 0:
            v, rho = r
            return (ring_ramp, 0.35 + 0.45 * (0.5 + 0.5 * math.sin(rho * 1.7)))
        s = sphere(x, y, cx, cy, radius)
        if s is not None:
            nx, ny, lit = s
            lat = ny + 0.12 * nx
            bands = 0.5 + 0.5 * math.sin(lat * 11 + 2.2 * fbm(nx * 3, lat * 8, 3, 2))
            t = lit * (0.65 + 0.35 * bands)
            # the great storm
            if math.hypot((nx + 0.25) / 1.6, ny - 0.3) < 0.12:
                t = lit * 0.75
                return (band_ramp, t * 0.9)
            return (band_ramp, t * 1.05)
        if r is not None:
            v, rho = r
            return (ring_ramp, 0.3 + 0.4 * (0.5 + 0.5 * math.sin(rho * 1.7)))
        m = sphere(x, y, *moon)
        if m is not None:
            nx, ny, lit = m
            crater = noise(nx * 4 + 9, ny * 4, 6) > 0.62
            return (ring_ramp, lit * (0.75 if crater else 1.0))
        # a faint violet haze across the sky
        haze = fbm(x / 20, y / 14, 4, 19)
        t = smoothstep(0.6, 0.85, haze) * 0.14 * (1 - y / 80)
        return (0, 5, 13), t

    canvas = Canvas(rows)
    render(canvas, scene, mode="auto", smooth=0.05)
    starfield(canvas, 4, 0.09)
    return signed(canvas, "okapi", "bl", 8)


# ------------------------------------------------------ pic05: city at night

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

def pic06_mandelbrot():
    rows = 50
    cycle = (9, 11, 15, 14, 12, 4, 5, 13, 9)
    scale = 0.0285
    centre_real, centre_imag = -0.74, 0.0

    def scene(x, y):
        # the set stands upright: screen down is the real axis
        real = centre_real + (y + 0.5 - 50) * scale
        imag = centre_imag + (x + 0.5 - 40) * scale
        zr = zi = 0.0
        for n in range(160):
            zr, zi = zr * zr - zi * zi + real, 2 * zr * zi + imag
            m = zr * zr + zi * zi
            if m > 256:
                smooth = n + 1 - math.log(math.log(math.sqrt(m))) / math.log(2)
                if smooth < 7:
                    return (0, 1, 9), clamp(smooth / 7)
                return (cycle, (math.log(smooth - 6) * 0.3) % 1.0)
        return 0

    canvas = Canvas(rows)
    render(canvas, scene, mode="half")
    canvas.panel(2, 45, 19, 47, 11, 1)
    canvas.text(4, 46, "z", 15, 0)
    canvas.text(6, 46, "=", 7, 0)
    canvas.text(8, 46, "z\u00b2 + c", 15, 0)
    return signed(canvas, "okapi", "br", 9)


# --------------------------------------------------------- pic07: underwater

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

def pic08_descent():
    rows = 100
    sky = (0, 1, 5, 13, 12, 14)
    rock = (0, 8, 7)
    earth = (0, 6, 14)
    falls = (1, 3, 11, 15)
    crystal_a = (0, 5, 13, 15)
    crystal_b = (0, 3, 11, 15)
    lava = (0, 4, 12, 14, 15)
    cliff_top = 34
    pool_y = 118
    cave_y = 132

    def fall_edges(y):
        left = 34 + 3 * math.sin(y / 23) + 2 * noise(y / 7, 0, 4)
        return left, left + 12 + 4 * smoothstep(cliff_top, pool_y, y)

    def rock_t(x, y):
        strata = 0.5 + 0.5 * math.sin(y * 0.3 + 2.5 * fbm(x / 14, y / 18, 3, 8))
        ledge = smoothstep(0.85, 0.95, strata) * 0.25
        return 0.3 + 0.35 * strata + ledge - 0.2 * smoothstep(0.55, 0.75, fbm(x / 7, y / 5, 3, 9))

    crystals = [(12, 178, 18, 0.25, crystal_a), (19, 184, 12, -0.3, crystal_b), (62, 176, 20, -0.2, crystal_b),
                (69, 182, 13, 0.3, crystal_a), (56, 186, 9, 0.1, crystal_a), (26, 187, 8, 0.45, crystal_b),
                (8, 186, 9, -0.2, crystal_b)]

    def crystal(x, y):
        for cx, base, h, lean, ramp in crystals:
            k = (base - y) / h
            if 0 <= k <= 1:
                centre = cx + lean * (base - y)
                half = 3.2 * (1 - k) ** 0.35 if k < 0.75 else 3.2 * 0.62 * (1 - k) * 4
                if abs(x + 0.5 - centre) < half:
                    side = (x + 0.5 - centre) / half
                    return (ramp, 0.95 - 0.45 * (side + 1) / 2 - 0.2 * k * 0)
        return None

    def scene(x, y):
        if y < cliff_top:
            # dusk over the plateau where the river starts its fall
            if y >= cliff_top - 5 + 2 * noise(x / 5, 0, 3):
                if 35 <= x <= 47:
                    return (falls, 0.5 + 0.3 * noise(x / 2, y, 5))
                return 2 if y < cliff_top - 2 else (earth, 0.4)
            t = 0.06 + 0.9 * (y / cliff_top) ** 1.8
            return (sky, t)
        left, right = fall_edges(y)
        if y < pool_y:
            if left <= x + 0.5 <= right:
                streak = noise(x * 0.9, y / 9 - x * 0.3, 21)
                edge = min(x + 0.5 - left, right - x - 0.5)
                return (falls, 0.35 + 0.6 * streak - (0.25 if edge < 1 else 0))
            mist = smoothstep(pool_y - 18, pool_y, y) * math.exp(-abs(x + 0.5 - (left + right) / 2) / 14)
            if mist > 0.35 and rand2(x, y, 3) < mist:
                return (falls, 0.3 + 0.3 * mist)
            shade = 0.85 if x < left else 0.65  # the right wall turns from the light
            return (rock, rock_t(x, y) * shade)
        if y < cave_y:
            # the plunge pool, and the mouth of the cave beneath it
            if y < pool_y + 4:
                return (falls, 0.4 + 0.4 * noise(x / 3, y, 9))
            return (crystal_b, 0.25 * (1 - (y - pool_y) / 14))
        # inside the cave: stalactites, crystals and a river of fire below
        ceiling = cave_y + 4 + 14 * (abs(math.sin(x * 0.7 + 1)) ** 6) + 3 * noise(x / 3, 0, 6)
        if y < ceiling:
            return (rock, rock_t(x, y) * 0.5)
        if y >= 188 + 2 * math.sin(x / 5):
            return (lava, 0.45 + 0.5 * noise(x / 4, y / 2, 13) - 0.2 * (y - 188) / 12)
        c = crystal(x, y)
        if c is not None:
            return c
        glow = 0.3 * smoothstep(160, 188, y)
        wall = abs(x - 40) / 40
        if wall > 0.82 - 0.1 * noise(y / 6, 1, 3):
            return (rock, rock_t(x, y) * 0.45)
        return (lava, glow * (0.6 + 0.4 * noise(x / 8, y / 8, 4)))

    canvas = Canvas(rows)
    render(canvas, scene, mode="auto", smooth=0.12)
    for depth, row in ((0, 18), (40, 40), (80, 60), (120, 78), (160, 96)):
        canvas.text(1, row, f"-{depth:3d} m", 7 if depth < 120 else 12, 0)
        canvas.put(8, row, 0xC4, 8, 0)
    canvas.text(60, 2, "the long descent", 15)
    canvas.text(60, 3, "\u2500" * 16, 13)
    return signed(canvas, " okapi ", "br", 14, 4)


# ------------------------------------------------------------ pic09: the eye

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

def pic10_still_life():
    rows = 40
    wall = (0, 1, 8)
    wood = (0, 6, 14)
    table_y = 58
    light = (-0.55, -0.6, 0.58)
    norm = math.sqrt(sum(c * c for c in light))
    light = tuple(c / norm for c in light)

    def ball(x, y, ox, oy, rx, ry):
        nx, ny = (x + 0.5 - ox) / rx, (y + 0.5 - oy) / ry
        d2 = nx * nx + ny * ny
        if d2 > 1:
            return None
        nz = math.sqrt(1 - d2)
        diffuse = max(0.0, nx * light[0] + ny * light[1] + nz * light[2])
        glint = max(0.0, 2 * diffuse * nz - light[2]) ** 14
        return diffuse, glint

    def bottle(x, y):
        bx = 24.0
        if y < 18 or y >= table_y:
            return None
        half = 1.5 if y < 30 else 1.5 + 5.5 * smoothstep(30, 38, y)
        if abs(x + 0.5 - bx) > half:
            return None
        if y < 21:
            return (wood, 0.35)  # the cork
        across = (x + 0.5 - bx) / half
        t = 0.55 - 0.45 * across
        if -0.62 < across < -0.35 and y > 38:
            return 15
        if 44 <= y < 51:
            return (wood_label, 0.7 - 0.3 * across) if abs(across) < 0.9 else (glass, t)
        return (glass, t)

    def candle(x, y):
        cxn = 57.0
        if 18 <= y < 28:
            r = math.hypot((x + 0.5 - cxn) / 1.6, (y - 24) / 4.5)
            if r < 1:
                return 15 if r < 0.45 else 14 if r < 0.75 else 12
        if 28 <= y < table_y - 2 and abs(x + 0.5 - cxn) < 3.5:
            across = (x + 0.5 - cxn) / 3.5
            return (wax, 0.9 - 0.55 * (across + 1) / 2)
        if table_y - 3 <= y < table_y and abs(x + 0.5 - cxn) < 6:
            return (brass, 0.7 - 0.4 * (x + 0.5 - cxn + 6) / 12)
        return None

    glass = (0, 2, 10)
    wax = (8, 7, 15)
    brass = (0, 6, 14)
    wood_label = (8, 7, 15)

    def scene(x, y):
        c = candle(x, y)
        if c is not None:
            return c
        for ox, oy, rx, ry, ramp in ((36.0, 51.0, 7.0, 7.0, (0, 4, 12, 15)), (46.0, 53.0, 5.5, 5.5, (0, 6, 14, 15))):
            b = ball(x, y, ox, oy, rx, ry)
            if b is not None:
                diffuse, glint = b
                if ramp[1] == 4 and abs(x + 0.5 - ox) < 0.6 and y < oy - ry + 2.5:
                    return 6  # the apple's stem
                return (ramp, 0.28 + 0.55 * diffuse + glint)
        c = bottle(x, y)
        if c is not None:
            return c
        if y >= table_y:
            grain = 0.5 + 0.5 * math.sin(y * 1.7 + 4 * noise(x / 12, y / 2, 3))
            shadow = 0
            for sx, sw in ((28, 8), (41, 7), (50, 5), (61, 4)):
                if sx <= x < sx + sw + (y - table_y) * 0.5 and y < table_y + 8:
                    shadow = 0.18
            edge = 0.2 if y < table_y + 1 else 0
            return (wood, 0.5 + 0.1 * grain - shadow + edge - 0.15 * (y - table_y) / 22)
        # the wall, lit by the candle
        glow = math.exp(-math.hypot(x - 57, (y - 24) * 1.2) / 22)
        return (wall, 0.2 + 0.55 * glow)

    canvas = Canvas(rows)
    render(canvas, scene, mode="auto", smooth=0.05)
    canvas.box(0, 0, 79, rows - 1, 6, 4, None, double=True)
    return signed(canvas, " okapi ", "br", 14, 4)


PIECES = [
    ("pic01", pic01_sunset),
    ("pic02", pic02_plasma),
    ("pic03", pic03_mountains),
    ("pic04", pic04_planet),
    ("pic05", pic05_city),
    ("pic06", pic06_mandelbrot),
    ("pic07", pic07_underwater),
    ("pic08", pic08_descent),
    ("pic09", pic09_eye),
    ("pic10", pic10_still_life),
]

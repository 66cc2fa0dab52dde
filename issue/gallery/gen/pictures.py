"""The ten pictures of the gallery. Each builder returns a finished Canvas."""

import math

from textmode import (Canvas, render, mix, gradient, smoothstep, clamp, noise, fbm,
                      rand2, hexrgb, WIDTH)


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
    canvas.fill(30, 11, 49, 13, 0x20, 7, 0)
    canvas.box(30, 11, 49, 13, 15, 8, 0, double=False)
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
    canvas.fill(2, 45, 19, 47, 0x20, 7, 0)
    canvas.box(2, 45, 19, 47, 11, 1, 0, double=False)
    canvas.text(4, 46, "z", 15, 0)
    canvas.text(6, 46, "=", 7, 0)
    canvas.text(8, 46, "z\u00b2 + c", 15, 0)
    return signed(canvas, "okapi", "br", 9)


PIECES = [
    ("pic01", pic01_sunset),
    ("pic02", pic02_plasma),
    ("pic03", pic03_mountains),
    ("pic04", pic04_planet),
    ("pic05", pic05_city),
    ("pic06", pic06_mandelbrot),
]

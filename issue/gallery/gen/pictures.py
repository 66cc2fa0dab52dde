"""The ten pictures of the gallery. Each builder returns a finished Canvas."""

import math

from textmode import Canvas, render, smoothstep, clamp, noise, fbm, rand2, WIDTH


def signed(canvas, handle, corner="br", fg=8, bg=None):
    canvas.tag(handle, corner, fg, bg)
    return canvas


# ------------------------------------------------------------ pic01: sunset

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
    ("pic02", pic02_plasma),
    ("pic04", pic04_planet),
    ("pic06", pic06_mandelbrot),
    ("pic08", pic08_descent),
    ("pic10", pic10_still_life),
]

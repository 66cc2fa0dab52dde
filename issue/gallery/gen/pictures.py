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


PIECES = [
    ("pic01", pic01_sunset),
]

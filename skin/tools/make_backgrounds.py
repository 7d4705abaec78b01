#!/usr/bin/env python3
"""Write the skin chooser's backgrounds, skin/common/background*.png (800 x 572).

Each picture is a quiet dark gradient with one soft shape in a tint of its
own, so that text and panels stay readable on any of them. A little ordered
noise keeps the slow gradients free of bands. Pure Python (zlib and struct
only); run from anywhere, the files are rewritten.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "common")
WIDTH, HEIGHT = 800, 572


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b) floats 0..255; writes an 8-bit RGB PNG."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter: none
        for x in range(width):
            r, g, b = pixel(x, y)
            raw.extend((clamp(r), clamp(g), clamp(b)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(v)


# 4 x 4 ordered dither, spread over one step of 8-bit colour
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y):
    return (BAYER[y & 3][x & 3] + 0.5) / 16.0


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def add(base, tint, amount):
    return tuple(c + t * amount for c, t in zip(base, tint))


def smooth(t):
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    return t * t * (3 - 2 * t)


def glow(x, y, cx, cy, radius):
    """1 at the centre, falling smoothly to 0 at radius."""
    d = math.hypot(x - cx, y - cy) / radius
    return (1 - smooth(d)) ** 2


def diagonal(x, y):
    return (x / WIDTH * 0.4 + y / HEIGHT * 0.6)


DARK = rgb("#121418")
DARKER_EDGE = rgb("#161a20")


def default(x, y):
    """The default: #121418 to #161a20, a faint accent glow in the top right corner."""
    base = mix(DARK, DARKER_EDGE, diagonal(x, y))
    return add(base, rgb("#00a8ff"), 0.10 * glow(x, y, WIDTH, 0, 520))


def green_dune(x, y):
    """A soft green hill rising from the lower left."""
    base = mix(rgb("#111517"), rgb("#141a19"), y / HEIGHT)
    ridge = HEIGHT * 0.78 - 120 * math.sin(x / WIDTH * math.pi * 0.9)
    above = smooth((y - ridge + 60) / 160)
    shade = 0.06 * above + 0.05 * glow(x, y, 0, HEIGHT, 560)
    return add(base, rgb("#3ddc84"), shade)


def violet_bands(x, y):
    """Wide diagonal bands in a violet tint, brightest at the centre."""
    base = mix(rgb("#131218"), rgb("#17141f"), diagonal(x, y))
    u = (x * 0.8 - y) / 140.0
    band = 0.5 + 0.5 * math.cos(u * math.pi)
    fade = glow(x, y, WIDTH * 0.55, HEIGHT * 0.45, 620)
    return add(base, rgb("#8c6cff"), 0.05 * band * fade + 0.03 * fade)


def amber_rings(x, y):
    """Faint rings spreading from a warm glow in the lower right corner."""
    base = mix(rgb("#141316"), rgb("#1a1615"), diagonal(x, y))
    d = math.hypot(x - WIDTH * 0.92, y - HEIGHT * 1.05)
    rings = 0.5 + 0.5 * math.cos(d / 46.0 * math.pi)
    fade = glow(x, y, WIDTH * 0.92, HEIGHT * 1.05, 700)
    return add(base, rgb("#ff9a4a"), 0.035 * rings * fade + 0.07 * fade ** 2)


def teal_waves(x, y):
    """Two slow waves crossing the picture in a cool teal."""
    base = mix(rgb("#101519"), rgb("#12181e"), y / HEIGHT)
    amount = 0.0
    for phase, level, width in ((0.0, 0.42, 70.0), (1.9, 0.62, 90.0)):
        centre = HEIGHT * level + 46 * math.sin(x / WIDTH * 2 * math.pi + phase)
        amount += math.exp(-((y - centre) / width) ** 2)
    return add(base, rgb("#2ad4d4"), 0.045 * amount)


PICTURES = {
    "background.png": default,
    "background_1.png": green_dune,
    "background_2.png": violet_bands,
    "background_3.png": amber_rings,
    "background_4.png": teal_waves,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shade in PICTURES.items():
        def pixel(x, y, shade=shade):
            d = dither(x, y)
            return tuple(c + d for c in shade(x, y))
        write_png(os.path.join(OUT, name), WIDTH, HEIGHT, pixel)


if __name__ == "__main__":
    main()

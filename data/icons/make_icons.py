#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the program's icons: a white beckoning cat with red inner ears, a
green collar with a bell and a gold coin.

    zorvane-1.png   32 x 32, 16 colours: the paw raised on the viewer's left
    zorvane-2.png   the mirror image (the window's icon)
    zorvane.svg     image 1 as a scalable drawing
    hicolor/NxN/apps/net.zorvane.Zorvane.png   image 1 at 48, 64, 128, 256,
                    rendered from the SVG (needs rsvg-convert, librsvg2-bin)

The 32-pixel images are drawn pixel by pixel (shapes tested at pixel centres,
outlines added where a shape meets the background or a shape behind it), so
they stay crisp at their size; the SVG follows the same shapes.

Run from anywhere: python3 data/icons/make_icons.py
"""

import os
import shutil
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 32

# The 16-colour palette (index 0 is transparent).
PALETTE = [
    (0, 0, 0),        # 0 transparent
    (43, 43, 48),     # 1 outline
    (255, 255, 255),  # 2 white fur
    (214, 218, 226),  # 3 fur shade
    (224, 40, 46),    # 4 red (inner ears, mouth)
    (247, 160, 168),  # 5 pink (nose, pads, cheeks)
    (46, 160, 67),    # 6 green collar
    (27, 110, 46),    # 7 collar shade
    (245, 194, 27),   # 8 gold
    (176, 124, 10),   # 9 gold outline and stamps
    (255, 240, 160),  # 10 gold highlight
    (138, 143, 152),  # 11 whiskers
]
T, K, W, S, R, P, G, GD, Y, YD, YL, WH = range(12)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def polygon(points):
    def inside(x, y):
        result = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y):
                if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                    result = not result
        return result

    return inside


def capsule(ax, ay, bx, by, r):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= r * r

    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


# The picture of image 1, in a 32 x 32 coordinate space, back to front:
# (name, shape, fill). Each part gets an outline where it meets the
# background or a part drawn before it.
BODY = lambda x, y: ellipse(17.5, 24.5, 9.6, 8.0)(x, y) and y < 30.6
HEAD = ellipse(17.5, 11.0, 9.8, 7.6)
EAR_L = polygon([(8.4, 8.5), (9.6, 0.6), (15.6, 4.2)])
EAR_R = polygon([(19.4, 4.2), (25.4, 0.6), (26.6, 8.5)])
ARM = capsule(8.2, 20.5, 4.6, 11.0, 2.6)
PAW_UP = ellipse(4.4, 7.2, 3.3, 3.7)
COIN = ellipse(22.5, 25.6, 4.2, 4.2)
PAW_COIN = ellipse(24.0, 22.5, 3.0, 2.4)

PARTS = [
    ("body", BODY, W),
    ("ears", union(EAR_L, EAR_R), W),
    ("head", HEAD, W),
    ("arm", union(ARM, PAW_UP), W),
    ("coin", COIN, Y),
    ("paw", PAW_COIN, W),
]
# Parts that blend into each other without a line between them.
JOINED = {("ears", "head"), ("head", "ears"), ("body", "head"), ("head", "body")}


def draw_image_1():
    part = [[None] * SIZE for _ in range(SIZE)]
    for name, shape, _ in PARTS:
        for y in range(SIZE):
            for x in range(SIZE):
                if shape(x + 0.5, y + 0.5):
                    part[y][x] = name
    fill = {name: colour for name, _, colour in PARTS}
    order = [name for name, _, _ in PARTS]
    img = [[T] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            p = part[y][x]
            if p is None:
                continue
            img[y][x] = fill[p]
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                q = part[ny][nx] if 0 <= nx < SIZE and 0 <= ny < SIZE else None
                if q == p or (p, q) in JOINED:
                    continue
                if q is None or order.index(q) < order.index(p):
                    img[y][x] = YD if p == "coin" else K

    def put(points, colour):
        for x, y in points:
            img[y][x] = colour

    # Inner ears.
    put([(10, 3), (10, 4), (11, 4), (10, 5), (11, 5), (12, 5)], R)
    put([(24, 3), (24, 4), (23, 4), (24, 5), (23, 5), (22, 5)], R)
    # Eyes: happy closed arcs.
    put([(12, 10), (13, 9), (14, 9), (15, 10)], K)
    put([(20, 10), (21, 9), (22, 9), (23, 10)], K)
    # Nose and mouth.
    put([(17, 12), (18, 12)], P)
    put([(16, 13), (17, 14), (18, 14), (19, 13)], K)
    put([(17, 15), (18, 15)], R)
    # Cheeks.
    put([(11, 12), (12, 12)], P)
    put([(23, 12), (24, 12)], P)
    # Collar along the chin, with a gold bell in the middle.
    for x in range(SIZE):
        for y in range(SIZE):
            if part[y][x] in ("head", "body") and img[y][x] in (W, S):
                edge = 16.8 + 1.4 * (1 - ((x + 0.5 - 17.5) / 8.5) ** 2)
                if edge <= y + 0.5 < edge + 2.0:
                    img[y][x] = G if y + 0.5 < edge + 1.2 else GD
    put([(16, 19), (19, 19), (16, 20), (19, 20), (17, 21), (18, 21)], YD)
    put([(17, 19), (18, 19), (17, 20), (18, 20)], Y)
    put([(17, 19)], YL)
    # Fingers and pad of the raised paw.
    put([(3, 4), (5, 4)], K)
    put([(3, 8), (4, 8), (5, 8), (4, 9)], P)
    # Coin: a highlight and the stamped lines.
    put([(20, 24), (20, 25), (20, 26)], YL)
    put([(22, 23), (22, 24), (22, 25), (22, 26), (22, 27), (22, 28)], YD)
    put([(24, 25), (24, 26), (24, 27)], YD)
    # Fingers of the paw on the coin.
    put([(23, 21), (25, 21)], K)
    # Fur shade on the body's lower side and under the head.
    for y in range(SIZE):
        for x in range(SIZE):
            if part[y][x] == "body" and img[y][x] == W:
                below = part[y + 1][x] if y + 1 < SIZE else None
                if y >= 28 or below is None:
                    img[y][x] = S
    return img


def mirror(img):
    return [list(reversed(row)) for row in img]


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def write_png(path, img):
    """An indexed PNG, 4 bits a pixel, colour 0 transparent."""
    raw = bytearray()
    for row in img:
        raw.append(0)
        for i in range(0, SIZE, 2):
            raw.append((row[i] << 4) | row[i + 1])
    palette = bytes(c for rgb in PALETTE for c in rgb)
    data = (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
            + png_chunk(b"PLTE", palette)
            + png_chunk(b"tRNS", b"\x00")
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def hex_of(index):
    return "#%02x%02x%02x" % PALETTE[index]


def svg_image_1():
    """The same picture as vector shapes, in the same 32-unit space."""
    k, w, s, r, p = hex_of(K), hex_of(W), hex_of(S), hex_of(R), hex_of(P)
    g, gd, y, yd, yl, wh = hex_of(G), hex_of(GD), hex_of(Y), hex_of(YD), hex_of(YL), hex_of(WH)
    line = 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"'
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">
  <title>Beckoning cat</title>
  <!-- body, flat where it sits, with a shade along the bottom -->
  <path d="M 8.6 27.6 A 9.6 8 0 0 1 26.4 27.6 Q 26.6 30.4 24.5 30.6 L 10.5 30.6 Q 8.4 30.4 8.6 27.6 Z"
        fill="{w}" stroke="{k}" stroke-width="0.9" stroke-linejoin="round"/>
  <path d="M 9.4 28.6 Q 17.5 31.2 25.6 28.6 Q 25.4 30.2 24.3 30.2 L 10.7 30.2 Q 9.6 30.2 9.4 28.6 Z"
        fill="{s}"/>
  <!-- ears and head, drawn as one outline -->
  <g stroke="{k}" stroke-width="0.9" stroke-linejoin="round">
    <path d="M 8.4 8.5 L 9.6 0.8 L 15.6 4.2 Z M 19.4 4.2 L 25.4 0.8 L 26.6 8.5 Z" fill="{w}"/>
    <ellipse cx="17.5" cy="11" rx="9.8" ry="7.6" fill="{w}"/>
  </g>
  <path d="M 8.9 8.2 L 9.9 2 L 15 4.9 Z M 20 4.9 L 25.1 2 L 26.1 8.2 Z" fill="{w}"/>
  <path d="M 10.1 6.4 L 10.6 3 L 13.6 4.9 Z M 21.4 4.9 L 24.4 3 L 24.9 6.4 Z" fill="{r}"/>
  <!-- the raised paw, on the viewer's left -->
  <path d="M 8.2 20.5 L 4.6 11" {line % (k, 6.1)}/>
  <ellipse cx="4.4" cy="7.2" rx="3.3" ry="3.7" fill="{w}" stroke="{k}" stroke-width="0.9"/>
  <path d="M 8.2 20.5 L 4.6 10" {line % (w, 4.3)}/>
  <path d="M 3.6 3.9 L 3.6 4.9 M 5.3 3.9 L 5.3 4.9" {line % (k, 0.5)}/>
  <ellipse cx="4.4" cy="8.6" rx="1.3" ry="0.9" fill="{p}"/>
  <!-- collar and bell -->
  <path d="M 9.3 17.2 Q 17.5 20.8 25.7 17.2 L 25.5 18.9 Q 17.5 22.5 9.5 18.9 Z" fill="{g}"
        stroke="{k}" stroke-width="0.5" stroke-linejoin="round"/>
  <path d="M 9.6 18.5 Q 17.5 22 25.4 18.5 L 25.4 18.9 Q 17.5 22.4 9.6 18.9 Z" fill="{gd}"/>
  <circle cx="17.5" cy="20.2" r="1.6" fill="{y}" stroke="{yd}" stroke-width="0.6"/>
  <circle cx="17" cy="19.7" r="0.45" fill="{yl}"/>
  <!-- face -->
  <path d="M 12.3 10.6 Q 13.7 8.6 15.1 10.6 M 19.9 10.6 Q 21.3 8.6 22.7 10.6" {line % (k, 0.8)}/>
  <ellipse cx="17.5" cy="12.6" rx="1.1" ry="0.7" fill="{p}"/>
  <path d="M 16 13.6 Q 16.8 14.8 17.5 13.7 Q 18.2 14.8 19 13.6" {line % (k, 0.55)}/>
  <path d="M 17 15.1 Q 17.5 15.9 18 15.1 Z" fill="{r}"/>
  <ellipse cx="11.9" cy="12.8" rx="1.2" ry="0.6" fill="{p}"/>
  <ellipse cx="23.1" cy="12.8" rx="1.2" ry="0.6" fill="{p}"/>
  <path d="M 8.6 12.3 L 10.8 13 M 8.6 14.4 L 10.8 13.6 M 26.4 12.3 L 24.2 13 M 26.4 14.4 L 24.2 13.6"
        {line % (wh, 0.4)}/>
  <!-- the gold coin and the paw that holds it -->
  <ellipse cx="22.5" cy="25.6" rx="4.1" ry="4.1" fill="{y}" stroke="{yd}" stroke-width="0.8"/>
  <path d="M 20.1 23.6 Q 19.6 25 20.1 26.8" {line % (yl, 0.8)}/>
  <path d="M 22.5 23.4 L 22.5 28.6 M 24.6 24.6 L 24.6 27.6" {line % (yd, 0.6)}/>
  <ellipse cx="24" cy="22.5" rx="2.8" ry="2.2" fill="{w}" stroke="{k}" stroke-width="0.8"/>
  <path d="M 23.1 20.9 L 23.1 21.8 M 24.9 20.9 L 24.9 21.8" {line % (k, 0.45)}/>
</svg>
"""


def main():
    image_1 = draw_image_1()
    write_png(os.path.join(HERE, "zorvane-1.png"), image_1)
    write_png(os.path.join(HERE, "zorvane-2.png"), mirror(image_1))
    svg = os.path.join(HERE, "zorvane.svg")
    with open(svg, "w", encoding="utf-8") as f:
        f.write(svg_image_1())
    if shutil.which("rsvg-convert") is None:
        print("rsvg-convert not found (librsvg2-bin): larger sizes not rendered", file=sys.stderr)
        return
    for n in (48, 64, 128, 256):
        out_dir = os.path.join(HERE, "hicolor", "%dx%d" % (n, n), "apps")
        os.makedirs(out_dir, exist_ok=True)
        subprocess.run(["rsvg-convert", "-w", str(n), "-h", str(n), "-o",
                        os.path.join(out_dir, "net.zorvane.Zorvane.png"), svg], check=True)


if __name__ == "__main__":
    main()

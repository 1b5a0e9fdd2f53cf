#!/usr/bin/env python3
"""Draws the game's icon: a corner of the arena in the game's 16 colours,
with its white border, a red and a blue trail, and a yellow four-point star
going off that has cut a gap into the blue trail.

Each size is drawn on its own grid, one-cell lines as the game draws them:
a 16-cell grid for 16, 32 and 48 pixels, a 32-cell grid for 64, 128 and 256
pixels and the scalable picture.  Writes, beside this script,
  hicolor/SIZE/apps/quarv.png  for SIZE 16x16 ... 256x256 (indexed PNG)
  quarv.svg                    the 32-cell grid as squares
and platform/sdl/icon.h, the 64-pixel grid that the window shows as its icon.
Only the standard library; the same input always gives the same bytes.

  dist/icons/make.py [OUTDIR]   (default: the files in the source tree)
"""

import os
import struct
import sys
import zlib

PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170),
    (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
    (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]
WHITE, LIGHTRED, LIGHTBLUE, YELLOW = 15, 12, 9, 14


def line(grid, x0, y0, x1, y1, colour):
    """A one-cell line, both ends included."""
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x1 > x0 else -1), (1 if y1 > y0 else -1)
    err = dx + dy
    while True:
        if 0 <= x0 < len(grid) and 0 <= y0 < len(grid):
            grid[y0][x0] = colour
        if x0 == x1 and y0 == y1:
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def polyline(grid, points, colour):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        line(grid, x0, y0, x1, y1, colour)


def fourstar(grid, x, y, rad, colour):
    q = rad // 4
    points = [(x - rad, y), (x - q, y + q), (x, y + rad), (x + q, y + q), (x + rad, y),
              (x + q, y - q), (x, y - rad), (x - q, y - q), (x - rad, y)]
    polyline(grid, points, colour)


def design(n):
    """The icon on an n x n grid (n = 16 or 32): rows of colour indices."""
    u = n // 16  # cells of the 16-cell design
    grid = [[0] * n for _ in range(n)]
    last = n - 1
    polyline(grid, [(0, 0), (last, 0), (last, last), (0, last), (0, 0)], WHITE)
    # Player 1's trail comes in from the left and turns up; player 2's comes
    # down the right and turns left below it.
    polyline(grid, [(u, 13 * u), (5 * u, 13 * u), (5 * u, 4 * u)], LIGHTRED)
    polyline(grid, [(13 * u, u), (13 * u, 11 * u), (8 * u, 11 * u)], LIGHTBLUE)
    # The explosion: the copy in colour 0 that follows the star has wiped
    # the trail inside it, and the star is drawn at two radii.
    cx, cy, rad = 10 * u, 6 * u, 4 * u
    for y in range(1, last):
        for x in range(1, last):
            if (x - cx) ** 2 + (y - cy) ** 2 <= (rad - 1) ** 2:
                grid[y][x] = 0
    fourstar(grid, cx, cy, rad, YELLOW)
    if u > 1:
        fourstar(grid, cx, cy, rad // 2, YELLOW)
    return grid


def scaled(grid, size):
    k = size // len(grid)
    return [[v for v in row for _ in range(k)] for row in grid for _ in range(k)]


def png(rows):
    """An 8-bit indexed PNG of the palette's 16 colours."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg(grid):
    n = len(grid)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d" width="256" height="256" '
           'shape-rendering="crispEdges">' % (n, n),
           '<rect width="%d" height="%d" fill="#000000"/>' % (n, n)]
    for y, row in enumerate(grid):
        x = 0
        while x < n:
            v, start = row[x], x
            while x < n and row[x] == v:
                x += 1
            if v:
                out.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>' %
                           ((start, y, x - start) + PALETTE[v]))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def header(grid):
    rows = scaled(grid, 64)
    lines = ["// The window's icon, 64 x 64 colour indices of the game's palette, one",
             "// hexadecimal digit a pixel.  Written by dist/icons/make.py: change it there.",
             "#pragma once", "", "namespace platform::sdl {", "",
             "constexpr int ICONSIZE = 64;", "constexpr const char* ICON[ICONSIZE] = {"]
    lines += ['    "%s",' % "".join("%x" % v for v in row) for row in rows]
    lines += ["};", "", "}  // namespace platform::sdl", ""]
    return "\n".join(lines)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else here
    source = os.path.dirname(os.path.dirname(here))
    small, large = design(16), design(32)
    for size in (16, 32, 48, 64, 128, 256):
        write(os.path.join(out, "hicolor", "%dx%d" % (size, size), "apps", "quarv.png"),
              png(scaled(small if size <= 48 else large, size)))
    write(os.path.join(out, "quarv.svg"), svg(large))
    write(os.path.join(out, "icon.h") if len(sys.argv) > 1 else os.path.join(source, "platform", "sdl", "icon.h"),
          header(large))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the application icon in the hicolor theme's sizes:
packaging/icons/hicolor/NxN/apps/com.skylift.rescue.png, and the 64-pixel one as
assets/icon.png, which the game sets as its window's icon.

A rescue helicopter with its lift beam on a sky-blue rounded square, drawn from shapes
so every size is rendered sharp instead of scaled from another. Standard library only.

Run from the repository root: python3 tools/gen_icon.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "packaging", "icons", "hicolor")
WINDOW_ICON = os.path.join(os.path.dirname(__file__), "..", "assets", "icon.png")
WINDOW_ICON_SIZE = 64
APP_ID = "com.skylift.rescue"
SIZES = [16, 24, 32, 48, 64, 128, 256]
SAMPLES = 4  # per axis, per pixel

SKY_TOP = (0.36, 0.66, 0.95)
SKY_BOTTOM = (0.16, 0.42, 0.80)
BODY = (0.95, 0.40, 0.20)
GLASS = (0.80, 0.93, 1.00)
DARK = (0.14, 0.16, 0.20)
BEAM = (1.00, 0.86, 0.30)


def rounded_square(x, y, r):
    # coordinates 0..1; corner radius r
    dx = max(abs(x - 0.5) - (0.5 - r), 0)
    dy = max(abs(y - 0.5) - (0.5 - r), 0)
    return dx * dx + dy * dy <= r * r


def ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rect(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def beam(x, y):
    # a trapezoid widening downwards from the craft's belly
    if not (0.58 <= y <= 0.90):
        return False
    t = (y - 0.58) / 0.32
    half = 0.07 + 0.16 * t
    return abs(x - 0.47) <= half


def shade(x, y):
    """Colour and alpha at a point of the unit square (y down)."""
    if not rounded_square(x, y, 0.2):
        return None
    t = y
    col = tuple(SKY_TOP[i] * (1 - t) + SKY_BOTTOM[i] * t for i in range(3))
    if beam(x, y):
        k = 0.55 * (1 - (y - 0.58) / 0.32 * 0.6)
        col = tuple(col[i] * (1 - k) + BEAM[i] * k for i in range(3))
    # rotor mast and blades
    if rect(x, y, 0.46, 0.24, 0.50, 0.34) or rect(x, y, 0.14, 0.215, 0.82, 0.245):
        return DARK
    # skids
    if rect(x, y, 0.30, 0.60, 0.66, 0.625) or rect(x, y, 0.36, 0.54, 0.385, 0.61) or \
            rect(x, y, 0.58, 0.54, 0.605, 0.61):
        return DARK
    # tail boom, fin and tail rotor
    if rect(x, y, 0.60, 0.40, 0.86, 0.45):
        return BODY
    if rect(x, y, 0.82, 0.30, 0.87, 0.45):
        return BODY
    if ellipse(x, y, 0.865, 0.31, 0.018, 0.07):
        return DARK
    # cabin and its window
    if ellipse(x, y, 0.46, 0.44, 0.19, 0.13):
        if ellipse(x, y, 0.38, 0.41, 0.085, 0.065):
            return GLASS
        return BODY
    return col


def render(size):
    rows = []
    n = SAMPLES
    for py in range(size):
        row = bytearray([0])  # filter byte: none
        for px in range(size):
            r = g = bl = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    c = shade((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c is None:
                        continue
                    r += c[0]
                    g += c[1]
                    bl += c[2]
                    a += 1
            if a == 0:
                row += bytes(4)
                continue
            # colour averaged over the covered samples, coverage as alpha (straight alpha)
            row += bytes([round(r / a * 255), round(g / a * 255), round(bl / a * 255), round(a / (n * n) * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    # a text chunk names the tool that draws the icon, for whoever opens the file
    made_by = chunk(b"tEXt", b"Software\x00tools/gen_icon.py")
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + made_by + chunk(b"IDAT", zlib.compress(pixels, 9)) + \
        chunk(b"IEND", b"")


def main():
    for size in SIZES:
        d = os.path.join(OUT, "%dx%d" % (size, size), "apps")
        os.makedirs(d, exist_ok=True)
        data = png(size, render(size))
        with open(os.path.join(d, APP_ID + ".png"), "wb") as f:
            f.write(data)
        if size == WINDOW_ICON_SIZE:
            with open(WINDOW_ICON, "wb") as f:
                f.write(data)
    print("icons written: " + ", ".join(str(s) for s in SIZES))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Draws the four shape icons of the oscillator editor's shape buttons.

Each icon is one period of the shape as an antialiased 2-pixel line, written as a
zlib-compressed "MASK" stream (magic, width, height, two zero words, then one coverage
byte per pixel, rows top to bottom) at double resolution: the editor sets the masks'
resolution factor to 2.

    scripts/gen/gen_oscillator_shape_masks.py          writes resources/images/OscShape*.mask
    scripts/gen/gen_oscillator_shape_masks.py --check  fails when a committed file differs
"""
import math
import pathlib
import struct
import sys
import zlib

WIDTH, HEIGHT = 32, 20  # pixels at double resolution: 16 x 10 standard units
MARGIN = 2.0
LINE_HALF_WIDTH = 1.1
SUPERSAMPLING = 4
OUT = pathlib.Path(__file__).resolve().parents[2] / "resources" / "images"


def sine(t):
    return math.sin(2.0 * math.pi * t)


def triangle(t):
    return 1.0 - 4.0 * abs(((t + 0.25) % 1.0) - 0.5)


# Polylines in period units (x 0..1, y -1..1); jumps are vertical segments.
SHAPES = {
    "OscShapeSine": [(i / 64.0, sine(i / 64.0)) for i in range(65)],
    "OscShapeTriangle": [(0.0, 0.0), (0.25, 1.0), (0.75, -1.0), (1.0, 0.0)],
    "OscShapeRect": [(0.0, 1.0), (0.5, 1.0), (0.5, -1.0), (1.0, -1.0)],
    "OscShapeSaw": [(0.0, 0.0), (0.5, 1.0), (0.5, -1.0), (1.0, 0.0)],
}


def to_pixels(points):
    sx = WIDTH - 2.0 * MARGIN
    half = (HEIGHT - 2.0 * MARGIN) / 2.0
    mid = HEIGHT / 2.0
    return [(MARGIN + x * sx, mid - y * half) for x, y in points]


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0.0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def render(points):
    poly = to_pixels(points)
    segments = list(zip(poly, poly[1:]))
    coverage = bytearray()
    n = SUPERSAMPLING
    for y in range(HEIGHT):
        for x in range(WIDTH):
            inside = 0
            for sy in range(n):
                for sx in range(n):
                    px = x + (sx + 0.5) / n
                    py = y + (sy + 0.5) / n
                    if min(segment_distance(px, py, a, b) for a, b in segments) <= LINE_HALF_WIDTH:
                        inside += 1
            coverage.append(round(255 * inside / (n * n)))
    return coverage


def stream(coverage):
    header = struct.pack("<4sIIII", b"MASK", WIDTH, HEIGHT, 0, 0)
    return zlib.compress(header + bytes(coverage), 9)


def main():
    check = "--check" in sys.argv[1:]
    failed = False
    for name, points in SHAPES.items():
        data = stream(render(points))
        path = OUT / (name + ".mask")
        if check:
            if not path.exists() or path.read_bytes() != data:
                print("differs: " + str(path))
                failed = True
        else:
            OUT.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
            print("%s: %d bytes" % (path.name, len(data)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

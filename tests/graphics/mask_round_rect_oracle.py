#!/usr/bin/python3
"""Reference for the alpha mask's anti-aliased round rectangle, written from its pixel rule.

    mask_round_rect_oracle.py < cases

Each input line is "W H X1 Y1 X2 Y2 RADIUS VALUE [CL CT CR CB]"; for each, prints the W x H
coverage bytes (mask filled with 0 first) after the round rectangle with those corners, radius
and value, optionally under a clip rectangle. Single-precision steps are
taken with numpy.float32, one rounding per operation.
"""
import sys

import numpy as np

F = np.float32


def tdiv(a, b):
    q = abs(a) // abs(b)
    return -q if (a < 0) != (b < 0) else q


def mask(fields):
    w, h, x1, y1, x2, y2, radius, value = fields[:8]
    clip = fields[8:12] if len(fields) >= 12 else [0, 0, w - 1, h - 1]
    m = np.zeros((h, w), dtype=np.int64)
    x1, x2 = min(x1, x2), max(x1, x2)
    y1, y2 = min(y1, y2), max(y1, y2)
    r = max(0, min(radius, tdiv(x2 - x1, 2), tdiv(y2 - y1, 2)))
    xl, xr, yt, yb = x1 + r, x2 - r, y1 + r, y2 - r
    full = (value * 255 + 255) >> 8

    def put(x, y, c):
        if clip[0] <= x <= clip[2] and clip[1] <= y <= clip[3]:
            m[y, x] = c

    def edge(dx, dy):
        d = F(F(F(r) - F(np.sqrt(F(dx * dx + dy * dy)))) + F(1.0))
        d = min(max(d, F(0.0)), F(1.0))
        return (int(np.rint(F(d * F(255.0)))) * (value + 1)) >> 8

    def half(dy):
        hh = F(F(abs(dy)) - F(0.5))
        under = F(F(F(r) * F(r)) - F(hh * hh))
        return 0 if under < 0 else int(np.floor(F(F(np.sqrt(under)) + F(0.99))))

    if r == 0:
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                put(x, y, full)
    else:
        for y in list(range(y1, yt)) + list(range(yb, y2 + 1)):
            for x in range(xl, xr):
                put(x, y, full)
        for y in range(yt, yb):
            for x in range(x1, x2 + 1):
                put(x, y, full)

        def outer(y, dy):
            e = half(dy)
            for dx in range(-e, 0):
                put(xl + dx, y, edge(dx, dy))
            for dx in range(0, e + 1):
                put(xr + dx, y, edge(dx, dy))

        def inner(y, dy):
            e = half(dy)
            put(xl - e, y, edge(e, dy))
            for x in range(xl - e + 1, xl):
                put(x, y, full)
            for x in range(xr, xr + e):
                put(x, y, full)
            put(xr + e, y, edge(e, dy))

        outer(y1, -r)
        for dy in range(1 - r, 0):
            inner(yt + dy, dy)
        for dy in range(0, r):
            inner(yb + dy, dy)
        outer(y2, r)
    return bytes(int(v) for v in m.reshape(-1))


if __name__ == "__main__":
    for line in sys.stdin:
        if line.strip():
            sys.stdout.buffer.write(mask([int(v) for v in line.split()]))

#!/usr/bin/python3
"""Reference coverage masks for the envelope context window's curvature icons.

Without arguments: the 13 icons of 48 x 48 bytes, type after type, on stdout.
With "ops W H": one W x H mask drawn by the commands on stdin, one a line:
  K left top right bottom        the clip rectangle (inclusive)
  L x0 y0 x1 y1 value            additive anti-aliased line
  C cx cy r value                additive disc
Written from the drawing rules alone (shape formulas, walk, rim rule).
"""
import math
import sys

import numpy as np


class Mask:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = np.zeros((h, w), dtype=np.int64)
        self.clip = (0, 0, w - 1, h - 1)

    def add(self, x, y, amount):
        l, t, r, b = self.clip
        if l <= x <= r and t <= y <= b:
            self.px[y, x] = min(255, self.px[y, x] + amount)

    def clip_line(self, a, b):
        l, t, r, bt = (float(v) for v in self.clip)
        if not (l + 1e-10 < r and t + 1e-10 < bt):
            return None
        if b[0] < a[0]:
            a, b = b, a
        # Parametric clipping against the four sides.
        t0, t1 = 0.0, 1.0
        dx, dy = b[0] - a[0], b[1] - a[1]
        for p, q in ((-dx, a[0] - l), (dx, r - a[0]), (-dy, a[1] - t), (dy, bt - a[1])):
            if p == 0:
                if q < 0:
                    return None
                continue
            u = q / p
            if p < 0:
                t0 = max(t0, u)
            else:
                t1 = min(t1, u)
        if t0 > t1:
            return None
        na = (a[0] + t0 * dx, a[1] + t0 * dy) if t0 > 0 else a
        nb = (a[0] + t1 * dx, a[1] + t1 * dy) if t1 < 1 else b
        return na, nb

    def line(self, a, b, value):
        clipped = self.clip_line(a, b)
        if clipped is None:
            return
        a, b = clipped
        dx, dy = b[0] - a[0], b[1] - a[1]
        n = math.sqrt(dx * dx + dy * dy)
        ux, uy = (dx / n, dy / n) if n > 0 else (1.0, 0.0)
        strength = value + 1

        def spread(x, y):
            ix, iy = math.floor(x), math.floor(y)
            fx, fy = int((x - ix) * 255.0), int((y - iy) * 255.0)
            for qx, qy, wgt in ((ix, iy, (256 - fx) * (255 - fy)), (ix + 1, iy, (fx + 1) * (255 - fy)),
                                (ix, iy + 1, (256 - fx) * fy), (ix + 1, iy + 1, (fx + 1) * fy)):
                if wgt >= 256:
                    self.add(qx, qy, ((wgt >> 8) * strength) >> 8)

        if abs(ux) >= 0.001:
            x, y = a
            while x <= b[0] + 1.2e-38:
                spread(x, y)
                x += ux
                y += uy
        else:
            if a[1] > b[1]:
                a, b = b, a
                ux, uy = -ux, -uy
            x, y = a
            while y <= b[1] + 1.2e-38:
                spread(x, y)
                x += ux
                y += uy

    def disc(self, cx, cy, r, value):
        l, t, rt, b = self.clip
        if cx + r < l or cx - r > rt or cy + r < t or cy - r > b:
            return
        w = (value & 255) + 1
        full = (w * 255) >> 8
        f32 = np.float32
        y0, y1 = max(-r, t - cy), min(r, b - cy)
        for dy in range(y0, y1 + 1):
            under = f32(r) * f32(r) - (f32(abs(dy)) - f32(0.5)) ** 2
            h = int(np.sqrt(under) + f32(0.5)) if under > 0 else 0
            x0, x1 = max(-h, l - cx), min(h, rt - cx)
            for dx in range(x0, x1 + 1):
                if dy == y1 or (dy == y0 and y0 < 0) or dx in (x0, x1):
                    e = f32(r) - np.sqrt(f32(dx * dx + dy * dy)) + f32(1)
                    e = min(f32(1), max(f32(0), e))
                    a = int(np.rint(e * f32(255))) % 256
                    amount = ((a * w) & 0xFF00) >> 8
                else:
                    amount = full
                self.add(cx + dx, cy + dy, amount)


def shapes():
    k = np.arange(4, 45)
    t = (k - 3) / 42.0
    x = k - 3.0
    f = {}
    f[0] = t ** 2
    f[1] = t ** 4
    p = 14.879731724872837
    f[2] = 1 - np.maximum(0, 1 - t ** p) ** (1 / p)
    s = 1 - np.sqrt(1 - t)
    f[3] = 2 * s * (1 - s) * 0.6 + s * s
    u1, u2 = 2 * t, 2 * t - 1
    f[4] = np.where(t < 0.5, 0.5 * (0.9 * u1 ** 4 + 0.1 * u1),
                    0.5 + 0.5 * (-0.9 * u2 ** 4 + 3.6 * u2 ** 3 - 5.4 * u2 ** 2 + 3.7 * u2))
    a = 6.578813478960581
    c = math.log10(2)
    lo = 0.5 - 0.5 * np.maximum(0, 1 - np.clip(u1, 0, None) ** a) ** (1 / a)
    hi = 1 - 0.5 * np.maximum(0, 1 - np.clip(u2, 0, None) ** c) ** (1 / c)
    f[5] = np.where(t < 0.5, lo, hi)
    # Cubic Hermite from (0, 0) slope 2 to (1, 1) slope 3.
    h01 = -2 * t ** 3 + 3 * t ** 2
    h10 = t ** 3 - 2 * t ** 2 + t
    h11 = t ** 3 - t ** 2
    f[6] = h01 + 2 * h10 + 3 * h11
    f[7] = f[6]
    f[10] = np.mod(x / 14, 1.0)
    g = np.mod(x * 5 / 84, 1.0)
    f[11] = 1 - np.abs(2 * g - 1)
    f[12] = 0.5 + 0.5 * np.sin(x * 5 * math.pi / 42 - math.pi / 2)
    return k, f


def polyline(mask, vertices):
    last = (3.0, 45.0)
    for v in vertices:
        if abs(v[0] - last[0]) <= 1e-10 and abs(v[1] - last[1]) <= 1e-10:
            continue
        mask.line(last, v, 255)
        last = v
    return last


def icons():
    k, f = shapes()
    stairs = [(13.5, 45), (13.5, 31.14), (24, 31.14), (24, 17.28), (34.5, 17.28), (34.5, 3), (45, 3)]
    pulses = [(3, 3), (13.5, 3), (13.5, 45), (24, 45), (24, 3), (34.5, 3), (34.5, 45), (45, 45), (45, 3)]
    out = bytearray()
    for i in range(13):
        m = Mask(48, 48)
        if i == 8:
            polyline(m, [(float(a), float(b)) for a, b in stairs])
        elif i == 9:
            polyline(m, [(float(a), float(b)) for a, b in pulses])
        else:
            rows = 45 - 42 * f[i]
            last = polyline(m, [(float(kk), float(r)) for kk, r in zip(k, rows)])
            if i in (0, 1, 2, 4, 5):
                m.disc(24, math.trunc(rows[24 - 4]), 2, 255)
            if i == 2:
                polyline_from(m, last, (45.0, 3.0))
            if i == 3:
                m.disc(45, 37, 2, 255)
        out += m.px.astype(np.uint8).tobytes()
    return out


def polyline_from(mask, last, v):
    if abs(v[0] - last[0]) > 1e-10 or abs(v[1] - last[1]) > 1e-10:
        mask.line(last, v, 255)


def ops(w, h):
    m = Mask(w, h)
    for raw in sys.stdin:
        p = raw.split()
        if not p:
            continue
        if p[0] == 'K':
            m.clip = tuple(int(v) for v in p[1:5])
        elif p[0] == 'L':
            m.line((float(p[1]), float(p[2])), (float(p[3]), float(p[4])), int(p[5]))
        elif p[0] == 'C':
            m.disc(int(p[1]), int(p[2]), int(p[3]), int(p[4]))
    return m.px.astype(np.uint8).tobytes()


if __name__ == '__main__':
    if len(sys.argv) > 1 and sys.argv[1] == 'ops':
        data = ops(int(sys.argv[2]), int(sys.argv[3]))
    else:
        data = icons()
    sys.stdout.buffer.write(data)

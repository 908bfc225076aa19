#!/usr/bin/python3
"""Reference for the stretching, turning and arc-limited block transfers.

    transfers_oracle.py KIND TW TH L T R B CL CT CR CB SW SH ARGS...

prints the raw RGBA bytes of a TW x TH target (background() with clip CL..CB) after the
transfer KIND of a SW x SH source (source()) into the rectangle L, T, R, B, drawn with
AlphaBlend at alpha 255:

    stretch Q SX0 SY0 SX1 SY1        StretchBlt at quality Q
    stretchh SX0 SY0 SX1 SY1         StretchBltH (rows SY0, SY1 whole)
    stretchv SX0 SY0 SX1 SY1         StretchBltV (columns SX0, SX1 whole)
    rotated SX0 SY0 SX1 SY1 ANGLE    RotatedBlt
    arc SX0 SY0 SX1 SY1 A0 A1        StretchBltArc

Single-precision steps are float32; the fused multiply-adds are rounded once from
extended precision.
"""
import math
import sys

import numpy as np

F = np.float32


def source(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.int64)
    return np.stack([(x * 37 + y * 11) & 255, (x * 5 + y * 71 + 3) & 255, (x * x + y * 13) & 255,
                     (x * 29 + y * 53 + 40) & 255], axis=-1)


def background(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.int64)
    return np.stack([(x * 3 + y * 7) & 255, (x * 11) & 255, (y * 17) & 255, np.full_like(x, 200)], axis=-1)


def fma(a, b, c):
    return F(np.longdouble(a) * np.longdouble(b) + np.longdouble(c))


def trunc_int(v):
    return int(math.trunc(float(v)))


def stretch_axis(lo, hi, clo, chi, s0, s1, n):
    """First and last target pixel, start and step of one stretched axis, or None."""
    s0, s1 = F(s0), F(s1)
    span = hi - lo
    d = F(0) if span == 0 else F(s1 - s0) / F(span)
    k = F(0) if d == 0 else F(1) / d
    c = max(lo, clo)
    f = F(s0 + d * F(c - lo)) if clo > lo else s0
    if f < 0:
        c += trunc_int(F(-f) * k)
        f = F(0)
    e = F(s1 - d * F(hi - chi)) if hi > chi else s1
    last = c + trunc_int(F(F(n - 1) - f) * k) if e >= F(n) else min(hi, chi)
    last = min(last, hi, chi)
    if last < c:
        return None
    return c, last, f, d


def clampf(v, hi):
    return F(min(max(float(v), 0.0), float(hi)))


def nearest(v, n):
    return int(np.rint(clampf(v, n - 1)))


def bilinear(img, x, y):
    h, w = img.shape[:2]

    def lower(v, n):
        i = max(trunc_int(v), 0)
        if n >= 2 and i >= n - 1:
            i = n - 2
        return 0 if n < 2 else i

    x0, y0 = lower(x, w), lower(y, h)
    # Weights out of 256, the shift's own scale, so equal pixels mix to themselves.
    fx = min(max(int(np.rint(F(F(x) - F(x0)) * F(256))), 0), 256)
    fy = min(max(int(np.rint(F(F(y) - F(y0)) * F(256))), 0), 256)

    def mix(a, b, f):
        return (a * (256 - f) + b * f) >> 8

    def row(yy):
        p = img[yy, x0]
        if w < 2:
            return p
        return np.array([mix(int(p[ch]), int(img[yy, x0 + 1, ch]), fx) for ch in range(4)])

    top = row(y0)
    bottom = img[y0, x0] if h < 2 else row(y0 + 1)
    return np.array([mix(int(top[ch]), int(bottom[ch]), fy) for ch in range(4)])


def cubic(img, x, y):
    h, w = img.shape[:2]
    ix, iy = trunc_int(x), trunc_int(y)
    t = F(min(max(float(F(F(x) - F(ix))), 0.0), 1.0))
    u = F(min(max(float(F(F(y) - F(iy))), 0.0), 1.0))
    cols = [min(max(ix - 1 + k, 0), w - 1) for k in range(4)]
    rows = [min(max(iy - 1 + k, 0), h - 1) for k in range(4)]

    def cr(p0, p1, p2, p3, t):
        p0, p1, p2, p3 = F(p0), F(p1), F(p2), F(p3)
        v = p1 + F(0.5) * t * (p2 - p0)
        v = v + t * t * (p0 - F(2.5) * p1 + F(2) * p2 - F(0.5) * p3)
        v = v + t * t * t * (F(1.5) * (p1 - p2) + F(0.5) * (p3 - p0))
        return F(math.trunc(min(max(float(v), 0.0), 255.0)))

    out = []
    for ch in range(4):
        vals = [cr(*[img[r, c, ch] for c in cols], t) for r in rows]
        out.append(int(cr(*vals, u)))
    return np.array(out)


def put(target, x, y, c):
    """AlphaBlend at alpha 255: weight (255 x (a + 1)) >> 8; the target's alpha stays."""
    q = (255 * (int(c[3]) + 1)) >> 8
    if q == 0:
        return
    for ch in range(3):
        d = int(target[y, x, ch])
        target[y, x, ch] = int(c[ch]) if q == 255 else ((255 - q) * d + q * int(c[ch])) >> 8


def walk(cols, rows, pixel):
    c0, c1, fx, dx = cols
    r0, r1, fy, dy = rows
    for k, y in enumerate(range(r0, r1 + 1)):
        sy = fma(dy, F(k), fy)
        for i, x in enumerate(range(c0, c1 + 1)):
            pixel(x, y, fma(dx, F(i), fx), sy)


def main():
    a = sys.argv[1:]
    kind = a[0]
    tw, th, L, T, R, B, cl, ct, cr, cb, sw, sh = (int(v) for v in a[1:13])
    rest = a[13:]
    target = background(tw, th)
    src = source(sw, sh)
    if kind == "stretch":
        q = int(rest[0])
        sx0, sy0, sx1, sy1 = (F(float(v)) for v in rest[1:5])
        cols = stretch_axis(L, R, cl, cr, sx0, sx1, sw)
        rows = stretch_axis(T, B, ct, cb, sy0, sy1, sh)
        if cols and rows:
            if sw < 2 or sh < 2:
                q = 0
            sample = {0: lambda x, y: src[nearest(y, sh), nearest(x, sw)],
                      1: lambda x, y: bilinear(src, clampf(x, sw - 1), clampf(y, sh - 1)),
                      2: lambda x, y: cubic(src, clampf(x, sw - 1), clampf(y, sh - 1))}[q]
            walk(cols, rows, lambda x, y, sx, sy: put(target, x, y, sample(sx, sy)))
    elif kind in ("stretchh", "stretchv"):
        horizontal = kind == "stretchh"
        if horizontal:
            s0f, s1f = F(float(rest[0])), F(float(rest[2]))
            t0, t1 = int(rest[1]), int(rest[3])
            axis = stretch_axis(L, R, cl, cr, s0f, s1f, sw)
            n_src, start, lo, hi = sh, T, max(T, ct), min(B, cb)
        else:
            t0, t1 = int(rest[0]), int(rest[2])
            s0f, s1f = F(float(rest[1])), F(float(rest[3]))
            axis = stretch_axis(T, B, ct, cb, s0f, s1f, sh)
            n_src, start, lo, hi = sw, L, max(L, cl), min(R, cr)
        s0, s1 = max(t0, 0), min(t1, n_src - 1)
        n = s1 - s0 + 1
        if axis and n >= 1:
            first, last, f, d = axis
            bil = sw >= 2 and sh >= 2
            for i, p in enumerate(range(first, last + 1)):
                s = fma(d, F(i), f)
                for o in range(lo, hi + 1):
                    tiled = s0 + (o - start) % n
                    if horizontal:
                        c = bilinear(src, clampf(s, sw - 1), F(tiled)) if bil else src[tiled, nearest(s, sw)]
                        put(target, p, o, c)
                    else:
                        c = bilinear(src, F(tiled), clampf(s, sh - 1)) if bil else src[nearest(s, sh), tiled]
                        put(target, o, p, c)
    elif kind == "rotated":
        sx0, sy0, sx1, sy1, ang = (F(float(v)) for v in rest[0:5])
        if R != L and B != T:
            cx, cy = F(sx0 + sx1) / F(2), F(sy0 + sy1) / F(2)
            s, c = F(math.sin(float(ang))), F(math.cos(float(ang)))
            xlo, ylo = max(sx0, F(0)), max(sy0, F(0))
            xhi, yhi = min(sx1, F(sw - 1)), min(sy1, F(sh - 1))
            for y in range(max(T, ct), min(B, cb) + 1):
                v = F(F(F(sy1 - sy0) * F(y - T)) / F(B - T) + sy0) - cy
                for x in range(max(L, cl), min(R, cr) + 1):
                    u = F(F(F(sx1 - sx0) * F(x - L)) / F(R - L) + sx0) - cx
                    px = F(u * c - v * s) + cx
                    py = F(u * s + v * c) + cy
                    if xlo <= px <= xhi and ylo <= py <= yhi:
                        put(target, x, y, bilinear(src, px, py))
    elif kind == "arc":
        sx0, sy0, sx1, sy1 = (F(float(v)) for v in rest[0:4])
        a0, a1 = float(rest[4]), float(rest[5])
        lo_a, hi_a = min(a0, a1), max(a0, a1)
        cols = stretch_axis(L, R, cl, cr, sx0, sx1, sw)
        rows = stretch_axis(T, B, ct, cb, sy0, sy1, sh)
        xc, yc = (L + R) / 2.0, (T + B) / 2.0

        def pixel(x, y, sx, sy):
            X, Y = x - xc, y - yc
            phi = 0.0 if abs(X) < 1e-10 and abs(Y) < 1e-10 else math.atan2(Y, X)
            theta = phi + 4.71238898038469
            if theta > 2 * math.pi:
                theta = phi - math.pi / 2
            if lo_a <= theta <= hi_a:
                put(target, x, y, src[trunc_int(clampf(sy, sh - 1)), trunc_int(clampf(sx, sw - 1))])

        if cols and rows:
            walk(cols, rows, pixel)
    else:
        sys.exit("unknown kind " + kind)
    sys.stdout.buffer.write(target.astype(np.uint8).tobytes())


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Reference for the bitmap's shapes, written from their pixel rules alone.

    shapes_oracle.py gallery     the drawing commands, one a line
    shapes_oracle.py pixels      the RGBA bytes of the gallery drawn by those commands
    shapes_oracle.py masks N     for R = 0 .. N, a (2R + 1)-square mask's disc of radius R, value 255

Single-precision steps are taken with numpy.float32, one rounding per operation.
"""
import sys

import numpy as np

F = np.float32
W, H = 160, 100


def sqrtf(v):
    return F(np.sqrt(F(v)))


def fmaf(a, b, c):
    # a x b + c with one rounding: the float64 product of two floats is exact here
    return F(float(a) * float(b) + float(c))


def tdiv(a, b):
    q = abs(a) // abs(b)
    return -q if (a < 0) != (b < 0) else q


def edge_coverage(r, dx, dy):
    d = F(F(r) + F(1.0)) - sqrtf(dx * dx + dy * dy)
    d = min(max(d, F(0.0)), F(1.0))
    return int(F(d * F(255.0)))


def half_width(r, dy, rnd):
    h = F(abs(dy)) - F(0.5)
    under = F(F(r) * F(r)) - F(h * h)
    return 0 if under < 0 else int(F(sqrtf(under) + F(rnd)))


class Canvas:
    def __init__(self):
        y, x = np.mgrid[0:H, 0:W]
        self.px = np.stack([(x * 3) & 255, (y * 5) & 255, (x + y) & 255, np.full_like(x, 200)], axis=-1)
        self.clip = (0, 0, W - 1, H - 1)
        self.op, self.color = 12, (0, 0, 0, 255)

    def pixel(self, x, y, cov):
        left, top, right, bottom = self.clip
        if cov == 0 or x < left or x > right or y < top or y > bottom:
            return
        r, g, b, a = self.color
        q = (cov * (a + 1)) >> 8
        d = self.px[y, x]
        if self.op == 12:
            self.px[y, x] = (r, g, b, q)
        else:  # blend towards the colour
            for i, t in enumerate((r, g, b)):
                if q == 255:
                    d[i] = t
                elif q:
                    d[i] = ((255 - q) * int(d[i]) + q * t) >> 8

    def span(self, y, x0, x1, cov=255):
        for x in range(max(x0, self.clip[0]), min(x1, self.clip[2]) + 1):
            self.pixel(x, y, cov)

    def column(self, x, y0, y1):
        for y in range(max(y0, self.clip[1]), min(y1, self.clip[3]) + 1):
            self.pixel(x, y, 255)

    # ---- shapes ----
    def rect(self, l, t, r, b):
        l, r, t, b = min(l, r), max(l, r), min(t, b), max(t, b)
        self.span(t, l, r)
        self.span(b, l, r)
        self.column(l, t + 1, b - 1)
        self.column(r, t + 1, b - 1)

    def fillrect(self, l, t, r, b):
        l, r, t, b = min(l, r), max(l, r), min(t, b), max(t, b)
        for y in range(t, b + 1):
            self.span(y, l, r)

    def arcs(self, centres, r):
        if r < 1:
            return
        signs = ((-1, -1), (1, -1), (-1, 1), (1, 1))

        def put(i, dx, dy, c):
            (cx, cy), (sx, sy) = centres[i], signs[i]
            self.pixel(cx + sx * dx, cy + sy * dy, c)

        r2 = F(F(r) * F(r))
        k = 1
        s = sqrtf(r2 - F(1.0))
        n = int(F(s + F(1.0)))
        e = abs(F(n) - s)
        while k + 1 < n:
            c = int(fmaf(-255.0, e, 255.0))
            for i in range(4):
                put(i, k, n, c)
                put(i, n, k, c)
            if c != 255:
                for i in range(4):
                    put(i, k, n - 1, 255 - c)
                    put(i, n - 1, k, 255 - c)
            k += 1
            s = sqrtf(r2 - F(F(k) * F(k)))
            n = int(F(s + F(1.0)))
            e = abs(F(n) - s)
        c = int(fmaf(-255.0, e, 255.0))
        if k < n:
            for i in range(4):
                put(i, k, n, c)
                put(i, n, k, c)
            if c != 255:
                for i in range(4):
                    put(i, k, n - 1, 255 - c)
        else:
            for i in range(4):
                put(i, k, n, c)

    def radius(self, l, t, r, b, radius):
        return max(0, min(radius, tdiv(r - l, 2), tdiv(b - t, 2)))

    def roundrect(self, l, t, r, b, radius):
        l, r, t, b = min(l, r), max(l, r), min(t, b), max(t, b)
        q = self.radius(l, t, r, b, radius)
        self.span(t, l + q, r - q)
        self.span(b, l + q, r - q)
        self.column(l, t + q, b - q)
        self.column(r, t + q, b - q)
        self.arcs([(l + q, t + q), (r - q, t + q), (l + q, b - q), (r - q, b - q)], q)

    def fillroundrect(self, l, t, r, b, radius):
        l, r, t, b = min(l, r), max(l, r), min(t, b), max(t, b)
        q = self.radius(l, t, r, b, radius)
        for y in range(t, t + q):
            self.span(y, l + q, r - q - 1)
        for y in range(b - q, b + 1):
            self.span(y, l + q, r - q - 1)
        for y in range(t + q, b - q):
            self.span(y, l, r)
        lc, rc = l + q, r - q

        def outer(y, dy):
            w = half_width(q, dy, 0.99)
            for dx in range(-w, 0):
                self.pixel(lc + dx, y, edge_coverage(q, dx, dy))
            for dx in range(0, w + 1):
                self.pixel(rc + dx, y, edge_coverage(q, dx, dy))

        def inner(y, dy):
            w = half_width(q, dy, 0.99)
            self.pixel(lc - w, y, edge_coverage(q, w, dy))
            self.span(y, lc + 1 - w, lc - 1)
            self.span(y, rc, rc + w - 1)
            self.pixel(rc + w, y, edge_coverage(q, w, dy))

        if q > 0:
            outer(t, -q)
        for dy in range(1 - q, 0):
            inner(t + q + dy, dy)
        for dy in range(0, q):
            inner(b - q + dy, dy)
        outer(b, q)

    def circle(self, cx, cy, r):
        left, top, right, bottom = self.clip
        if cx + r < left or cx - r > right or cy + r < top or cy - r > bottom:
            return
        for x, y in ((cx, cy + r), (cx, cy - r), (cx + r, cy), (cx - r, cy)):
            self.pixel(x, y, 255)
        self.arcs([(cx, cy)] * 4, r)

    def fillcircle(self, cx, cy, r):
        left, top, right, bottom = self.clip
        if cx + r < left or cx - r > right or cy + r < top or cy - r > bottom:
            return
        first, last = max(top - cy, -r), min(bottom - cy, r)
        for dy in range(first, last + 1):
            w = half_width(r, dy, 0.5)
            x0, x1 = max(left - cx, -w), min(right - cx, w)
            whole = (dy == first and dy < 0) or dy == last
            for dx in range(x0, x1 + 1):
                rim = whole or dx in (x0, x1)
                self.pixel(cx + dx, cy + dy, edge_coverage(r, dx, dy) if rim else 255)

    def polygon(self, points):
        edges = []
        prev = points[-1]
        for p in points:
            (x0, y0), (x1, y1) = prev, p
            prev = p
            if y0 == y1:
                continue
            if y0 < y1:
                edges.append([x0 << 16, x0, y0, x1, y1, 1])
            else:
                edges.append([x1 << 16, x1, y1, x0, y0, -1])
        if not edges:
            return
        edges.sort(key=lambda e: (e[2], e[0], e[3], e[1]))
        left, top, right, bottom = self.clip
        y = edges[0][2]
        if y > bottom:
            return
        nxt = 0
        work = []
        while nxt < len(edges) and edges[nxt][2] == y:
            work.append(list(edges[nxt]))
            nxt += 1
        while True:
            if y >= top:
                self.scanline(work, y)
            kept = []
            for e in work:
                if y < e[4]:
                    e[0] = (e[1] << 16) + tdiv(((e[3] - e[1]) * (y + 1 - e[2])) << 16, e[4] - e[2])
                    kept.append(e)
            work = kept
            while nxt < len(edges) and edges[nxt][2] == y + 1:
                work.append(list(edges[nxt]))
                nxt += 1
            work.sort(key=lambda e: e[0])
            if not work or y >= bottom:
                break
            y += 1

    def scanline(self, work, y):
        left, top, right, bottom = self.clip
        run, i = left, 0
        while i < len(work):
            xs = max(run, (work[i][0] + 65535) >> 16)
            if xs > right:
                return
            total, j = 0, i
            while True:
                e = work[j]
                total += e[5] if y in (e[2], e[4]) else 2 * e[5]
                if total == 0:
                    break
                j += 1
            xe = work[j][0] >> 16
            if xe < left:
                i, run = j + 1, xs
                continue
            end = max(min(xe, right), xs)
            for x in range(xs, end + 1):
                self.pixel(x, y, 255)
            run, i = end + 1, j + 1


def gallery():
    """Commands: op OP R G B A | clip L T R B | a shape and its numbers."""
    cmds = ["op 12 200 100 50 255"]
    for r in range(9):
        cmds.append(f"circle {10 + 18 * r} 10 {r}")
    cmds.append("op 1 30 200 90 160")
    for r in range(9):
        cmds.append(f"fillcircle {10 + 18 * r} 30 {r}")
    cmds.append("op 12 250 240 10 255")
    for r in range(9):
        cmds.append(f"fillcircle {10 + 18 * r} 30 {r}" if r % 3 == 0 else f"circle {10 + 18 * r} 30 {r}")
    for i in range(5):
        cmds.append(f"roundrect {2 + 30 * i} 44 {27 + 30 * i} 57 {i}")
    cmds.append("op 1 90 20 220 128")
    for i in range(5):
        cmds.append(f"fillroundrect {2 + 30 * i} 61 {27 + 30 * i} 75 {2 * i}")
    cmds.append("fillroundrect 150 45 156 51 7")
    cmds.append("op 12 10 250 250 255")
    cmds.append("rect 158 42 152 58")
    cmds.append("fillrect 153 61 157 64")
    cmds.append("fillroundrect 151 66 158 75 1")
    cmds.append("polyi 0 0 3 2 80 22 80 12 98")
    cmds.append("polyi 0 0 5 40 80 48 98 27 87 53 87 32 98")
    cmds.append("op 1 240 30 30 200")
    cmds.append("polyi 10 -2 6 50 82 70 82 70 100 60 86 50 100 54 90")
    cmds.append("polyi 0 0 4 75 80 95 99 95 80 75 99")
    cmds.append("polyf 0 0 4 100.9 80.2 118.7 84.99 110.5 99.5 99.01 91.3")
    cmds.append("op 12 0 0 0 255")
    cmds.append("polyi 0 0 3 -10 70 20 120 -30 99")
    cmds.append("clip 120 78 150 95")
    cmds.append("polyi 0 0 4 110 70 160 76 140 120 118 99")
    cmds.append("fillcircle 150 78 6")
    cmds.append("circle 121 94 5")
    cmds.append("op 1 255 128 0 220")
    cmds.append("fillcircle 135 80 6")
    cmds.append("fillroundrect 118 90 140 99 5")
    cmds.append("clip 0 0 159 99")
    cmds.append("op 1 20 20 240 150")
    cmds.append("polyi 0 0 4 84 -9000 159 40 140 99 60 30")
    cmds.append("polyi 0 -20000 3 -40 10 3 20060 -70 20090")
    cmds.append("op 1 250 250 250 255")
    cmds.append("fillcircle 158 97 4")
    cmds.append("circle -2 50 6")
    # a ring of 120 points: edge lists beyond their inner room
    star = []
    for k in range(120):
        rad = 45 if k % 2 else 20
        star += [int(80 + rad * np.cos(k * np.pi / 60)), int(50 + rad * np.sin(k * np.pi / 60))]
    cmds.append("op 1 0 90 255 90")
    cmds.append("polyi 0 0 120 " + " ".join(str(v) for v in star))
    cmds.append("op 12 255 255 255 255")
    cmds.append("circle 80 -99950 100000")
    cmds.append("roundrect -300 -300 400 90 2000")
    return cmds


def draw(cmds):
    cv = Canvas()
    for line in cmds:
        w = line.split()
        name, nums = w[0], w[1:]
        if name == "op":
            cv.op, cv.color = int(nums[0]), tuple(int(v) for v in nums[1:])
        elif name == "clip":
            l, t, r, b = (int(v) for v in nums)
            cv.clip = (max(l, 0), max(t, 0), min(r, W - 1), min(b, H - 1))
        elif name in ("polyi", "polyf"):
            ox, oy, n = int(nums[0]), int(nums[1]), int(nums[2])
            vals = [float(v) for v in nums[3:3 + 2 * n]]
            pts = [(int(vals[2 * i] + ox), int(vals[2 * i + 1] + oy)) for i in range(n)]
            cv.polygon(pts)
        else:
            getattr(cv, name)(*(int(v) for v in nums))
    return cv.px.astype(np.uint8).tobytes()


def mask(r):
    """The disc of radius r into a (2r + 1)-square mask through Set with value 255."""
    size = 2 * r + 1
    m = np.zeros((size, size), dtype=np.int64)
    rf = F(r)
    for dy in range(-r, r + 1):
        h = F(abs(dy)) - F(0.5)
        under = F(rf * rf) - F(h * h)
        e = 0 if under < 0 else int(np.floor(F(sqrtf(under) + F(0.5))))
        for dx in range(-e, e + 1):
            if dy in (-r, r) or dx in (-e, e):
                d = F(F(rf + F(1.0)) - sqrtf(dx * dx + dy * dy))
                c = int(np.rint(F(min(max(d, F(0.0)), F(1.0)) * F(255.0))))
            else:
                c = 255
            m[r + dy, r + dx] = (c * 256) >> 8
    return m.astype(np.uint8).tobytes()


def main():
    if sys.argv[1] == "gallery":
        print("\n".join(gallery()))
    elif sys.argv[1] == "pixels":
        sys.stdout.buffer.write(draw(gallery()))
    else:
        sys.stdout.buffer.write(b"".join(mask(r) for r in range(int(sys.argv[2]) + 1)))


if __name__ == "__main__":
    main()

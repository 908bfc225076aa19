#!/usr/bin/python3
"""Reference for the thin and anti-aliased lines, written from their pixel rules alone.

    lines_oracle.py gallery W H < cases   raw RGBA bytes of the gallery drawn through Copy
    lines_oracle.py cairo W H < cases     raw 8-bit coverage of cairo's rendering of the lines

Each case line: KIND R G B  L T R B  x0 y0 x1 y1 ...
  KIND  L (thin line), F (anti-aliased line), P (thin polyline), Q (anti-aliased polyline)
  R G B the opaque colour; L T R B the inclusive clip rectangle; then the points.
The gallery starts transparent black; Copy stores (R, G, B, coverage) at every pixel handed on.
"""
import math
import struct
import sys

import numpy as np

EPS = struct.unpack("f", struct.pack("f", 1.2e-38))[0]


def tdiv(a, b):
    q = abs(a) // abs(b)
    return -q if (a < 0) != (b < 0) else q


def outcode(rect, x, y):
    left, top, right, bottom = rect
    return (1 if x < left else 0) | (2 if x > right else 0) | (4 if y < top else 0) | (8 if y > bottom else 0)


def clip(rect, a, b, integer):
    left, top, right, bottom = rect
    if integer:
        if right < left or bottom < top:
            return None
        div = tdiv
    else:
        if left + 1e-10 >= right or top + 1e-10 >= bottom:
            return None
        div = lambda p, q: p / q
    (ax, ay), (bx, by) = a, b
    if ax > bx:
        ax, ay, bx, by = bx, by, ax, ay
    ca, cb = outcode(rect, ax, ay), outcode(rect, bx, by)
    if ca & cb:
        return None
    if (ca | cb) & 1:
        ay = ay + div((by - ay) * (left - ax), bx - ax)
        ax = left
    if (ca | cb) & 2:
        by = by - div((by - ay) * (bx - right), bx - ax)
        bx = right
    ca, cb = outcode(rect, ax, ay), outcode(rect, bx, by)
    if ca & cb:
        return None
    if (ca | cb) & 4:
        if ay < top:
            ax, ay = ax + div((bx - ax) * (top - ay), by - ay), top
        else:
            bx, by = bx + div((ax - bx) * (top - by), ay - by), top
    if (ca | cb) & 8:
        if ca & 8:
            ax, ay = ax + div((bx - ax) * (bottom - ay), by - ay), bottom
        else:
            bx, by = bx + div((ax - bx) * (bottom - by), ay - by), bottom
    return (ax, ay), (bx, by)


def inside(rect, x, y):
    return rect[0] <= x <= rect[2] and rect[1] <= y <= rect[3]


def thin_line(plot, rect, a, b):
    c = clip(rect, a, b, True)
    if c is None:
        return
    (ax, ay), (bx, by) = c
    dx, dy = bx - ax, by - ay
    along_x = abs(dx) > abs(dy)
    # work in (major, minor) and map back
    if along_x:
        m0, n0, m1, dm, dn = ax, ay, bx, dx, dy
        put = lambda m, n, cov: plot(m, n, cov)
    else:
        m0, n0, m1, dm, dn = ay, ax, by, dy, dx
        put = lambda m, n, cov: plot(n, m, cov)
    big, small = abs(dm), abs(dn)
    step = -1 if dm < 0 else 1
    s = -1 if dn < 0 else 1
    err = -big
    m, n = m0, n0
    while m != m1:
        t = 0 if big == 0 else tdiv((err + big) * 256, 2 * big)
        put(m, n, 255 - abs(t))
        if t > 0:
            put(m, n + s, t)
        elif t < 0:
            put(m, n - s, -t)
        err += 2 * small
        if err >= 0:
            n += s
            err -= 2 * big
        m += step
    plot(bx, by, 255)


def splat(plot, x, y):
    ix, iy = math.trunc(x), math.trunc(y)
    fx, fy = math.trunc((x - ix) * 255), math.trunc((y - iy) * 255)
    plot(ix + 1, iy + 1, ((fx + 1) * fy) >> 8)
    plot(ix + 1, iy, ((fx + 1) * (255 - fy)) >> 8)
    plot(ix, iy + 1, ((256 - fx) * fy) >> 8)
    plot(ix, iy, ((256 - fx) * (255 - fy)) >> 8)


def smooth_line(plot, rect, a, b):
    c = clip(tuple(float(v) for v in rect), (float(a[0]), float(a[1])), (float(b[0]), float(b[1])), False)
    if c is None:
        return
    (ax, ay), (bx, by) = c
    dx, dy = bx - ax, by - ay
    length = math.sqrt(dx * dx + dy * dy)
    ux, uy = (dx / length, dy / length) if length != 0 else (1.0, 0.0)
    if abs(ux) >= 0.001:
        x, y = ax, ay
        while True:
            splat(plot, x, y)
            x += ux
            y += uy
            if not x <= bx + EPS:
                break
        return
    if by >= ay:
        x, y, sx, sy, end = ax, ay, ux, uy, by
    else:
        x, y, sx, sy, end = bx, by, -ux, -uy, ay
    while True:
        splat(plot, x, y)
        x += sx
        y += sy
        if not y <= end + EPS:
            break


def read_cases():
    cases = []
    for line in sys.stdin:
        f = line.split()
        if not f:
            continue
        kind = f[0]
        colour = tuple(int(v) for v in f[1:4])
        rect = tuple(int(v) for v in f[4:8])
        conv = int if kind in "LP" else float
        nums = [conv(v) for v in f[8:]]
        points = list(zip(nums[0::2], nums[1::2]))
        cases.append((kind, colour, rect, points))
    return cases


def gallery(w, h):
    img = np.zeros((h, w, 4), dtype=np.uint8)
    for kind, colour, rect, points in read_cases():
        def plot(x, y, cov, rect=rect, colour=colour):
            if cov != 0 and inside(rect, x, y):
                img[y, x] = (colour[0], colour[1], colour[2], cov)
        draw = thin_line if kind in "LP" else smooth_line
        if kind in "LF":
            draw(plot, rect, points[0], points[1])
            continue
        # polylines: consecutive duplicates are skipped
        pen = points[0]
        for p in points[1:]:
            same = p == pen if kind == "P" else (abs(p[0] - pen[0]) < 1e-10 and abs(p[1] - pen[1]) < 1e-10)
            if not same:
                draw(plot, rect, pen, p)
                pen = p
    sys.stdout.buffer.write(img.tobytes())


def cairo_lines(w, h):
    """The same lines as ideal one-pixel bands: a thin line is one pixel across its minor
    axis over the columns (rows) it covers; an anti-aliased line is a one-wide stroke with
    square caps through the pixel centres of its splats."""
    import cairo

    # cairo's own grey anti-aliasing is off by a few per cent on thin diagonal bands, so
    # the coverage comes from 16 x 16 unweighted samples a pixel instead.
    scale = 16
    surface = cairo.ImageSurface(cairo.FORMAT_A8, w * scale, h * scale)
    ctx = cairo.Context(surface)
    ctx.scale(scale, scale)
    ctx.set_antialias(cairo.ANTIALIAS_NONE)
    for kind, _colour, rect, points in read_cases():
        ctx.save()
        ctx.rectangle(rect[0], rect[1], rect[2] - rect[0] + 1, rect[3] - rect[1] + 1)
        ctx.clip()
        (ax, ay), (bx, by) = points[0], points[1]
        if kind == "L":
            # the centre line through the end pixels' centres, stretched half a pixel along
            # the major axis at both ends; a stroke as wide as the major axis' share of the
            # length is one pixel across the minor axis
            major_x = abs(bx - ax) > abs(by - ay)
            if (ax > bx) if major_x else (ay > by):
                ax, ay, bx, by = bx, by, ax, ay
            dx, dy = bx - ax, by - ay
            length = math.hypot(dx, dy)
            if length == 0:
                ctx.rectangle(ax, ay, 1, 1)
                ctx.fill()
            else:
                major = abs(dx) if major_x else abs(dy)
                half = 0.5 / major
                ctx.set_line_width(major / length)
                ctx.set_line_cap(cairo.LINE_CAP_BUTT)
                ctx.move_to(ax + 0.5 - dx * half, ay + 0.5 - dy * half)
                ctx.line_to(bx + 0.5 + dx * half, by + 0.5 + dy * half)
                ctx.stroke()
        elif kind == "F":
            dx, dy = bx - ax, by - ay
            length = math.hypot(dx, dy)
            steps = math.floor(length + 1e-9)
            ux, uy = dx / length, dy / length
            ctx.set_line_width(1.0)
            ctx.set_line_cap(cairo.LINE_CAP_SQUARE)
            ctx.move_to(ax + 0.5, ay + 0.5)
            ctx.line_to(ax + 0.5 + ux * steps, ay + 0.5 + uy * steps)
            ctx.stroke()
        ctx.restore()
    surface.flush()
    stride = surface.get_stride()
    data = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h * scale, stride)[:, : w * scale]
    samples = (data > 127).reshape(h, scale, w, scale).sum(axis=(1, 3))
    coverage = (samples * 255 + scale * scale // 2) // (scale * scale)
    sys.stdout.buffer.write(coverage.astype(np.uint8).tobytes())


if __name__ == "__main__":
    command, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    {"gallery": gallery, "cairo": cairo_lines}[command](width, height)

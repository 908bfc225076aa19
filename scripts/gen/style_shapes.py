"""Signed-distance shapes and the two canvases the style pictures are drawn on.

A shape is a float array over the canvas's sample grid: the distance of every sample
to the shape's edge, negative inside. Shapes combine with union / cut / both, turn
into outlines with stroke, and grow or shrink by a distance; a canvas covers every
pixel by the share of its samples inside, which is the anti-aliasing.
"""
import math

import numpy as np


class Grid:
    """Sample centres of a canvas of w x h pixels, ss x ss samples a pixel, in units of
    `unit` pixels (so the drawings can be written on a fixed design grid)."""

    def __init__(self, w, h, ss, unit=1.0):
        self.w, self.h, self.ss, self.unit = w, h, ss, unit
        xs = (np.arange(w * ss, dtype=np.float64) + 0.5) / ss / unit
        ys = (np.arange(h * ss, dtype=np.float64) + 0.5) / ss / unit
        self.X, self.Y = np.meshgrid(xs, ys)

    def coverage(self, shape):
        inside = (shape <= 0.0).astype(np.float64)
        return inside.reshape(self.h, self.ss, self.w, self.ss).mean(axis=(1, 3))

    # ---- primitives ----

    def circle(self, cx, cy, r):
        return np.hypot(self.X - cx, self.Y - cy) - r

    def ellipse(self, cx, cy, rx, ry, degrees=0.0):
        t = math.radians(degrees)
        u = (self.X - cx) * math.cos(t) + (self.Y - cy) * math.sin(t)
        v = -(self.X - cx) * math.sin(t) + (self.Y - cy) * math.cos(t)
        return (np.hypot(u / rx, v / ry) - 1.0) * min(rx, ry)

    def box(self, x0, y0, x1, y1, r=0.0):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        qx = np.abs(self.X - cx) - ((x1 - x0) / 2 - r)
        qy = np.abs(self.Y - cy) - ((y1 - y0) / 2 - r)
        return np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - r

    def segment(self, xa, ya, xb, yb):
        """Unsigned distance to a segment."""
        dx, dy = xb - xa, yb - ya
        length = dx * dx + dy * dy
        t = np.clip(((self.X - xa) * dx + (self.Y - ya) * dy) / length, 0.0, 1.0) if length > 0 else 0.0
        return np.hypot(self.X - xa - t * dx, self.Y - ya - t * dy)

    def line(self, xa, ya, xb, yb, width):
        """A stroke with round ends."""
        return self.segment(xa, ya, xb, yb) - width / 2

    def path(self, points, width, closed=False):
        """A polyline of round-ended strokes."""
        pts = list(points) + ([points[0]] if closed else [])
        d = self.segment(*pts[0], *pts[1])
        for a, b in zip(pts[1:], pts[2:]):
            d = np.minimum(d, self.segment(*a, *b))
        return d - width / 2

    def polygon(self, points):
        n = len(points)
        d = None
        inside = np.zeros(self.X.shape, dtype=bool)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            s = self.segment(xa, ya, xb, yb)
            d = s if d is None else np.minimum(d, s)
            if ya != yb:
                crosses = (self.Y >= min(ya, yb)) & (self.Y < max(ya, yb))
                xs = xa + (self.Y - ya) * (xb - xa) / (yb - ya)
                inside ^= crosses & (self.X < xs)
        return np.where(inside, -d, d)

    def regular(self, cx, cy, r, count, degrees=-90.0, inner=None):
        """A regular polygon, or a star when inner (the inner radius) is given."""
        points = []
        steps = count * (2 if inner else 1)
        for i in range(steps):
            a = math.radians(degrees + 360.0 * i / steps)
            rr = inner if inner and i % 2 else r
            points.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        return self.polygon(points)

    def arc(self, cx, cy, r, start, end, width):
        """A round-ended stroke along the circle from start to end degrees, clockwise on
        screen (0 = right, 90 = down)."""
        a = np.degrees(np.arctan2(self.Y - cy, self.X - cx))
        span = (end - start) % 360.0 or 360.0
        within = ((a - start) % 360.0) <= span
        on = np.abs(np.hypot(self.X - cx, self.Y - cy) - r)
        ends = []
        for deg in (start, start + span):
            t = math.radians(deg)
            ends.append(np.hypot(self.X - cx - r * math.cos(t), self.Y - cy - r * math.sin(t)))
        return np.where(within, on, np.minimum(*ends)) - width / 2

    def halfplane(self, nx, ny, c):
        """Inside where nx * x + ny * y <= c (the normal is normalised here)."""
        length = math.hypot(nx, ny)
        return (nx * self.X + ny * self.Y - c) / length

    def arrowhead(self, tx, ty, degrees, length, spread):
        """A filled triangle pointing at (tx, ty) in the direction degrees."""
        t = math.radians(degrees)
        bx, by = tx - length * math.cos(t), ty - length * math.sin(t)
        px, py = -math.sin(t) * spread, math.cos(t) * spread
        return self.polygon([(tx, ty), (bx + px, by + py), (bx - px, by - py)])

    def empty(self):
        return np.full(self.X.shape, 1e9)


def union(*shapes):
    d = shapes[0]
    for s in shapes[1:]:
        d = np.minimum(d, s)
    return d


def both(*shapes):
    d = shapes[0]
    for s in shapes[1:]:
        d = np.maximum(d, s)
    return d


def cut(shape, *holes):
    return np.maximum(shape, -union(*holes))


def stroke(shape, width):
    """The outline of a shape, centred on its edge."""
    return np.abs(shape) - width / 2


def grow(shape, by):
    return shape - by


class MaskCanvas(Grid):
    """An 8-bit coverage picture of n x n pixels, drawn on a 13-unit design grid."""

    def __init__(self, n, ss=16):
        super().__init__(n, n, ss, unit=n / 13.0)
        self.n = n
        self.small = n < 20
        self.px = 13.0 / n  # one pixel in design units
        self.shape = self.empty()

    def orient(self, turn):
        """Turns what is drawn next: a drawing made pointing right then points "left",
        "up" or "down" ("right" leaves it)."""
        x, y = self.X, self.Y
        if turn == "left":
            self.X = 13.0 - x
        elif turn == "down":
            self.X, self.Y = y, x
        elif turn == "up":
            self.X, self.Y = 13.0 - y, x
        elif turn == "flip":  # upside down
            self.Y = 13.0 - y

    def add(self, *shapes):
        self.shape = union(self.shape, *shapes)

    def remove(self, *shapes):
        self.shape = cut(self.shape, *shapes)

    def mask(self):
        return np.rint(self.coverage(self.shape) * 255.0).astype(np.uint8)


class ColourCanvas(Grid):
    """A w x h picture of unpremultiplied R, G, B, A, painted in layers."""

    def __init__(self, w, h, ss=6, unit=1.0):
        super().__init__(w, h, ss, unit)
        self.rgb = np.zeros((h, w, 3))  # premultiplied while painting
        self.a = np.zeros((h, w))

    def paint(self, shape, colour, alpha=1.0):
        cover = self.coverage(shape) * alpha * (colour[3] / 255.0 if len(colour) > 3 else 1.0)
        c = np.array(colour[:3], dtype=np.float64) / 255.0
        self.rgb = c[None, None, :] * cover[:, :, None] + self.rgb * (1.0 - cover[:, :, None])
        self.a = cover + self.a * (1.0 - cover)

    def rgba(self):
        """An h x w x 4 uint8 array; fully transparent pixels are 0, 0, 0, 0."""
        alpha = np.rint(self.a * 255.0).astype(np.int64)
        safe = np.where(self.a > 0, self.a, 1.0)
        colour = np.rint(np.clip(self.rgb / safe[:, :, None], 0.0, 1.0) * 255.0).astype(np.int64)
        colour[alpha == 0] = 0
        return np.concatenate([colour, alpha[:, :, None]], axis=2).astype(np.uint8)

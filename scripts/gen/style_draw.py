"""Pictures of the textured style packages, drawn with numpy: rounded boxes with a vertical
gradient and a rim, circles, check marks and knob frames. Every shape is anti-aliased from
its signed distance at the pixel centres, so the output is exact and repeatable.
Colours are (r, g, b, a) tuples of 0..255; pictures are H x W x 4 uint8, unpremultiplied.
"""
import math

import numpy as np


def _grid(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    return x + 0.5, y + 0.5


def box_distance(w, h, x0, y0, x1, y1, radius):
    """Signed distance to the rounded box spanning [x0, x1] x [y0, y1] (negative inside)."""
    x, y = _grid(w, h)
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius
    qx = np.abs(x - cx) - hx
    qy = np.abs(y - cy) - hy
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    inside = np.minimum(np.maximum(qx, qy), 0)
    return outside + inside - radius


def circle_distance(w, h, cx, cy, r):
    x, y = _grid(w, h)
    return np.hypot(x - cx, y - cy) - r


def segment_distance(w, h, ax, ay, bx, by, half_width):
    x, y = _grid(w, h)
    dx, dy = bx - ax, by - ay
    t = np.clip(((x - ax) * dx + (y - ay) * dy) / max(dx * dx + dy * dy, 1e-12), 0, 1)
    return np.hypot(x - ax - t * dx, y - ay - t * dy) - half_width


def coverage(distance):
    return np.clip(0.5 - distance, 0.0, 1.0)


class Picture:
    """Premultiplied float layers composited front over back."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.rgb = np.zeros((h, w, 3))
        self.a = np.zeros((h, w))

    def paint(self, cover, colour):
        """colour: one (r, g, b, a) or an H x W x 4 array; cover: H x W in 0..1."""
        c = np.broadcast_to(np.asarray(colour, dtype=np.float64), (self.h, self.w, 4)) / 255.0
        alpha = cover * c[:, :, 3]
        self.rgb = c[:, :, :3] * alpha[:, :, None] + self.rgb * (1 - alpha[:, :, None])
        self.a = alpha + self.a * (1 - alpha)

    def pixels(self):
        a = self.a
        safe = np.where(a > 0, a, 1.0)
        rgb = np.where(a[:, :, None] > 0, self.rgb / safe[:, :, None], 0.0)
        out = np.zeros((self.h, self.w, 4), dtype=np.uint8)
        out[:, :, :3] = np.clip(np.floor(rgb * 255 + 0.5), 0, 255)
        out[:, :, 3] = np.clip(np.floor(a * 255 + 0.5), 0, 255)
        return out


def vertical(h, w, top, bottom):
    """A top-to-bottom gradient of two colours as an H x W x 4 array."""
    t = (np.arange(h) + 0.5) / h
    c = np.asarray(top, float)[None, :] * (1 - t[:, None]) + np.asarray(bottom, float)[None, :] * t[:, None]
    return np.broadcast_to(c[:, None, :], (h, w, 4))


def framed_box(w, h, fill_top, fill_bottom, rim, radius, rim_width=1.0, inset=0.0, ring=None, ring_width=0.0):
    """A rounded box filling the picture: gradient face, rim and an optional inner ring
    (the focus mark)."""
    p = Picture(w, h)
    outer = box_distance(w, h, inset, inset, w - inset, h - inset, radius)
    p.paint(coverage(outer), rim)
    inner_r = max(radius - rim_width, 0.0)
    inner = box_distance(w, h, inset + rim_width, inset + rim_width, w - inset - rim_width, h - inset - rim_width,
                         inner_r)
    p.paint(coverage(inner), vertical(h, w, fill_top, fill_bottom))
    if ring is not None:
        band = np.maximum(inner, -(inner + ring_width))
        p.paint(coverage(band), ring)
    return p.pixels()


def check_mark(w, h, colour, stroke=1.2):
    """A tick inside a w x h cell, as a picture layer's coverage."""
    k = min(w, h) / 12.0
    d1 = segment_distance(w, h, 2.6 * k, 6.2 * k, 5.0 * k, 8.6 * k, stroke * k)
    d2 = segment_distance(w, h, 5.0 * k, 8.6 * k, 9.6 * k, 3.4 * k, stroke * k)
    return coverage(np.minimum(d1, d2))


def knob_frames(size, frames, face_top, face_bottom, rim, pointer, margin=math.pi / 4):
    """A vertical strip of square frames: a shaded round face whose pointer turns from
    the lower left (value 0) through the top to the lower right (value 1)."""
    out = np.zeros((size * frames, size, 4), dtype=np.uint8)
    c = size / 2.0
    radius = size * 0.40
    for i in range(frames):
        v = i / (frames - 1)
        p = Picture(size, size)
        shadow = circle_distance(size, size, c, c + size * 0.02, radius + size * 0.03)
        p.paint(coverage(shadow / (size * 0.03)) * 0.35, (0, 0, 0, 255))
        p.paint(coverage(circle_distance(size, size, c, c, radius)), rim)
        p.paint(coverage(circle_distance(size, size, c, c, radius - size * 0.035)),
                vertical(size, size, face_top, face_bottom))
        # Clockwise from the top, the travel leaves the margin free at each end.
        theta = -math.pi + margin + v * (2 * math.pi - 2 * margin)
        sx, sy = math.sin(theta), -math.cos(theta)
        inner, outer = radius * 0.30, radius * 0.82
        line = segment_distance(size, size, c + sx * inner, c + sy * inner, c + sx * outer, c + sy * outer,
                                size * 0.035)
        p.paint(coverage(line), pointer)
        out[i * size:(i + 1) * size] = p.pixels()
    return out


def ring(size, colour, radius, width):
    """The value arc's full ring; the painter shows the part between two angles."""
    p = Picture(size, size)
    c = size / 2.0
    d = np.abs(circle_distance(size, size, c, c, radius - width / 2.0)) - width / 2.0
    p.paint(coverage(d), colour)
    return p.pixels()


def encode_knob_alpha(strip):
    """The alpha plane of a strip of square frames as the second resource of a delta-coded
    knob strip: the first frame as it is, every later byte as
    ((alpha ^ 0x80) - alpha of the same pixel in the first frame) mod 256."""
    w = strip.shape[1]
    a = strip[:, :, 3].reshape(-1).astype(np.int64)
    block = w * w
    out = a.copy()
    if a.size > block:
        reference = np.resize(a[:block], a.size - block)
        out[block:] = ((a[block:] ^ 0x80) - reference) % 256
    return out.astype(np.uint8).tobytes()


def decode_knob_alpha(encoded, w):
    """The inverse of encode_knob_alpha, as the delta decoder reads it."""
    e = np.frombuffer(encoded, dtype=np.uint8).astype(np.int64)
    block = w * w
    out = e.copy()
    if e.size > block:
        reference = np.resize(e[:block], e.size - block)
        out[block:] = ((e[block:] + reference) % 256) ^ 0x80
    return out.astype(np.uint8)

"""Skins and expected pictures of the XY pad checks: a solid 48 x 48 handle, so the
handle's pixels on a screenshot give its rectangle, and the pads the checks paint at (0, 0)
of an opaque black window.

Handles are solid rectangles and compare exactly. The pads' lines, circle and dots are
antialiased: those pictures are drawn by cairo, an independent rasteriser, and the checks
compare them with a stated tolerance.
"""
import math

import cairo
import numpy as np

from custom_skins.common import blend, solid

GROUND = (0, 0, 0, 255)
HANDLE = (200, 60, 30, 255)
LINES = (255, 255, 255, 255)


def nearest(x):
    return int(np.rint(x))


def field(size, inset):
    """The field rectangle (left, top, right, bottom) of a size x size pad less the inset."""
    return inset, inset, size - 1 - inset, size - 1 - inset


def point(size, inset, rx, ry):
    """The point for value ratios rx, ry: Y inverted, trunc(s W) + left per axis."""
    left, top, right, bottom = field(size, inset)
    w, h = right - left + 1, bottom - top + 1
    return math.trunc(rx * w) + left, math.trunc((1.0 - ry) * h) + top


def with_handle(out, p, side):
    """The solid handle of side pixels centred on p (halves truncated), clipped."""
    h, w = out.shape[:2]
    left, top = p[0] - side // 2, p[1] - side // 2
    out[max(top, 0):min(top + side, h), max(left, 0):min(left + side, w)] = HANDLE
    return out


def handle_pad(inset, side, rx, ry):
    """A 312 x 312 pad without lines: only the handle over the ground."""
    return with_handle(solid(312, 312, GROUND), point(312, inset, rx, ry), side)


def corners(n):
    """Corner positions in field ratios: the four corners, else n points on the circle
    from angle 0 in steps of 2 pi / n."""
    if n == 4:
        return [(0.0, 0.0), (1.0, 0.0), (0.0, 1.0), (1.0, 1.0)]
    return [((math.cos(2.0 * math.pi * i / n) + 1.0) / 2.0, (math.sin(2.0 * math.pi * i / n) + 1.0) / 2.0)
            for i in range(n)]


def weights(n, s, power=3.0):
    """Bilinear weights of four corners; else normalised inverse distances to the power.
    Then divided by the largest, as the lines are painted."""
    if n == 4:
        x, y = s
        wts = [(1 - x) * (1 - y), x * (1 - y), (1 - x) * y, x * y]
    else:
        inv = [1.0 / max(math.hypot(s[0] - cx, s[1] - cy) ** power, 1e-10) for cx, cy in corners(n)]
        wts = [v / sum(inv) for v in inv]
    top = max(abs(v) for v in wts)
    return [v / top for v in wts]


def cairo_rgba(surface):
    """A cairo ARGB32 surface (opaque here) as H x W x 4 RGBA."""
    surface.flush()
    h, w = surface.get_height(), surface.get_width()
    data = np.ndarray((h, surface.get_stride() // 4, 4), dtype=np.uint8, buffer=surface.get_data())[:, :w]
    out = np.empty((h, w, 4), dtype=np.uint8)
    out[:, :, 0], out[:, :, 1], out[:, :, 2] = data[:, :, 2], data[:, :, 1], data[:, :, 0]
    out[:, :, 3] = 255
    return out


def line(ctx, p, q, alpha):
    """A one-pixel line between pixel centres. The drawer's line covers one pixel's worth
    per step along its longer axis, so cairo's stroke is narrowed to longer / length to
    cover as much; square caps, as the drawer paints both end pixels."""
    dx, dy = q[0] - p[0], q[1] - p[1]
    length = math.hypot(dx, dy)
    ctx.save()
    ctx.set_line_width(max(abs(dx), abs(dy)) / length if length > 0 else 1.0)
    ctx.set_line_cap(cairo.LINE_CAP_SQUARE)
    ctx.set_source_rgba(LINES[0] / 255.0, LINES[1] / 255.0, LINES[2] / 255.0, alpha / 255.0)
    ctx.move_to(p[0] + 0.5, p[1] + 0.5)
    ctx.line_to(q[0] + 0.5, q[1] + 0.5)
    ctx.stroke()
    ctx.restore()


def lined_pad(n, rx, ry):
    """A circular 312 x 312 pad (inset 24) painting its lines in opaque white: for n other
    than 4 the circle of radius min(W, H) / 2 about the field's centre at alpha
    (255 x 50 + 50) >> 8 and a dot of radius 6 at each corner; from each corner a line to
    the point at alpha int(255 x normalised weight); the handle over it all. No value text:
    the skinned pad has no names to show values by."""
    size, inset = 312, 24
    left, top, right, bottom = field(size, inset)
    w, h = right - left + 1, bottom - top + 1
    s = (rx, 1.0 - ry)
    u, v = 2 * s[0] - 1, 2 * s[1] - 1
    assert u * u + v * v <= 1.0, "the point must lie in the disc"
    p = point(size, inset, rx, ry)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0, 0, 0)
    ctx.paint()
    ctx.set_line_width(1.0)
    dots = []
    if n != 4:
        ctx.set_source_rgba(1, 1, 1, ((255 * 50 + 50) >> 8) / 255.0)
        ctx.arc((left + right) // 2 + 0.5, (top + bottom) // 2 + 0.5, min(w, h) // 2, 0, 2 * math.pi)
        ctx.stroke()
    for (cx, cy), wt in zip(corners(n), weights(n, s)):
        k = (nearest(left + cx * w), nearest(top + cy * h))
        if n != 4:
            dots.append(k)
        alpha = int(np.float32(min(255.0, max(0.0, float(np.float32(255.0) * np.float32(wt))))))
        if wt >= 1e-5 and alpha != 0:
            line(ctx, k, p, alpha)
    # The dots are opaque, so drawn after the lines they start they look the same. The
    # drawer's dot spans the pixels within r + 1/2 of its centre pixel, its rim antialiased.
    ctx.set_source_rgb(1, 1, 1)
    for k in dots:
        ctx.arc(k[0] + 0.5, k[1] + 0.5, 6.5, 0, 2 * math.pi)
        ctx.fill()
    return with_handle(cairo_rgba(surface), p, 48)


def reference_pad(size, rx, ry):
    """A square pad of size x size in opaque white with "Reference" (0.5, 0.5): the axes
    cross at (nearest(0.5 W), H - 1 - nearest(0.5 H)) with arrow strokes of 2 at their
    ends; the quarter grid at alpha (255 x 40 + 40) >> 8; the corner lines."""
    left, top, right, bottom = 0, 0, size - 1, size - 1
    w, h = size, size
    cx, cy = left + nearest(0.5 * w), bottom - nearest(0.5 * h)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0, 0, 0)
    ctx.paint()
    ctx.set_line_width(1.0)
    picture = cairo_rgba(surface)
    picture[top:bottom + 1, cx] = LINES
    picture[cy, left:right + 1] = LINES
    surface = cairo.ImageSurface.create_for_data(
        bytearray(np.dstack([picture[:, :, 2], picture[:, :, 1], picture[:, :, 0], picture[:, :, 3]]).tobytes()),
        cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    ctx.set_line_width(1.0)
    a = 2
    for p, q in (((cx - a, top + a), (cx, top)), ((cx + a, top + a), (cx, top)),
                 ((cx - a, bottom - a), (cx, bottom)), ((cx + a, bottom - a), (cx, bottom)),
                 ((right - a, cy - a), (right, cy)), ((right - a, cy + a), (right, cy)),
                 ((left + a, cy - a), (left, cy)), ((left + a, cy + a), (left, cy))):
        line(ctx, p, q, 255)
    picture = cairo_rgba(surface)
    grid = (255 * 40 + 40) >> 8
    mask = np.zeros((size, size), dtype=bool)
    for x in (left, left + w // 4, left + 2 * w // 4, left + 3 * w // 4):
        mask[:, x] = True
    blend(picture, mask, LINES, grid)
    mask[:] = False
    for y in (bottom, bottom - h // 4, bottom - 2 * h // 4, bottom - 3 * h // 4):
        mask[y, :] = True
    blend(picture, mask, LINES, grid)
    surface = cairo.ImageSurface.create_for_data(
        bytearray(np.dstack([picture[:, :, 2], picture[:, :, 1], picture[:, :, 0], picture[:, :, 3]]).tobytes()),
        cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    ctx.set_line_width(1.0)
    s = (rx, 1.0 - ry)
    p = (math.trunc(s[0] * w) + left, math.trunc(s[1] * h) + top)
    for (kx, ky), wt in zip(corners(4), weights(4, s)):
        alpha = int(np.float32(min(255.0, max(0.0, float(np.float32(255.0) * np.float32(wt))))))
        if wt >= 1e-5 and alpha != 0:
            line(ctx, (nearest(left + kx * w), nearest(top + ky * h)), p, alpha)
    return cairo_rgba(surface)


def pictures():
    yield "xypad_handle48", solid(48, 48, HANDLE)
    # No "handlesize" or "border": inset 24, so at the corners the handle's centre is 24
    # pixels inside the control; "handlesize" 0: inset 0; "resize" 0.5: 24 x 24, inset 12.
    yield "xypad_expected_inset24_00", handle_pad(24, 48, 0.0, 0.0)
    yield "xypad_expected_inset24_11", handle_pad(24, 48, 1.0, 1.0)
    yield "xypad_expected_inset24_mid", handle_pad(24, 48, 0.3, 0.6)
    yield "xypad_expected_inset0_00", handle_pad(0, 48, 0.0, 0.0)
    yield "xypad_expected_resize_half_00", handle_pad(12, 24, 0.0, 0.0)
    yield "xypad_expected_lines4", lined_pad(4, 0.3, 0.6)
    yield "xypad_expected_lines5", lined_pad(5, 0.3, 0.6)
    yield "xypad_expected_reference", reference_pad(101, 0.3, 0.6)

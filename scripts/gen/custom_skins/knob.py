"""Skins and expected pictures of the knob and unit display checks.

The tests paint each control at (0, 0) of its own area over an opaque black ground, so
every expected picture is the control's area over GROUND.
"""
import numpy as np

from custom_skins.common import frame_colour, nearest, solid, strip

GROUND = (0, 0, 0, 255)


def over_ground(picture):
    """The picture composed over the opaque ground (skins here are opaque)."""
    out = solid(picture.shape[1], picture.shape[0], GROUND)
    opaque = picture[:, :, 3] == 255
    out[opaque] = picture[opaque]
    return out


def grid(w, h, cell, first):
    """Cells of cell x cell pixels, each a distinct frame colour starting at first."""
    a = np.zeros((h, w, 4), dtype=np.uint8)
    columns = (w + cell - 1) // cell
    for y in range(h):
        for x in range(w):
            a[y, x] = frame_colour(first + (y // cell) * columns + x // cell)
    return a


def rotated(picture, angle):
    """The picture turned by angle about its centre, as the drawer maps a target pixel
    (x, y) to the source point (u cos a - v sin a, u sin a + v cos a) about the centre,
    sampled at the nearest pixel; points outside the picture stay ground."""
    h, w = picture.shape[:2]
    cx, cy = (w - 1) / 2.0, (h - 1) / 2.0
    c, s = np.cos(angle), np.sin(angle)
    out = solid(w, h, GROUND)
    for y in range(h):
        for x in range(w):
            u, v = x - cx, y - cy
            px, py = u * c - v * s + cx, u * s + v * c + cy
            sx, sy = nearest(px), nearest(py)
            if 0 <= sx < w and 0 <= sy < h:
                out[y, x] = picture[sy, sx]
    return out


def arc(picture, start, end):
    """The picture where the direction from its centre lies between the angles: 0 below,
    growing clockwise (pi / 2 left, pi above, 3 pi / 2 right); elsewhere ground."""
    h, w = picture.shape[:2]
    lo, hi = min(start, end), max(start, end)
    out = solid(w, h, GROUND)
    xc, yc = (w - 1) / 2.0, (h - 1) / 2.0
    for y in range(h):
        for x in range(w):
            theta = np.arctan2(-(x - xc), y - yc) % (2.0 * np.pi)
            if lo <= theta <= hi:
                out[y, x] = picture[y, x]
    return out


def knob_arcs(turning):
    """Arcs of a 100 x 100 picture, base angle 40 degrees: origin 0.25 to 0.75, and origin
    and value both 0.5 widened by (pi / 2) / w on each side."""
    base = np.deg2rad(40.0)
    sweep = 2.0 * np.pi - 2.0 * base
    yield "knob_expected_arc_wide", arc(turning, base + sweep * 0.25, base + sweep * 0.75)
    half = base + sweep * 0.5
    widen = (np.pi / 2.0) / 100
    yield "knob_expected_arc_short", arc(turning, half - widen, half + widen)


def knob_pictures():
    # 63 square frames: no "count" or "height" finds them from the width.
    strip48 = strip(48, 48, 63)
    yield "knob_strip48", strip48
    count = 3024 // 48
    k = nearest(0.5 * (count - 1))
    yield "knob_expected_strip48_half", over_ground(strip48[k * 48:(k + 1) * 48])

    # "count" 0 is one frame: the whole picture.
    small = strip(20, 20, 3)
    yield "knob_small", small
    yield "knob_expected_count0", over_ground(small)

    # Rotated picture, "baseangle" 45 at r = 1: (2 * 45 deg - 2 pi) * 1 = -3 pi / 2.
    turning = grid(100, 100, 20, 100)
    yield "knob_rotated", turning
    angle = float(np.float32((2.0 * np.deg2rad(45.0) - 2.0 * np.pi) * 1.0))
    yield "knob_expected_rotated", rotated(turning, angle)
    for name, array in knob_arcs(turning):
        yield name, array

    # Highlight wider than high: every column a colour of its own.
    w, h = 260, 12
    highlight = np.zeros((h, w, 4), dtype=np.uint8)
    for x in range(w):
        highlight[:, x] = frame_colour(x)
    yield "knob_highlight", highlight
    expected = solid(w, h, GROUND)
    lo, hi = 0.0, 0.25
    s0, s1 = nearest(lo * (w - 1)), nearest(hi * (w - 1))
    d0, d1 = nearest(lo * (w - 1)), nearest(hi * (w - 1))
    assert s1 - s0 == d1 - d0
    expected[:, d0:d1 + 1] = highlight[:, s0:s1 + 1]
    yield "knob_expected_highlight_quarter", expected

    # "autofillery" 1 with "count" 4 on 40 x 200: list 200, 150, 100, 50, 0.
    fill = strip(40, 50, 4)
    yield "knob_fill", fill
    frame_h, count = 200, 4
    fillers = [frame_h * i // count for i in range(count, -1, -1)]
    assert fillers == [200, 150, 100, 50, 0]
    edge = nearest(1.0 * fillers[nearest(0.5 * (len(fillers) - 1))])
    expected = solid(40, 200, GROUND)
    expected[edge:200] = fill[edge:200]
    yield "knob_expected_fill_half", over_ground(expected)

    # A button of two 40 x 40 frames: up and pressed.
    button = strip(40, 40, 2)
    yield "knob_button", button
    yield "knob_expected_button_up", over_ground(button[0:40])
    yield "knob_expected_button_pressed", over_ground(button[40:80])


def unit_display_pictures():
    # A unit display background: the base picture and its half-size numbered variant, and
    # a disabled picture, each one plain colour so the check sees which one is drawn.
    yield "units_bg", solid(80, 20, (0, 0, 200, 255))
    yield "units_bg2", solid(40, 10, (0, 200, 0, 255))
    yield "units_bg_off", solid(80, 20, (200, 200, 0, 255))


def pictures():
    for name, array in knob_pictures():
        yield name, array
    for name, array in unit_display_pictures():
        yield name, array

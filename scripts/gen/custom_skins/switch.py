"""Skins and expected pictures of the switch checks.

The switch sits at (0, 0) of an opaque black window; expected pictures cover its area.
"""
import numpy as np

from custom_skins.common import blend, nearest, outline, solid, strip

GROUND = (0, 0, 0, 255)
RECT_OFF = (230, 50, 40, 255)
RECT_ON = (40, 210, 120, 255)


def segments(length, count, spacing):
    """The rectangle mode's segments along the length: a = (L + s) i / N and
    b = (L + s) (i + 1) / N - s - 1, integer division, both ends inclusive."""
    return [((length + spacing) * i // count, (length + spacing) * (i + 1) // count - spacing - 1)
            for i in range(count)]


def rectangles(w, h, count, spacing, ratio, filled_off, filled_on):
    """Horizontal rectangle mode at a ratio, radius 0, alphas 255: a segment is on where
    i = nearest(r (N - 1)); filled at (F (A + 1)) >> 8 when F is not 0, outlined at A
    when F is not 255."""
    out = solid(w, h, GROUND)
    on_index = nearest(ratio * (count - 1))
    for i, (a, b) in enumerate(segments(w, count, spacing)):
        on = i == on_index
        colour, fill = (RECT_ON, filled_on) if on else (RECT_OFF, filled_off)
        alpha = (255 * (colour[3] + 1)) >> 8
        if fill != 0:
            mask = np.zeros((h, w), dtype=bool)
            mask[0:h, a:b + 1] = True
            blend(out, mask, colour, (fill * (alpha + 1)) >> 8)
        if fill != 255:
            outline(out, a, 0, b, h - 1, colour, alpha)
    return out


def pictures():
    frames = strip(48, 48, 2)
    yield "switch_strip2", frames
    yield "switch_expected_strip_0", frames[0:48]
    yield "switch_expected_strip_1", frames[48:96]
    assert segments(98, 3, 4) == [(0, 29), (34, 63), (68, 97)]
    yield "switch_expected_rect_outlined", rectangles(98, 20, 3, 4, 0.5, 0, 128)
    yield "switch_expected_rect_filled", rectangles(98, 20, 3, 4, 0.5, 255, 255)

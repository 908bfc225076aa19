"""Skins and expected pictures of the frame checks."""
import numpy as np

from custom_skins.common import frame_colour, nearest, solid, strip  # noqa: F401

# The painting checks: a 200 x 100 background whose last STRETCH_ROWS rows are one colour,
# painted into a 200 x 160 editor (scale 1) over a back buffer filled with UNDER.
PAINT_W, PAINT_H, EDITOR_H = 200, 100, 160
STRETCH_ROWS = 20
STRETCH_COLOUR = (10, 200, 30, 255)
BOTTOM_COLOUR = (250, 120, 10, 255)
UNDER = (255, 0, 255, 255)


def gradient(w, h, blue):
    """Red across, green down: every pixel of a row or column differs from its neighbours."""
    a = np.zeros((h, w, 4), dtype=np.uint8)
    a[:, :, 0] = (np.arange(w) * 255 // max(w - 1, 1))[None, :]
    a[:, :, 1] = (np.arange(h) * 255 // max(h - 1, 1))[:, None]
    a[:, :, 2] = blue
    a[:, :, 3] = 255
    return a


def paint_background():
    a = gradient(PAINT_W, PAINT_H, 90)
    a[PAINT_H - STRETCH_ROWS:, :] = STRETCH_COLOUR
    return a


def bottom_expected(fill):
    """The editor after painting: the background at its width (scale 1, so row for row)
    above, fill (or the untouched back buffer) below it."""
    out = solid(PAINT_W, EDITOR_H, UNDER)
    out[:PAINT_H] = paint_background()
    out[PAINT_H:] = fill
    return out


def stretch_expected():
    """BottomStretch 20: the background's rows above its last 20 kept, those 20 rows
    stretched over the remaining 160 - 80 rows."""
    out = solid(PAINT_W, EDITOR_H, UNDER)
    bg = paint_background()
    keep = PAINT_H - STRETCH_ROWS
    out[:keep] = bg[:keep]
    # Nearest rows of the stretched strip: every source row is the same colour.
    rows = EDITOR_H - keep
    for y in range(rows):
        out[keep + y] = bg[keep + min(STRETCH_ROWS - 1, y * STRETCH_ROWS // rows)]
    return out


def pictures():
    full = gradient(900, 500, 40)
    yield "frame_bg_a", full
    yield "frame_bg_a2", np.ascontiguousarray(full[::2, ::2])
    yield "frame_bg_b", gradient(600, 400, 140)
    yield "frame_bg_c", gradient(400, 400, 220)
    yield "frame_bg_tall", gradient(300, 600, 180)
    big = gradient(1920, 1080, 60)
    yield "frame_bg_big", big
    yield "frame_bg_big2", np.ascontiguousarray(big[::2, ::2])
    yield "frame_knob_strip", strip(48, 48, 32)
    yield "frame_paint_bg", paint_background()
    yield "frame_expected_bottom_color", bottom_expected(BOTTOM_COLOUR)
    yield "frame_expected_bottom_none", bottom_expected(UNDER)
    yield "frame_expected_bottom_stretch", stretch_expected()

"""Skins and expected pictures of the frame checks."""
import numpy as np

from custom_skins.common import frame_colour, nearest, solid, strip  # noqa: F401

# The painting checks: a 200 x 100 background whose last RAMP_ROWS rows step their green by
# RAMP_STEP a row (so each stretched row count gives its own picture, and the drawer's
# bilinear stretch of them is the ramp itself), painted into a 200 x 160 editor (scale 1)
# over a back buffer filled with UNDER.
PAINT_W, PAINT_H, EDITOR_H = 200, 100, 160
STRETCH_ROWS = 20
RAMP_ROWS = 30
RAMP_STEP = 7
RAMP_RED, RAMP_GREEN, RAMP_BLUE = 10, 40, 30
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


def ramp_green(row):
    """The green of a (possibly fractional) background row inside the ramp."""
    return RAMP_GREEN + RAMP_STEP * (row - (PAINT_H - RAMP_ROWS))


def paint_background():
    a = gradient(PAINT_W, PAINT_H, 90)
    for r in range(PAINT_H - RAMP_ROWS, PAINT_H):
        a[r, :] = (RAMP_RED, ramp_green(r), RAMP_BLUE, 255)
    return a


def bottom_expected(fill):
    """The editor after painting: the background at its width (scale 1, so row for row)
    above, fill (or the untouched back buffer) below it."""
    out = solid(PAINT_W, EDITOR_H, UNDER)
    out[:PAINT_H] = paint_background()
    out[PAINT_H:] = fill
    return out


def mix(a, b, f):
    """The drawer's bilinear mix of two rows at weights 256 - f and f (f of 256): the
    weights sum to the shift's 256, so two equal rows mix to themselves."""
    if f == 0:
        return a
    if f >= 256:
        return b
    return ((a.astype(np.uint32) * (256 - f) + b.astype(np.uint32) * f) >> 8).astype(np.uint8)


def stretch_expected(bg, editor_h, rows):
    """BottomStretch over a background drawn row for row at its own width: its rows above
    its last `rows` kept, those rows stretched end to end (first and last row on the
    strip's first and last) down to the editor's bottom, each target row the 8-bit mix of
    its two nearest rows, the lower one's weight the fraction in 256ths held at 0..256."""
    h, w = bg.shape[:2]
    out = solid(w, editor_h, UNDER)
    keep = h - rows
    out[:keep] = bg[:keep]
    strip = editor_h - keep
    step = np.float32(rows - 1) / np.float32(strip - 1)
    for y in range(strip):
        source = np.float32(keep) + np.float32(y) * step
        y0 = min(int(source), h - 2)
        f = min(max(int(np.rint((source - np.float32(y0)) * np.float32(256))), 0), 256)
        out[keep + y] = mix(bg[y0], bg[y0 + 1], f)
    return out


def stretched_rows(height, largest):
    """The stretched row count of a variant: its height x BottomStretch / the largest
    variant's height, at least 1."""
    return max(1, height * STRETCH_ROWS // largest)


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
    full_bg = paint_background()
    yield "frame_expected_bottom_stretch", stretch_expected(full_bg, EDITOR_H, stretched_rows(PAINT_H, PAINT_H))
    # The half-size variant, drawn by an editor of half the size (DPI factor 1).
    half_bg = np.ascontiguousarray(full_bg[::2, ::2])
    yield "frame_paint_bg2", half_bg
    yield "frame_expected_bottom_stretch_half", stretch_expected(
        half_bg, EDITOR_H // 2, stretched_rows(PAINT_H // 2, PAINT_H)
    )

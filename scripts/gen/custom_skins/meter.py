"""Expected pictures of the meter checks: two 20 x 100 meters of the editor's list at
(0, 0) and (30, 0) of an opaque black window, with one-pixel lines."""
from custom_skins.common import blend, nearest, solid
import numpy as np

GROUND = (0, 0, 0, 255)
COLOR1 = (230, 50, 40, 255)
COLOR2 = (40, 210, 120, 255)
# The headless style's faint background of a meter's whole range, as the style gives it
# (its shape colour at an eighth of its alpha); the checks read it first.
BACKGROUND = (7, 7, 7, 255)


def rows(picture, left, h, lo, hi, rgba, q):
    """The span from lo to hi of a vertical meter: n = h - 1 steps, rows from
    bottom - nearest(hi n) to bottom - nearest(lo n), blended at q."""
    n = h - 1
    mask = np.zeros(picture.shape[:2], dtype=bool)
    mask[(h - 1) - nearest(hi * n):(h - 1) - nearest(lo * n) + 1, left:left + 20] = True
    blend(picture, mask, rgba, q)


def meter(picture, left, h, lo, hi):
    """The background, then colour 1 up to the threshold 0.5 and colour 2 above it, at the
    one-pixel lines' alpha (200 (a + 1)) >> 8."""
    rows(picture, left, h, 0.0, 1.0, BACKGROUND, 255)
    q = (200 * (255 + 1)) >> 8
    rows(picture, left, h, lo, min(0.5, hi), COLOR1, q)
    if hi > 0.5:
        rows(picture, left, h, max(lo, 0.5), hi, COLOR2, q)


def pictures():
    out = solid(50, 100, GROUND)
    meter(out, 0, 100, 0.0, 0.25)
    meter(out, 30, 100, 0.25, 1.0)
    yield "meter_expected_up_down", out

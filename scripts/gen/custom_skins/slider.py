"""Skins and expected pictures of the slider and menu checks.

The control sits at (0, 0) of an opaque black window; expected pictures cover the
control's area only. Handle, background and band colours are opaque, so every pixel is
one of them and the checks compare exactly.
"""
import numpy as np

from custom_skins.common import frame_colour, nearest, solid

GROUND = (0, 0, 0, 255)
HANDLE = (240, 200, 40, 255)
BACKGROUND = (40, 60, 200, 255)
BAND = (0, 255, 0, 255)
MENU_BG = (120, 30, 90, 255)


def band_over_background(ratio, band=True):
    """A 300 x 40 slider: the background picture, the band from 0 to the ratio and a
    32 x 48 handle scaled to the height (26 wide) placed by the ratio."""
    w, h = 300, 40
    out = solid(w, h, BACKGROUND)
    length = (w - 1) - 0
    if band:
        out[:, 0:nearest(ratio * length) + 1] = BAND
    hw = 32 * h // 48
    left = ratio * (w - hw)
    assert left == int(left)
    left = int(left)
    out[:, left:left + hw] = HANDLE
    return out


def highlight_picture():
    """A 300 x 40 highlight, every column a colour of its own."""
    out = solid(300, 40, BACKGROUND)
    for x in range(300):
        out[:, x] = frame_colour(x)
    return out


def highlight_over_background(ratio):
    """The background, the highlight's own columns over the band from 0 to
    nearest(r (w - 1)) (a full-size picture clipped to the band), then the handle."""
    w, h = 300, 40
    out = solid(w, h, BACKGROUND)
    right = nearest(ratio * (w - 1))
    out[:, 0:right + 1] = highlight_picture()[:, 0:right + 1]
    hw = 32 * h // 48
    left = int(ratio * (w - hw))
    out[:, left:left + hw] = HANDLE
    return out


def handle_at_zoom(zoom, ratio):
    """"width" 320 with the 32 x 48 handle at a zoom: a control of 320 zoom x 48 zoom whose
    handle keeps its proportions at the control's height, left = r (w - hw)."""
    w, h = 320 * zoom, 48 * zoom
    out = solid(w, h, GROUND)
    hw = 32 * h // 48
    left = ratio * (w - hw)
    assert left == int(left)
    out[:, int(left):int(left) + hw] = HANDLE
    return out


def on_path(ratio):
    """"size" 100,50 with "pos0" 0,50, "pos1" 50,0, "pos2" 100,50: P on the two legs at
    t = 2 r, the handle's rectangle from P less half its size to that corner plus its
    size (right = left + 32, bottom = top + 48, both inclusive), clipped to the control."""
    w, h = 100, 50
    p0, p1, p2 = np.array([0.0, 50.0]), np.array([50.0, 0.0]), np.array([100.0, 50.0])
    t = 2.0 * ratio
    p = p0 * (1.0 - t) + p1 * t if t <= 1.0 else p1 * (2.0 - t) + p2 * (t - 1.0)
    q = p - np.array([32 // 2, 48 // 2])
    left, top = int(q[0]), int(q[1])
    assert (left, top) == (q[0], q[1])
    out = solid(w, h, GROUND)
    out[max(top, 0):min(top + 48, h - 1) + 1, max(left, 0):min(left + 32, w - 1) + 1] = HANDLE
    return out


def pictures():
    yield "slider_handle", solid(32, 48, HANDLE)
    yield "slider_bg", solid(300, 40, BACKGROUND)
    yield "slider_expected_band_half", band_over_background(0.5)
    for name, ratio in (("0", 0.0), ("half", 0.5), ("1", 1.0)):
        yield "slider_expected_handle_" + name, band_over_background(ratio, band=False)
    yield "slider_highlight", highlight_picture()
    yield "slider_expected_highlight_half", highlight_over_background(0.5)
    yield "slider_expected_zoom2_1", handle_at_zoom(2, 1.0)
    yield "slider_expected_path_quarter", on_path(0.25)
    yield "slider_expected_path_three_quarters", on_path(0.75)
    yield "menu_bg", solid(192, 96, MENU_BG)

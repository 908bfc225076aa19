"""Skins and expected pictures of the slider and menu checks.

The control sits at (0, 0) of an opaque black window; expected pictures cover the
control's area only. Handle, background and band colours are opaque, so every pixel is
one of them and the checks compare exactly.
"""
import numpy as np

from custom_skins.common import nearest, solid

GROUND = (0, 0, 0, 255)
HANDLE = (240, 200, 40, 255)
BACKGROUND = (40, 60, 200, 255)
BAND = (0, 255, 0, 255)
MENU_BG = (120, 30, 90, 255)


def band_over_background(ratio):
    """A 300 x 40 slider: the background picture, the band from 0 to the ratio and a
    32 x 48 handle scaled to the height (26 wide) placed by the ratio."""
    w, h = 300, 40
    out = solid(w, h, BACKGROUND)
    length = (w - 1) - 0
    out[:, 0:nearest(ratio * length) + 1] = BAND
    hw = 32 * h // 48
    left = ratio * (w - hw)
    assert left == int(left)
    left = int(left)
    out[:, left:left + hw] = HANDLE
    return out


def pictures():
    yield "slider_handle", solid(32, 48, HANDLE)
    yield "slider_bg", solid(300, 40, BACKGROUND)
    yield "slider_expected_band_half", band_over_background(0.5)
    yield "menu_bg", solid(192, 96, MENU_BG)

"""Expected pictures of the menu control checks: a 192 x 96 menu over its background
picture (menu_bg, drawn in slider.py), at (0, 0) of an opaque black window.

The arrows' sides are one-pixel lines whose exact pixels are the drawer's choice, so the
checks forgive the pixels next to a colour edge of these pictures; the fills and the
background compare exactly.
"""
import numpy as np

from custom_skins.common import nearest
from custom_skins.slider import MENU_BG
from custom_skins.common import solid

ARROW = (255, 255, 0, 255)
ARROW_FILL = (0, 255, 255, 255)


def triangle_mask(h, w, a, b, c):
    """Pixels whose centres lie in the triangle a b c (edges included)."""
    ys, xs = np.mgrid[0:h, 0:w]

    def side(p, q):
        return (q[0] - p[0]) * (ys - p[1]) - (q[1] - p[1]) * (xs - p[0])

    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return ((s1 >= 0) & (s2 >= 0) & (s3 >= 0)) | ((s1 <= 0) & (s2 <= 0) & (s3 <= 0))


def line(picture, p, q, rgba):
    """A one-pixel line from p to q, one pixel per step along the longer axis."""
    n = max(abs(q[0] - p[0]), abs(q[1] - p[1]))
    for k in range(n + 1):
        t = k / n if n else 0.0
        picture[nearest(p[1] + t * (q[1] - p[1])), nearest(p[0] + t * (q[0] - p[0]))] = rgba


def with_arrows(w, h, ax, aw, ah):
    """Both arrows: m = (h - 1) / 2; the left tip at (ax, m), its base at x ax + aw from
    m - ah to m + ah; the right one mirrored at w - 1 - ax. Filled, then the three sides."""
    out = solid(w, h, MENU_BG)
    m = (h - 1) // 2
    for tip, base in (((ax, m), ax + aw), ((w - 1 - ax, m), w - 1 - ax - aw)):
        b0, b1 = (base, m - ah), (base, m + ah)
        out[triangle_mask(h, w, tip, b0, b1)] = ARROW_FILL
        line(out, tip, b0, ARROW)
        line(out, b0, b1, ARROW)
        line(out, b1, tip, ARROW)
    return out


def pictures():
    yield "menu_expected_background", solid(192, 96, MENU_BG)
    yield "menu_expected_arrows", with_arrows(192, 96, 4, 10, 8)

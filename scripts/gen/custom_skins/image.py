"""Skins and expected pictures of the image checks.

The tests place the image control at ORIGIN of a WINDOW-sized headless window whose
ground is GROUND; each expected picture is that whole window. Pictures are opaque, so a
drawing alpha a puts d + (s - d) * a / 255 on each channel (rounded), d the ground and s
the picture; the C++ blend may differ by one step.
"""
import numpy as np

from custom_skins.common import solid

GROUND = (16, 32, 48, 255)
WINDOW = (120, 90)
ORIGIN = (10, 20)


def quadrants(w, h, colours):
    """A w x h picture split into four quadrants: top left, top right, bottom left,
    bottom right."""
    a = solid(w, h, colours[0])
    a[: h // 2, w // 2:] = colours[1]
    a[h // 2:, : w // 2] = colours[2]
    a[h // 2:, w // 2:] = colours[3]
    return a


QUAD = quadrants(40, 30, [(250, 40, 30, 255), (30, 240, 60, 255), (20, 60, 250, 255), (255, 255, 255, 255)])
DISABLED = quadrants(40, 30, [(90, 90, 200, 255), (200, 90, 90, 255), (90, 200, 90, 255), (0, 0, 0, 255)])
DISABLED_SMALL = solid(24, 18, (120, 200, 40, 255))


def combine(a, b):
    """Two 8-bit alphas combined: (a * (b + 1)) >> 8."""
    return (a * (b + 1)) >> 8


def window_with(picture, alpha):
    """The window's picture: the ground with the picture drawn at ORIGIN at alpha."""
    out = solid(WINDOW[0], WINDOW[1], GROUND).astype(np.float64)
    h, w = picture.shape[:2]
    x, y = ORIGIN
    d = out[y:y + h, x:x + w, :3]
    s = picture[:, :, :3].astype(np.float64)
    out[y:y + h, x:x + w, :3] = d + (s - d) * (alpha / 255.0)
    return np.rint(out).astype(np.uint8)


def pictures():
    yield "image_quad", QUAD
    yield "image_disabled", DISABLED
    yield "image_disabled_small", DISABLED_SMALL
    yield "image_expected_opaque", window_with(QUAD, combine(255, 255))
    yield "image_expected_alpha128", window_with(QUAD, combine(255, 128))
    yield "image_expected_disabled63", window_with(QUAD, combine(127, 128))
    yield "image_expected_disabled_image", window_with(DISABLED, combine(255, 255))
    # The disabled picture is not dimmed by the disabled alpha, only by "alpha".
    yield "image_expected_disabled_image_alpha128", window_with(DISABLED, combine(255, 128))

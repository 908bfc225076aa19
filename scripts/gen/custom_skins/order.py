"""Skins and expected pictures of the order editor checks: strips of solid bands, one
picture per item, so one pixel of a screenshot names the item a tile shows; and the tiles
of the order editor at (0, 0) of an opaque black window."""
import colorsys

import numpy as np

from custom_skins.common import blend, solid

GROUND = (0, 0, 0, 255)
BANDS = [(250, 40, 30, 255), (30, 240, 60, 255), (20, 60, 250, 255), (250, 250, 40, 255)]


def strip(count=4, side=40):
    a = solid(side, side * count, BANDS[0])
    for i, colour in enumerate(BANDS[:count]):
        a[side * i: side * (i + 1), :] = colour
    return a


def tiles(length, count, gap):
    """Equal cells along the length with gaps between: cell k takes free / (n - k) of what
    is left, free = length - gap (n - 1). (left, width) per cell."""
    free = length - gap * (count - 1)
    start, out = 0, []
    for k in range(count):
        tile = free // (count - k)
        free -= tile
        out.append((start, tile))
        start += tile + gap
    return out


def image_tiles(length, h, sequence):
    """The image form (gap 0): each cell shows the band of the item placed there."""
    out = solid(length, h, GROUND)
    for (left, width), item in zip(tiles(length, len(sequence), 0), sequence):
        out[:, left:left + width] = BANDS[item]
    return out


def hue(i):
    """Item i's generated colour: HSV bytes (255 - 47 i, 128, 128) through colorsys."""
    r, g, b = colorsys.hsv_to_rgb(((255 - 47 * i) % 256) / 255.0, 128 / 255.0, 128 / 255.0)
    return tuple(int(round(c * 255)) for c in (r, g, b)) + (255,)


def hue_tiles(length, h, count):
    """The text form with a transparent text colour: each cell's box in its item's colour at
    the box alpha 160, (160 (255 + 1)) >> 8 = 160, over the ground; gap 2."""
    out = solid(length, h, GROUND)
    for i, (left, width) in enumerate(tiles(length, count, 2)):
        mask = np.zeros((h, length), dtype=bool)
        mask[:, left:left + width] = True
        blend(out, mask, hue(i), (160 * (255 + 1)) >> 8)
    return out


def pictures():
    yield "order_strip4", strip()
    yield "order_strip3", strip(3, 30)
    assert tiles(100, 3, 2) == [(0, 32), (34, 32), (68, 32)]
    assert [w for _, w in tiles(101, 3, 2)] == [32, 32, 33]
    assert [(255 - 47 * i) % 256 for i in range(3)] == [255, 208, 161]
    yield "order_expected_image_abc", image_tiles(100, 30, [0, 1, 2])
    yield "order_expected_image_abc_101", image_tiles(101, 30, [0, 1, 2])
    yield "order_expected_image_bac", image_tiles(100, 30, [1, 0, 2])
    yield "order_expected_hues_100", hue_tiles(100, 20, 3)
    yield "order_expected_hues_101", hue_tiles(101, 20, 3)

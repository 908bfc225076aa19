"""Skins of the order editor checks: a strip of four solid 40 x 40 bands, one picture per
item, so one pixel of a screenshot names the item a tile shows."""
from custom_skins.common import solid

BANDS = [(250, 40, 30, 255), (30, 240, 60, 255), (20, 60, 250, 255), (250, 250, 40, 255)]


def strip():
    a = solid(40, 160, BANDS[0])
    for i, colour in enumerate(BANDS):
        a[40 * i: 40 * (i + 1), :] = colour
    return a


def pictures():
    yield "order_strip4", strip()

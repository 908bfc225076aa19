"""Skins of the XY pad checks: a solid 48 x 48 handle, so the handle's pixels on a
screenshot give its rectangle."""
from custom_skins.common import solid

HANDLE = (200, 60, 30, 255)


def pictures():
    yield "xypad_handle48", solid(48, 48, HANDLE)

"""Skins and expected pictures of the image checks."""
from custom_skins.common import frame_colour, nearest, solid, strip  # noqa: F401


def pictures():
    return iter(())

"""Helpers the skin modules share."""
import numpy as np


def solid(w, h, rgba):
    """A w x h picture of one colour."""
    a = np.zeros((h, w, 4), dtype=np.uint8)
    a[:, :] = rgba
    return a


def frame_colour(k):
    """The distinct opaque colour of frame k of a strip (k < 300)."""
    return (40 + (k * 37) % 200, 30 + (k * 53) % 210, 20 + (k * 71) % 220, 255)


def strip(w, frame_h, count):
    """count frames of w x frame_h stacked vertically, frame k in frame_colour(k)."""
    return np.concatenate([solid(w, frame_h, frame_colour(k)) for k in range(count)], axis=0)


def nearest(x):
    """Round half to even, as the drawing code rounds."""
    return int(np.rint(x))


def blend(picture, mask, rgba, q):
    """The drawer's AlphaBlend of an opaque colour at alpha q onto the masked pixels:
    ((255 - q) d + q c) >> 8 per channel, the colour itself at 255 and nothing at 0."""
    if q == 0:
        return
    c = np.array(rgba[:3], dtype=np.int32)
    if q == 255:
        picture[mask, :3] = c
        return
    d = picture[mask, :3].astype(np.int32)
    picture[mask, :3] = (((255 - q) * d + q * c) >> 8).astype(np.uint8)


def outline(picture, left, top, right, bottom, rgba, q=255):
    """A one-pixel rectangle outline, both corners inclusive."""
    mask = np.zeros(picture.shape[:2], dtype=bool)
    mask[top:bottom + 1, left:left + 1] = True
    mask[top:bottom + 1, right:right + 1] = True
    mask[top:top + 1, left:right + 1] = True
    mask[bottom:bottom + 1, left:right + 1] = True
    blend(picture, mask, rgba, q)


def pictures():
    return iter(())

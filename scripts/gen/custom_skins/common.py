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


def pictures():
    return iter(())

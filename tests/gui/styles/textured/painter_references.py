#!/usr/bin/python3
"""Reference pictures for the textured painter tests, computed with numpy from the
textbook definitions (nine-slice drawing, quarter turn). Run from the repository root:
    /usr/bin/python3 tests/gui/styles/textured/painter_references.py
"""
import os

import numpy as np

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def tga(pixels):
    """32-bit uncompressed TGA, top-left origin, from an (h, w, 4) RGBA array."""
    h, w, _ = pixels.shape
    header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, w & 255, w >> 8, h & 255, h >> 8, 32, 0x28])
    bgra = pixels[:, :, [2, 1, 0, 3]].astype(np.uint8)
    return header + bgra.tobytes()


def nine_slice():
    # 30 x 16 source, corners 10 x 4. Corners carry a distinct pattern each; the top and
    # bottom edges vary down the rows only and the left and right edges across the
    # columns only, so a stretch along the edge cannot change them; the centre is flat.
    w, h, cx, cy = 30, 16, 10, 4
    src = np.zeros((h, w, 4), np.uint8)
    src[:, :, 3] = 255
    ys, xs = np.mgrid[0:h, 0:w]
    src[:, :, 0] = (xs * 8 + 3) % 256
    src[:, :, 1] = (ys * 15 + 7) % 256
    src[:, :, 2] = (xs * ys * 5 + 40) % 256
    for y in range(cy, h - cy):
        src[y, cx:w - cx] = (90, 160, 30, 255)
        src[y, :cx] = src[cy, :cx]
        src[y, w - cx:] = src[cy, w - cx:]
    for x in range(cx, w - cx):
        src[:cy, x] = src[:cy, cx]
        src[h - cy:, x] = src[h - cy:, cx]
    src[cy:h - cy, :cx, 2] = (np.arange(cx) * 21) % 256
    src[cy:h - cy, w - cx:, 2] = (np.arange(cx) * 17 + 100) % 256
    src[:cy, cx:w - cx, 0] = (np.arange(cy) * 50 + 20)[:, None]
    src[h - cy:, cx:w - cx, 0] = (np.arange(cy) * 40 + 60)[:, None]

    tw, th = 200, 60
    out = np.zeros((th, tw, 4), np.uint8)
    out[:cy, :cx] = src[:cy, :cx]
    out[:cy, tw - cx:] = src[:cy, w - cx:]
    out[th - cy:, :cx] = src[h - cy:, :cx]
    out[th - cy:, tw - cx:] = src[h - cy:, w - cx:]
    out[:cy, cx:tw - cx] = src[:cy, cx:cx + 1]
    out[th - cy:, cx:tw - cx] = src[h - cy:, cx:cx + 1]
    out[cy:th - cy, :cx] = src[cy:cy + 1, :cx]
    out[cy:th - cy, tw - cx:] = src[cy:cy + 1, w - cx:]
    out[cy:th - cy, cx:tw - cx] = src[cy, cx]
    with open(os.path.join(OUT, "nine_slice_source.tga"), "wb") as f:
        f.write(tga(src))
    with open(os.path.join(OUT, "nine_slice_200x60.rgba"), "wb") as f:
        f.write(out.tobytes())


def quarter_turn():
    # A 5 x 3 picture of distinct pixels and its clockwise quarter turn (3 x 5).
    h, w = 3, 5
    src = np.zeros((h, w, 4), np.uint8)
    ys, xs = np.mgrid[0:h, 0:w]
    src[:, :, 0] = xs * 40 + 10
    src[:, :, 1] = ys * 70 + 5
    src[:, :, 2] = xs * 11 + ys * 23
    src[:, :, 3] = 255
    turned = np.rot90(src, k=-1)
    with open(os.path.join(OUT, "quarter_turn_source.tga"), "wb") as f:
        f.write(tga(src))
    with open(os.path.join(OUT, "quarter_turn_3x5.rgba"), "wb") as f:
        f.write(np.ascontiguousarray(turned).tobytes())


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    nine_slice()
    quarter_turn()

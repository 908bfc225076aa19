#!/usr/bin/python3
"""Reference for recolouring a skin towards a colour, written from the rules alone.

    colorize_oracle.py W H SAT BRIGHT ALG R G B A [...]   raw RGBA of skin(W, H) recoloured,
                                                        one picture per group of seven numbers

The hue/saturation/value conversions are the colour operations' own (colorops_oracle.py).
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from colorops_oracle import get_hsv, set_hsv  # noqa: E402


def skin(w, h):
    """Colours of every hue and strength, with grey rows, and alpha that varies."""
    y, x = np.mgrid[0:h, 0:w].astype(np.int64)
    r = (x * 4 + y) & 255
    g = (y * 4 + x * 3) & 255
    b = (x * y) & 255
    grey = (y % 8) == 0
    r, g, b = (np.where(grey, (x * 4) & 255, c) for c in (r, g, b))
    a = (x * 7 + y * 3) & 255
    return np.stack([r, g, b, a], axis=-1)


def blend(pixel, x, strength):
    if strength == 0:
        return pixel
    if strength == 255:
        return x
    return (x * strength + (255 - strength) * pixel) >> 8


def recolour(img, sat, bright, alg, target):
    rgb = img[..., :3]
    hp, sp, vp = get_hsv(rgb)
    ht, st, t = (int(v) for v in get_hsv(np.array(target[:3], dtype=np.int64)))
    if bright:
        if alg == 0:
            v = ((2 * t + 1) * (vp + 1)) >> 8 if t < 128 else 255 - (((511 - 2 * t) * (256 - vp)) >> 8)
        elif alg == 1:
            v = np.clip(vp + t - 128, 0, 255)
        elif alg == 2:
            num = sp * sp * (t - 128)
            q = np.abs(num) // 32768
            v = np.clip(vp + np.where(num < 0, -q, q), 0, 255)
        else:
            v = vp
        s = np.full_like(vp, st) if sat else (st * (sp + 1)) >> 8
    else:
        v = vp
        s = np.full_like(vp, st) if sat else sp
    x = set_hsv(np.full_like(vp, ht), s, v)
    out = img.copy()
    out[..., :3] = blend(rgb, x, target[3])
    return out


def main():
    w, h = int(sys.argv[1]), int(sys.argv[2])
    rest = [int(v) for v in sys.argv[3:]]
    for i in range(0, len(rest), 7):
        sat, bright, alg, r, g, b, a = rest[i:i + 7]
        sys.stdout.buffer.write(recolour(skin(w, h), sat, bright, alg, (r, g, b, a)).astype(np.uint8).tobytes())


if __name__ == "__main__":
    main()

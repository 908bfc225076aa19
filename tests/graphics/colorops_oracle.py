#!/usr/bin/python3
"""Reference for the 26 colour operations, written from their arithmetic alone.

    colorops_oracle.py digests        one MD5 per case, "op weight destAlpha mode digest"
    colorops_oracle.py case OP W DA MODE   the raw RGBA bytes of one case

Every case is a 256 x 256 destination over a ramp of destination and operation bytes
(see inputs()); mode "pixel" weighs by the drawer's alpha over an opaque source pixel,
mode "shape" by a coverage ramp under the colour's alpha.
"""
import hashlib
import sys

import numpy as np

WEIGHTS = (0, 1, 64, 127, 128, 254, 255)
DEST_ALPHAS = (0, 128, 255)
MODES = ("pixel", "shape")


def inputs(weight, dest_alpha, mode):
    y, x = np.mgrid[0:256, 0:256].astype(np.int64)
    d = np.stack([x, (x + 85) & 255, (x * 5 + 7) & 255, np.full_like(x, dest_alpha)], axis=-1)
    c = np.stack([y, (y * 3 + 1) & 255, 255 - y], axis=-1)
    if mode == "pixel":
        q = np.full_like(x, (weight * 256) >> 8)          # (Ka x (255 + 1)) >> 8
    else:
        q = (((x ^ y) & 255) * (weight + 1)) >> 8          # (coverage x (Ka + 1)) >> 8
    return d, c, q


def blend(d, t, q):
    mixed = ((255 - q) * d + q * t) >> 8
    return np.where(q == 0, d, np.where(q == 255, t, mixed))


def tdiv(a, b):
    """Signed division truncating toward zero."""
    quotient = np.abs(a) // np.abs(b)
    return np.where((a < 0) != (b < 0), -quotient, quotient)


def get_hsv(rgb):
    r, g, b = rgb[..., 0], rgb[..., 1], rgb[..., 2]
    v = np.maximum(np.maximum(r, g), b)
    m = np.minimum(np.minimum(r, g), b)
    dd = v - m
    safe_d = np.where(dd == 0, 1, dd)
    safe_v = np.where(v == 0, 1, v)
    s = np.where(dd == 0, 0, dd * 255 // safe_v)
    h = np.where(r == v, tdiv((g - b) * 255, 6 * safe_d),
                 np.where(g == v, tdiv((b - r) * 255, 6 * safe_d) + 85, tdiv((r - g) * 255, 6 * safe_d) - 86))
    h = np.where(dd == 0, 0, h) & 255
    return h, s, v


def set_hsv(h, s, v):
    sector = (3 * h) >> 7
    f = (6 * h) & 0xFE
    p = ((v + 1) * (255 - s)) >> 8
    t = ((255 - (((255 - f) * (s + 1)) >> 8)) * (v + 1)) >> 8
    u = ((255 - ((f * (s + 1)) >> 8)) * (v + 1)) >> 8
    table = {0: (v, t, p), 1: (u, v, p), 2: (p, v, t), 3: (p, u, v), 4: (t, p, v), 5: (v, p, u)}
    r = np.zeros_like(h)
    g = np.zeros_like(h)
    b = np.zeros_like(h)
    for k, (rr, gg, bb) in table.items():
        sel = sector == k
        r = np.where(sel, rr, r)
        g = np.where(sel, gg, g)
        b = np.where(sel, bb, b)
    grey = s == 0
    return np.stack([np.where(grey, v, r), np.where(grey, v, g), np.where(grey, v, b)], axis=-1)


def apply(op, d, c, q):
    out = d.copy()
    rgb, da = d[..., :3], d[..., 3]
    qq = q[..., None]

    def per_channel(t):
        out[..., :3] = blend(rgb, t, qq)

    m = (c * (rgb + 1)) >> 8
    s = 255 - (((255 - c) * (256 - rgb)) >> 8)
    if op == 1:
        per_channel(c)
    elif op == 2:
        per_channel(np.where(rgb < 128, ((c * (rgb + 1)) >> 7) & 0xFE, 255 - (((255 - c) * (512 - 2 * rgb)) >> 8)))
    elif op == 3:
        per_channel(m)
    elif op == 4:
        per_channel(s)
    elif op == 5:
        per_channel(np.where(rgb == 0, m, np.where(rgb == 255, s, (m * (255 - rgb) + s * rgb) >> 8)))
    elif op == 6:
        per_channel(np.where(rgb == 0, s, np.where(rgb == 255, m, (m * rgb + s * (255 - rgb)) >> 8)))
    elif op in (7, 8, 9, 10, 11):
        hx, sx, vx = get_hsv(c)
        hd, sd, vd = get_hsv(rgb)
        if op == 7:
            x = set_hsv(hx, sd, vd)
        elif op == 8:
            x = set_hsv(hx, sx, vd)
        elif op == 9:
            x = set_hsv(hx, (sd * (sx + 1)) >> 8, vd)
        elif op == 10:
            x = set_hsv(hd, sx, vd)
        else:
            x = set_hsv(hd, sd, vx)
        per_channel(x)
    elif op == 12:
        out[..., :3] = c
        out[..., 3] = q
    elif op in (13, 17):
        t = c if op == 13 else (rgb + c) >> 1
        blended = blend(rgb, t, qq)
        empty = (da == 0)[..., None]
        out[..., :3] = np.where(empty, c, blended)
        if op == 13:
            out[..., 3] = np.where(da == 0, q, np.minimum(da + q, 255))
        else:
            out[..., 3] = np.where(da == 0, q, da)
    elif op == 14:
        per_channel(255 - rgb)
    elif op == 15:
        out[..., :3] = np.minimum(rgb + ((qq * (c + 1)) >> 8), 255)
    elif op == 16:
        out[..., :3] = np.maximum(rgb - ((qq * (c + 1)) >> 8), 0)
    elif op == 18:
        per_channel(np.minimum(rgb, c))
    elif op == 19:
        per_channel(np.maximum(rgb, c))
    elif op in (20, 21):
        vd = rgb.max(axis=-1)
        vc = c.max(axis=-1)
        if op == 20:
            vn = np.minimum(vd + ((q * (vc + 1)) >> 8), 255)
        else:
            vn = np.maximum(vd - ((q * (256 - vc)) >> 8), 0)
        safe = np.where(vd == 0, 1, vd)[..., None]
        scaled = (vn[..., None] * rgb) // safe
        out[..., :3] = np.where((vd == 0)[..., None], vn[..., None], scaled)
    elif op == 22:
        per_channel(np.maximum(c - rgb, 0))
    elif op == 23:
        per_channel(np.clip(tdiv((rgb - 127) * (4335 - 16 * c), 255), -127, 128) + 127)
    elif op == 24:
        per_channel(tdiv((rgb - 127) * c, 255) + 127)
    elif op == 25:
        k = (qq * (c + 1)) >> 8
        safe = np.where(k == 255, 1, 255 - k)
        out[..., :3] = np.where(k == 255, 255, np.minimum((255 * rgb) // safe, 255))
    elif op == 26:
        k = (qq * (256 - c)) >> 8
        safe = np.where(k == 255, 1, 255 - k)
        out[..., :3] = np.where(k == 255, 0, np.clip(tdiv((rgb - k) * 255, safe), 0, 255))
    return out.astype(np.uint8)


def case_bytes(op, weight, dest_alpha, mode):
    d, c, q = inputs(weight, dest_alpha, mode)
    return apply(op, d, c, q).tobytes()


def main():
    if sys.argv[1] == "digests":
        for op in range(1, 27):
            for weight in WEIGHTS:
                for dest_alpha in DEST_ALPHAS:
                    for mode in MODES:
                        digest = hashlib.md5(case_bytes(op, weight, dest_alpha, mode)).hexdigest()
                        print(op, weight, dest_alpha, mode, digest)
    else:
        op, weight, dest_alpha, mode = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
        sys.stdout.buffer.write(case_bytes(op, weight, dest_alpha, mode))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Reference for resizing bitmaps and masks, written from the sampling arithmetic alone.

    resample_oracle.py CASE...     the raw bytes of every case, one after another

A case is KIND:SW:SH:TW:TH:Q. KIND "bitmap" resizes the test picture (see picture())
of SW x SH to TW x TH at quality Q and gives RGBA bytes; "mask" does the same with the
test mask (see mask()) and gives coverage bytes; "smooth" is PIL's own bilinear resize
of the smooth opaque picture (see smooth()), for a sanity check, as RGBA bytes.
"""
import sys

import numpy as np

F = np.float32


def picture(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.int64)
    kind = (x // 3 + y // 2) % 4
    alpha = np.select([kind == 0, kind == 1, kind == 2], [0, 255, (x * y * 7) & 255], 255)
    return np.stack([(x * 37 + y * 11) & 255, (x * x + 3 * y * y + 17) & 255, ((x ^ y) * 29) & 255, alpha], axis=-1)


def mask(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.int64)
    return (x * 53 + y * 19 + x * y) & 255


def smooth(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.int64)
    return np.stack([60 + x, 80 + y, 100 + x // 2 + y // 2, np.full_like(x, 255)], axis=-1)


def steps(source_size, target_size):
    if target_size <= 1:
        return np.zeros(target_size, dtype=F)
    step = F(source_size - 1) / F(target_size - 1)
    return step * np.arange(target_size, dtype=F)


def bilinear(img, x, y):
    """Bilinear at every (x, y) with 8-bit weights; x, y are float32 arrays of one shape."""
    h, w = img.shape[:2]

    def low(v, n):
        v0 = np.trunc(v).astype(np.int64)
        v0 = np.where(v0 < 0, 0, v0)
        if n >= 2:
            v0 = np.where(v0 >= n - 1, n - 2, v0)
        return v0

    x0, y0 = low(x, w), low(y, h)
    # Weights out of 256, the shift's own scale, so equal pixels mix to themselves.
    fx = np.clip(np.rint((x - x0.astype(F)) * F(256)).astype(np.int64), 0, 256)[..., None]
    fy = np.clip(np.rint((y - y0.astype(F)) * F(256)).astype(np.int64), 0, 256)[..., None]
    x1 = np.minimum(x0 + 1, w - 1)

    def row(r):
        a, b = img[r, x0], img[r, x1]
        return a if w < 2 else (a * (256 - fx) + b * fx) >> 8

    top = row(y0)
    bottom = img[y0, x0] if h < 2 else row(np.minimum(y0 + 1, h - 1))
    return (top * (256 - fy) + bottom * fy) >> 8


def catmull_rom(p0, p1, p2, p3, t):
    return (p1 + F(0.5) * t * (p2 - p0) + t * t * (p0 - F(2.5) * p1 + F(2) * p2 - F(0.5) * p3)
            + t * t * t * (F(1.5) * (p1 - p2) + F(0.5) * (p3 - p0)))


def bicubic(img, x, y):
    h, w = img.shape[:2]
    ix, iy = np.trunc(x).astype(np.int64), np.trunc(y).astype(np.int64)
    t = np.clip(x - ix.astype(F), F(0), F(1))[..., None]
    u = np.clip(y - iy.astype(F), F(0), F(1))[..., None]
    columns = [np.clip(ix + k, 0, w - 1) for k in (-1, 0, 1, 2)]
    rows = []
    for k in (-1, 0, 1, 2):
        r = np.clip(iy + k, 0, h - 1)
        p = [img[r, c].astype(F) for c in columns]
        rows.append(np.clip(catmull_rom(p[0], p[1], p[2], p[3], t), 0, 255).astype(np.int64).astype(F))
    return np.clip(catmull_rom(rows[0], rows[1], rows[2], rows[3], u), 0, 255).astype(np.int64)


def half(src):
    h, w = src.shape[0] // 2, src.shape[1] // 2
    if w < 1 or h < 1:
        return np.zeros((0, 0, 4), dtype=np.int64)
    q = [src[0:2 * h:2, 0:2 * w:2], src[0:2 * h:2, 1:2 * w:2], src[1:2 * h:2, 0:2 * w:2], src[1:2 * h:2, 1:2 * w:2]]
    alphas = [p[..., 3:4] for p in q]
    s = sum(alphas)
    opaque = sum(p[..., :3] for p in q) >> 2
    weighted = sum(p[..., :3] * a for p, a in zip(q, alphas)) // np.where(s == 0, 1, s)
    rgb = np.where(s == 1020, opaque, np.where(s == 0, q[0][..., :3], weighted))
    return np.concatenate([rgb, s >> 2], axis=-1)


def sized_bitmap(src, tw, th, quality):
    sh, sw = src.shape[:2]
    if (tw, th) == (sw, sh):
        return src
    if (tw, th) == (sw // 2, sh // 2):
        return half(src)
    if tw < 1 or th < 1:
        return np.zeros((0, 0, 4), dtype=np.int64)
    if tw > sw and quality < 2:
        quality = 1
    if sw < 2 or sh < 2:
        quality = 0
    y, x = np.meshgrid(steps(sh, th), steps(sw, tw), indexing="ij")
    if quality == 0:
        out = src[np.rint(y).astype(np.int64), np.rint(x).astype(np.int64)]
    elif quality == 1:
        out = bilinear(src, x, y)
    elif quality == 2:
        out = bicubic(src, x, y)
    else:
        out = np.full((th, tw, 4), 255, dtype=np.int64)
    # The copy step at alpha 255 keeps every byte: (255 x (a + 1)) >> 8 == a.
    return np.concatenate([out[..., :3], (255 * (out[..., 3:4] + 1)) >> 8], axis=-1)


def mask_bilinear(m, x, y):
    h, w = m.shape
    x0 = np.trunc(x).astype(np.int64)
    x0 = np.where(x0 < 0, 0, np.where(x0 >= w - 1, w - 2, x0))
    y0 = np.trunc(y).astype(np.int64)
    y0 = np.where(y0 < 0, 0, np.where(y0 >= h - 1, h - 2, y0))
    fx, fy = x - x0.astype(F), y - y0.astype(F)
    mf = m.astype(F)
    top = (mf[y0, x0] + fx * (mf[y0, x0 + 1] - mf[y0, x0])).astype(np.int64)
    bottom = (mf[y0 + 1, x0] + fx * (mf[y0 + 1, x0 + 1] - mf[y0 + 1, x0])).astype(np.int64)
    return (top.astype(F) + fy * (bottom - top).astype(F)).astype(np.int64)


def sized_mask(m, tw, th, quality):
    sh, sw = m.shape
    if (tw, th) == (sw, sh):
        return m
    if tw > sw and quality < 2:
        quality = 1
    if sw < 2 or sh < 2:
        quality = 0
    y, x = np.meshgrid(steps(sh, th), steps(sw, tw), indexing="ij")
    if quality == 0:
        v = m[np.rint(y).astype(np.int64), np.rint(x).astype(np.int64)]
    else:
        v = mask_bilinear(m, x, y)
    return (255 * (v + 1)) >> 8


def pil_smooth(sw, sh, tw, th):
    from PIL import Image
    img = Image.fromarray(smooth(sw, sh)[..., :3].astype(np.uint8), "RGB")
    rgb = np.asarray(img.resize((tw, th), Image.BILINEAR)).astype(np.int64)
    return np.concatenate([rgb, np.full((th, tw, 1), 255, dtype=np.int64)], axis=-1)


def main():
    out = sys.stdout.buffer
    for case in sys.argv[1:]:
        kind, sw, sh, tw, th, quality = case.split(":")
        sw, sh, tw, th, quality = int(sw), int(sh), int(tw), int(th), int(quality)
        if kind == "bitmap":
            result = sized_bitmap(picture(sw, sh), tw, th, quality)
        elif kind == "mask":
            result = sized_mask(mask(sw, sh), tw, th, quality)
        elif kind == "smooth":
            result = pil_smooth(sw, sh, tw, th)
        else:
            sys.exit("unknown kind " + kind)
        out.write(result.astype(np.uint8).tobytes())
    out.flush()


if __name__ == "__main__":
    main()

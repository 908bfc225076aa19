#!/usr/bin/python3
"""Draws the nine built-in file and folder icons into graphics/NFileIconData.cpp.

    scripts/gen/gen_file_icons.py                 rewrite graphics/NFileIconData.cpp
    scripts/gen/gen_file_icons.py --check         exit 1 if the committed file differs
    scripts/gen/gen_file_icons.py --rgba NAME     write icon NAME's drawn pixels to stdout
    scripts/gen/gen_file_icons.py --preview FILE  save all nine, eight times enlarged, as a PNG

Each icon is a 32 x 32 pictogram (shown at 16 x 16 points on a double-resolution
display) stored as an NIMG container of type 0: a 36-byte little-endian header
("NIMG", width, height, 0, type 0, 0, 0, 8 reserved bytes) followed by the zlib
stream of width x height x 4 bytes, rows top to bottom, pixels B, G, R, A.
Shapes are covered with 8 x 8 samples a pixel and laid over each other; the
pixels are stored unpremultiplied. --rgba gives the same pixels as R, G, B, A
rows, the way a reader should decode them. --check compares the names, headers
and inflated pixels, so another zlib that packs the same pixels differently passes.
"""
import os
import struct
import sys
import zlib

import numpy as np

from generated_file import write_or_check

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "graphics", "NFileIconData.cpp")
SIZE = 32
SS = 8

# A grid of sample points: centres of SS x SS sub-pixels in pixel units.
_S = (np.arange(SIZE * SS, dtype=np.float64) + 0.5) / SS
X, Y = np.meshgrid(_S, _S)

PAGE_EDGE = (0x6E, 0x76, 0x82)
PAGE = (0xF7, 0xF8, 0xFA)
PAGE_FOLD = (0xD3, 0xD8, 0xE0)
INK = (0x7C, 0x86, 0x94)
FOLDER_BACK = (0xD4, 0x94, 0x26)
FOLDER_FRONT = (0xF4, 0xBE, 0x4F)
FOLDER_EDGE = (0xB8, 0x7A, 0x16)
EMBLEM = (0x7A, 0x4E, 0x0E)
NOTE = (0x8E, 0x5C, 0xD6)
FRAME = (0x2F, 0x6F, 0x86)
SKY = (0xBF, 0xE3, 0xF5)
HILL = (0x4C, 0xAF, 0x6A)
SUN = (0xF6, 0xC3, 0x3B)
SCREEN = (0xCF, 0xEB, 0xFA)


class Canvas:
    def __init__(self):
        self.rgb = np.zeros((SIZE, SIZE, 3))  # premultiplied
        self.a = np.zeros((SIZE, SIZE))

    def fill(self, inside, colour, alpha=1.0):
        """Lays colour over every pixel by the share of its samples inside the shape."""
        cover = inside.reshape(SIZE, SS, SIZE, SS).mean(axis=(1, 3)) * alpha
        c = np.array(colour, dtype=np.float64) / 255.0
        self.rgb = c[None, None, :] * cover[:, :, None] + self.rgb * (1.0 - cover[:, :, None])
        self.a = cover + self.a * (1.0 - cover)

    def rgba(self):
        """R, G, B, A rows as bytes; fully transparent pixels are 0, 0, 0, 0."""
        alpha = np.rint(self.a * 255.0).astype(np.int64)
        safe = np.where(self.a > 0, self.a, 1.0)
        colour = np.rint(np.clip(self.rgb / safe[:, :, None], 0.0, 1.0) * 255.0).astype(np.int64)
        colour[alpha == 0] = 0
        out = np.concatenate([colour, alpha[:, :, None]], axis=2).astype(np.uint8)
        return out.tobytes()


def box(x0, y0, x1, y1, r=0.0):
    """A rectangle with corners rounded by r."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    dx = np.maximum(np.abs(X - cx) - hx, 0.0)
    dy = np.maximum(np.abs(Y - cy) - hy, 0.0)
    return dx * dx + dy * dy <= r * r if r > 0 else (np.abs(X - cx) <= hx) & (np.abs(Y - cy) <= hy)


def disc(cx, cy, r):
    return (X - cx) ** 2 + (Y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry, degrees):
    """An ellipse turned by degrees (clockwise on screen)."""
    t = np.radians(degrees)
    u = (X - cx) * np.cos(t) + (Y - cy) * np.sin(t)
    v = -(X - cx) * np.sin(t) + (Y - cy) * np.cos(t)
    return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0


def line(xa, ya, xb, yb, width):
    """A capsule: every point within width / 2 of the segment."""
    dx, dy = xb - xa, yb - ya
    t = np.clip(((X - xa) * dx + (Y - ya) * dy) / (dx * dx + dy * dy), 0.0, 1.0)
    return (X - xa - t * dx) ** 2 + (Y - ya - t * dy) ** 2 <= (width / 2) ** 2


def polygon(points):
    """Even-odd inside test of a closed polygon."""
    inside = np.zeros(X.shape, dtype=bool)
    n = len(points)
    for i in range(n):
        (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
        if ya == yb:
            continue
        crosses = (Y >= min(ya, yb)) & (Y < max(ya, yb))
        xs = xa + (Y - ya) * (xb - xa) / (yb - ya)
        inside ^= crosses & (X < xs)
    return inside


def page(c):
    """A sheet with its top right corner folded down."""
    c.fill(polygon([(7, 3), (19.5, 3), (25, 8.5), (25, 29), (7, 29)]), PAGE_EDGE)
    c.fill(polygon([(8, 4), (19.1, 4), (24, 8.9), (24, 28), (8, 28)]), PAGE)
    c.fill(polygon([(19, 3.5), (19, 9), (24.5, 9)]), PAGE_FOLD)
    c.fill(line(19, 3.6, 19, 9, 1.0) | line(19, 9, 24.4, 9, 1.0), PAGE_EDGE)


def folder(c):
    """A folder seen from the front: the back with its tab, the open front."""
    c.fill(box(3, 6, 14, 12, 1.5), FOLDER_BACK)
    c.fill(box(3, 9, 29, 27, 1.5), FOLDER_BACK)
    c.fill(box(3, 11.5, 29, 27, 1.5), FOLDER_EDGE)
    c.fill(box(3, 12.5, 29, 27, 1.5), FOLDER_FRONT)


def icon_file():
    c = Canvas()
    page(c)
    return c


def icon_filetext():
    c = Canvas()
    page(c)
    for y, x1 in ((9, 16), (13, 21), (17, 21), (21, 21), (25, 17)):
        c.fill(line(11, y, x1, y, 1.6), INK)
    return c


def icon_fileaudio():
    c = Canvas()
    page(c)
    # a quaver: head, stem and flag
    c.fill(ellipse(14.8, 22.8, 3.2, 2.3, -20), NOTE)
    c.fill(line(17.4, 22.4, 17.4, 10.5, 1.8), NOTE)
    c.fill(polygon([(16.5, 10), (18.2, 10), (21.8, 13.6), (21.8, 16.4), (18.2, 13.4), (16.5, 13.4)]), NOTE)
    return c


def icon_fileimage():
    c = Canvas()
    page(c)
    c.fill(box(10, 12, 22, 25, 1.0), FRAME)
    c.fill(box(11.2, 13.2, 20.8, 23.8), SKY)
    c.fill(disc(17.8, 16.2, 1.7), SUN)
    c.fill(polygon([(11.2, 23.8), (11.2, 21.5), (14.2, 17.8), (17.2, 21.2), (18.6, 19.8), (20.8, 22.2),
                    (20.8, 23.8)]), HILL)
    return c


def icon_folder():
    c = Canvas()
    folder(c)
    return c


def icon_home():
    c = Canvas()
    folder(c)
    c.fill(polygon([(16, 13.5), (22.8, 19.6), (21, 19.6), (21, 25), (11, 25), (11, 19.6), (9.2, 19.6)]), EMBLEM, 0.9)
    c.fill(box(14.6, 21, 17.4, 25), FOLDER_FRONT)
    return c


def icon_documents():
    c = Canvas()
    folder(c)
    c.fill(box(11, 14, 21, 26, 0.8), EMBLEM, 0.9)
    c.fill(box(12, 15, 20, 25), PAGE)
    for y in (17.5, 19.5, 21.5):
        c.fill(box(13.5, y - 0.5, 18.5, y + 0.5), EMBLEM, 0.9)
    c.fill(box(13.5, 23, 16.5, 24), EMBLEM, 0.9)
    return c


def icon_downloads():
    c = Canvas()
    folder(c)
    c.fill(line(16, 14, 16, 20, 2.6) | polygon([(11.4, 18.6), (20.6, 18.6), (16, 23.4)]) |
           box(11, 24, 21, 26, 0.5), EMBLEM, 0.9)
    return c


def icon_desktop():
    c = Canvas()
    folder(c)
    c.fill(box(10, 14, 22, 22.4, 1.0) | box(15, 22, 17, 24.5) | box(12, 24, 20, 26, 0.5), EMBLEM, 0.9)
    c.fill(box(11.3, 15.3, 20.7, 21.1), SCREEN)
    return c


ICONS = [
    ("home", icon_home),
    ("documents", icon_documents),
    ("downloads", icon_downloads),
    ("desktop", icon_desktop),
    ("folder", icon_folder),
    ("fileaudio", icon_fileaudio),
    ("fileimage", icon_fileimage),
    ("filetext", icon_filetext),
    ("file", icon_file),
]


def header():
    return b"NIMG" + struct.pack("<iiiiii", SIZE, SIZE, 0, 0, 0, 0) + bytes(8)


def to_bgra(rgba):
    px = np.frombuffer(rgba, dtype=np.uint8).reshape(-1, 4)
    return px[:, [2, 1, 0, 3]].tobytes()


def render(drawn):
    out = ["// Generated by scripts/gen/gen_file_icons.py; do not edit by hand.",
           "// The built-in file and folder icons: 32 x 32 NIMG images of type 0.",
           '#include "graphics/NFileIcons.h"',
           ""]
    for name, rgba in drawn:
        data = header() + zlib.compress(to_bgra(rgba), 9)
        out.append("unsigned char const NFileIcon_%s[] = {" % name)
        for at in range(0, len(data), 16):
            out.append("    " + " ".join("0x%02X," % b for b in data[at:at + 16]))
        out.append("};")
        out.append("long long const NFileIcon_%sSize = sizeof(NFileIcon_%s);" % (name, name))
        out.append("")
    return "\n".join(out)


def committed_images(text):
    """name -> bytes of every array in a file render() wrote."""
    images, name, data = {}, None, None
    for row in text.split("\n"):
        if row.startswith("unsigned char const NFileIcon_"):
            name, data = row[len("unsigned char const NFileIcon_"):].split("[")[0], bytearray()
        elif row == "};" and name is not None:
            images[name] = bytes(data)
            name = None
        elif name is not None:
            data.extend(int(v, 16) for v in row.replace(",", " ").split())
    return images


def check(drawn):
    try:
        with open(OUTPUT, encoding="utf-8") as f:
            text = f.read()
        images = committed_images(text)
    except (OSError, ValueError) as error:
        sys.exit("graphics/NFileIconData.cpp cannot be read: %s" % error)
    skeleton = [r for r in render(drawn).split("\n") if not r.startswith("    0x")]
    if [r for r in text.split("\n") if not r.startswith("    0x")] != skeleton:
        sys.exit("graphics/NFileIconData.cpp is not what gen_file_icons.py writes")
    failed = []
    for name, rgba in drawn:
        data = images.get(name, b"")
        try:
            same = data[:36] == header() and zlib.decompress(data[36:]) == to_bgra(rgba)
        except zlib.error:
            same = False
        if not same:
            failed.append(name)
    if failed:
        sys.exit("graphics/NFileIconData.cpp differs from what gen_file_icons.py draws: " + ", ".join(failed))


def preview(path):
    from PIL import Image
    scale = 8
    sheet = Image.new("RGBA", (len(ICONS) * (SIZE + 4) * scale, (SIZE + 4) * scale), (255, 255, 255, 255))
    for i, (name, draw) in enumerate(ICONS):
        image = Image.frombytes("RGBA", (SIZE, SIZE), draw().rgba()).resize((SIZE * scale, SIZE * scale),
                                                                             Image.NEAREST)
        sheet.alpha_composite(image, (i * (SIZE + 4) * scale + 2 * scale, 2 * scale))
    sheet.save(path)


def main():
    argv = sys.argv[1:]
    if len(argv) == 2 and argv[0] == "--rgba":
        for name, draw in ICONS:
            if name == argv[1]:
                sys.stdout.buffer.write(draw().rgba())
                return
        sys.exit("no icon named %s" % argv[1])
    if len(argv) == 2 and argv[0] == "--preview":
        preview(argv[1])
        return
    drawn = [(name, draw().rgba()) for name, draw in ICONS]
    if "--check" in argv:
        check(drawn)
        return
    write_or_check(OUTPUT, render(drawn), argv)


if __name__ == "__main__":
    main()

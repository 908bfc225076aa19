#!/usr/bin/python3
"""Shows the plain style's painted window on a private X server and reads it back.

    plain_display_check.py RGBA W H FOLDER [x0 y0 x1 y1 r g b a]...

RGBA holds the W x H window the paint pass drew (opaque). display_check.py's server shows
it with display and reads the root window back with import. The capture must equal, byte
for byte, PIL's drawing of the rectangles (inclusive edges, in order, over opaque black).
Exit 0 when it does, 1 when not, 77 when a tool is missing.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "graphics"))

import display_check  # noqa: E402


def reference(width, height, values):
    from PIL import Image, ImageDraw

    img = Image.new("RGB", (width, height), (0, 0, 0))
    draw = ImageDraw.Draw(img)
    for i in range(0, len(values), 8):
        x0, y0, x1, y1, r, g, b, _ = values[i:i + 8]
        draw.rectangle([x0, y0, x1, y1], fill=(r, g, b))
    return np.asarray(img, dtype=np.uint8)


def main():
    source, width, height, folder = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    values = [int(v) for v in sys.argv[5:]]
    display_check.require_tools()
    with open(source, "rb") as f:
        drawn = np.frombuffer(f.read(), dtype=np.uint8).reshape(height, width, 4)[..., :3].copy()
    try:
        got = display_check.show_and_capture(drawn, folder)
    except display_check.DisplayFault as fault:
        print(fault)
        return 1
    fault = display_check.first_difference(got, reference(width, height, values), "capture against PIL")
    if fault:
        print(fault)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Second reader of the image files the tests make: PIL decodes a file to RGBA bytes.

usage: image_files_oracle.py decode FILE   -> width, height as two little-endian int32, then RGBA rows
       image_files_oracle.py info FILE     -> PIL's mode, size and format as text
16-bit grey keeps its high byte (PIL reads it as a 32-bit integer image)."""
import struct
import sys

import numpy as np
from PIL import Image


def decode(path):
    im = Image.open(path)
    im.load()
    if im.mode in ("I", "I;16", "I;16B", "I;16L"):
        grey = (np.asarray(im, dtype=np.uint32) >> 8).astype(np.uint8)
        im = Image.fromarray(grey, "L")
    rgba = np.asarray(im.convert("RGBA"), dtype=np.uint8)
    h, w = rgba.shape[0], rgba.shape[1]
    sys.stdout.buffer.write(struct.pack("<ii", w, h) + rgba.tobytes())


def info(path):
    im = Image.open(path)
    print(im.format, im.mode, im.size[0], im.size[1], im.info.get("transparency") is not None)


if __name__ == "__main__":
    {"decode": decode, "info": info}[sys.argv[1]](sys.argv[2])

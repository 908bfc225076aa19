#!/usr/bin/python3
"""Writes the editor tests' skin pictures and the pictures the tests expect, into
tests/gui/custom/data/. Each module of scripts/gen/custom_skins/ yields (name, array)
pairs: name is a file name without extension, array an H x W x 4 uint8 RGBA numpy array.
Frames of strips are solid, distinct colours, so one pixel of a screenshot names the frame
shown; the expected pictures follow the drawing rules in plain numpy, apart from the C++.
Run: /usr/bin/python3 scripts/gen/gen_custom_test_skins.py (--check: exit 1 when a
committed picture differs from what the script draws).
"""
import importlib
import os
import pkgutil
import struct
import sys
import zlib

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
OUT = os.path.join(HERE, "..", "..", "tests", "gui", "custom", "data")


def png_bytes(rgba):
    """An 8-bit RGBA PNG, the same bytes for the same pixels."""
    rgba = np.ascontiguousarray(rgba, dtype=np.uint8)
    h, w, c = rgba.shape
    assert c == 4
    raw = b"".join(b"\x00" + rgba[y].tobytes() for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def pictures():
    import custom_skins
    for info in sorted(pkgutil.iter_modules(custom_skins.__path__), key=lambda m: m.name):
        module = importlib.import_module("custom_skins." + info.name)
        for name, array in module.pictures():
            yield name, array


def main():
    check = "--check" in sys.argv[1:]
    os.makedirs(OUT, exist_ok=True)
    names = set()
    failed = []
    for name, array in pictures():
        assert name not in names, "two pictures named " + name
        names.add(name)
        path = os.path.join(OUT, name + ".png")
        data = png_bytes(array)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() == data:
                        continue
            except OSError:
                pass
            failed.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if failed:
        sys.exit("not what scripts/gen/gen_custom_test_skins.py draws: " + ", ".join(failed))


if __name__ == "__main__":
    main()

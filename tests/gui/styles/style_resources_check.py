"""The base style's committed pictures read back with Python's own zlib and struct:
every cursor stream inflates to a 64 x 64 32-bit top-left TGA, every icon stream to a
MASK of its set's size with some coverage, the table sizes match the arrays, the
package's bitmaps are 48 x 48 32-bit TGA files, and the style document's eight fonts
name the Roboto face.

usage: style_resources_check.py SOURCE_DIR
"""
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

root = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def tga_header(data, what, w, h):
    check(len(data) == 18 + w * h * 4, "%s: %d bytes, not %d" % (what, len(data), 18 + w * h * 4))
    if len(data) < 18:
        return
    (id_length, map_type, image_type, _, _, _, _, _, width, height, depth, descriptor) = struct.unpack(
        "<BBBHHBHHHHBB", data[:18])
    check((id_length, map_type, image_type) == (0, 0, 2), "%s: not an uncompressed true-colour TGA" % what)
    check((width, height, depth) == (w, h, 32), "%s: %d x %d x %d" % (what, width, height, depth))
    check(descriptor == 0x28, "%s: descriptor %#x, not top-left with 8 alpha bits" % (what, descriptor))
    alphas = data[18 + 3::4]
    check(any(alphas), "%s: fully transparent" % what)


with open(os.path.join(root, "gui/styles/base/NStyleResourceData.cpp"), encoding="utf-8") as f:
    text = f.read()
arrays = {}
for name, body in re.findall(r"unsigned char const (\w+)\[\] = \{(.*?)\};", text, re.S):
    arrays[name] = bytes(int(v, 16) for v in re.findall(r"0x([0-9A-F]{2})", body))


def table(name, count):
    body = re.search(r"%s\[%d\] = \{(.*?)\n\};" % (name, count), text, re.S)
    check(body is not None, "no table %s[%d]" % (name, count))
    rows = re.findall(r"\{(.*?)\},", body.group(1)) if body else []
    check(len(rows) == count, "%s has %d entries" % (name, len(rows)))
    return [[part.strip() for part in row.split(",")] for row in rows]


hot_spots = [(1, 1), (14, 22), (25, 22), (13, 19), (19, 1), (25, 18), (8, 0), (14, 5), (10, 0), (35, 33), (30, 18),
             (30, 23), (36, 16), (10, 0), (1, 1), (1, 1)]
cursors = table("NStyleCursorTable", 16)
for index, row in enumerate(cursors):
    hx, hy, size, array = int(row[0]), int(row[1]), row[2], row[3]
    what = "cursor %d" % index
    check((hx, hy) == hot_spots[index], "%s: hot spot %d, %d" % (what, hx, hy))
    check(size == "sizeof(%s)" % array, "%s: size %s of another array" % (what, size))
    try:
        data = zlib.decompress(arrays[array])
    except (KeyError, zlib.error) as error:
        check(False, "%s: %s" % (what, error))
        continue
    tga_header(data, what, 64, 64)
    # The pixel at the hot spot or one beside it is part of the picture.
    near = [data[18 + ((y * 64 + x) * 4) + 3] for y in range(max(0, hy - 2), min(64, hy + 3))
            for x in range(max(0, hx - 2), min(64, hx + 3))]
    check(max(near) >= 128, "%s: nothing drawn at the hot spot" % what)
check(cursors[14][3] == cursors[0][3] and cursors[15][3] == cursors[0][3], "cursors 14 and 15 are not the arrow")

for size in (13, 26):
    for index, row in enumerate(table("NStyleIconTable%d" % size, 139)):
        what = "icon %d at %d" % (index, size)
        check(row[0] == "sizeof(%s)" % row[1], "%s: size of another array" % what)
        try:
            data = zlib.decompress(arrays[row[1]])
        except (KeyError, zlib.error) as error:
            check(False, "%s: %s" % (what, error))
            continue
        check(len(data) == 20 + size * size, "%s: %d bytes" % (what, len(data)))
        magic, w, h = data[:4], *struct.unpack("<ii", data[4:12])
        check(magic == b"MASK" and (w, h) == (size, size), "%s: header %r %d x %d" % (what, magic, w, h))
        check(max(data[20:], default=0) >= 192 and 0 in data[20:], "%s: not a drawing" % what)

for name in ("yes", "no", "notice", "question", "exclamation"):
    with open(os.path.join(root, "resources/style/bitmap%s" % name), "rb") as f:
        tga_header(f.read(), "bitmap%s" % name, 48, 48)

document = ET.parse(os.path.join(root, "resources/style/style.xml")).getroot()
fonts = document.find("fonts")
check(fonts is not None, "the style document has no fonts")
names = ["normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"]
for name in names:
    item = fonts.find(name) if fonts is not None else None
    check(item is not None, "no font %s" % name)
    if item is None:
        continue
    check(float(item.get("height", "0")) >= 8, "font %s: height %s" % (name, item.get("height")))
    faces = [face.get("name") for face in item.findall("face")]
    check(faces[:1] == ["Roboto"], "font %s: faces %s" % (name, faces))

for failure in failures:
    print("FAILED: " + failure)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)

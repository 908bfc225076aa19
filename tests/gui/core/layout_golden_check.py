#!/usr/bin/python3
"""Checks a laid-out fixture window from its structure dump and its picture.

    layout_golden_check.py DUMP.xml OURS.png GOLDEN.png UPDATE [EXPECT.txt]

From the dump alone (ElementTree): every shown box lies inside the window's client area
(a 6-pixel border all round) and no two shown boxes overlap; with EXPECT.txt, each line
"ID x y w h" must match the box's "TotalPos" and "Size". From the dump, PIL draws the
picture the window must show: grey everywhere, each shown box filled with the colour of
its ID. OURS must equal that drawing and the golden picture (UPDATE 1 writes the golden
from OURS instead). Exit 0 when all agree.
"""
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw

BORDER = 6
GREY = (48, 48, 48)


def colour(name):
    data = name.encode("utf-8")
    total, length = sum(data), len(name)
    return (70 + total * 7 % 180, 70 + (total * 13 + length * 29) % 180, 70 + (total * 31 + length * 17) % 180)


def pair(text):
    a, b = text.split(",")
    return int(a), int(b)


def main():
    dump, ours, golden, update = sys.argv[1:5]
    root = ET.parse(dump).getroot()
    width, height = pair(root.get("Size"))
    boxes = []
    for c in root.findall("control"):
        if c.get("Visible") == "0":
            continue
        x, y = pair(c.get("TotalPos"))
        w, h = pair(c.get("Size"))
        boxes.append((c.get("ID"), x, y, w, h))
    problems = []
    for name, x, y, w, h in boxes:
        if x < BORDER or y < BORDER or x + w > width - BORDER or y + h > height - BORDER:
            problems.append("%s at %d,%d %dx%d leaves the client area" % (name, x, y, w, h))
    for i, (n1, x1, y1, w1, h1) in enumerate(boxes):
        for n2, x2, y2, w2, h2 in boxes[i + 1:]:
            if x1 < x2 + w2 and x2 < x1 + w1 and y1 < y2 + h2 and y2 < y1 + h1:
                problems.append("%s and %s overlap" % (n1, n2))
    if len(sys.argv) > 5:
        placed = {b[0]: b[1:] for b in boxes}
        for line in open(sys.argv[5]):
            if not line.strip():
                continue
            name, *numbers = line.split()
            if placed.get(name) != tuple(int(n) for n in numbers):
                problems.append("%s placed %s, expected %s" % (name, placed.get(name), numbers))

    picture = Image.new("RGB", (width, height), GREY)
    draw = ImageDraw.Draw(picture)
    for name, x, y, w, h in boxes:
        if w > 0 and h > 0:
            draw.rectangle([x, y, x + w - 1, y + h - 1], fill=colour(name))
    shown = Image.open(ours).convert("RGB")
    if shown.size != picture.size:
        problems.append("picture %s, dump %s" % (shown.size, picture.size))
    elif shown.tobytes() != picture.tobytes():
        a, b = shown.tobytes(), picture.tobytes()
        bad = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
        problems.append("%d pixels differ from the dump's drawing; first at %s"
                        % (len(bad), (bad[0] % width, bad[0] // width)))
    if update == "1":
        shown.save(golden)
    else:
        ref = Image.open(golden).convert("RGB")
        if ref.size != shown.size or ref.tobytes() != shown.tobytes():
            problems.append("the picture differs from the golden " + golden)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Draws a window of flat controls with PIL from its tree and compares our paint pass.

    control_paint_reference.py TREE OURS.png GOLDEN.png [--display FOLDER]

TREE has one line per control in pre-order: depth, x, y, shown width, shown height, control
type, visible flag, collapsed flag, painter kind (-1 none, 0 a 2-pixel frame, 1 a fill far
past the control). The rules drawn here: the window is the first line at (0, 0); a child's
box is its parent's box corner plus its position, and it can be seen only inside its
parent's visible part; a control is shown when it and its ancestors are visible and its
shown size is at least 1 x 1; a shown control of a type other than 0 fills its visible part
with its type's colour; unless collapsed, its content follows, clipped the same way;
parents paint before children, earlier siblings before later ones.

OURS must equal the reference and the golden exactly. With --display, OURS is also shown
on a private X server (display_check.py) and the capture must equal both. Exit 0 when all
agree, 1 when not, 77 when a display tool is missing.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "graphics"))

FRAME = (250, 250, 250)


def type_color(k):
    return (40 + 37 * k % 200, 200 - 23 * k % 180, 90 + 53 * k % 160)


def read_tree(path):
    rows = []
    with open(path) as f:
        for line in f:
            if line.strip():
                rows.append([int(v) for v in line.split()])
    return rows


def clip(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def valid(r):
    return r[2] >= r[0] and r[3] >= r[1]


def reference(rows):
    _, _, _, width, height = rows[0][:5]
    picture = Image.new("RGB", (width, height), (0, 0, 0))
    draw = ImageDraw.Draw(picture)
    stack = []  # (box, visible part, shown) per depth
    for depth, x, y, w, h, kind, visible, collapsed, painter in rows:
        del stack[depth:]
        if depth == 0:
            box = (0, 0, w - 1, h - 1)
            part = box
            shown = visible == 1 and w >= 1 and h >= 1
        else:
            parent_box, parent_part, parent_shown = stack[-1]
            box = (parent_box[0] + x, parent_box[1] + y, parent_box[0] + x + w - 1, parent_box[1] + y + h - 1)
            part = clip(box, parent_part)
            shown = parent_shown and visible == 1 and w >= 1 and h >= 1
        stack.append((box, part, shown))
        if not shown or not valid(part):
            continue
        if kind != 0:
            draw.rectangle(part, fill=type_color(kind))
            if collapsed == 0 and painter == 1:
                draw.rectangle(part, fill=FRAME)
            elif collapsed == 0 and painter == 0:
                for i in range(2):
                    inner = (box[0] + i, box[1] + i, box[2] - i, box[3] - i)
                    for edge in ((inner[0], inner[1], inner[2], inner[1]), (inner[0], inner[3], inner[2], inner[3]),
                                 (inner[0], inner[1], inner[0], inner[3]), (inner[2], inner[1], inner[2], inner[3])):
                        e = clip(edge, part)
                        if valid(e):
                            draw.rectangle(e, fill=FRAME)
    return np.asarray(picture)


def first_difference(a, b, what):
    if a.shape != b.shape:
        return f"{what}: sizes {a.shape} and {b.shape}"
    bad = np.argwhere(np.any(a != b, axis=-1))
    if len(bad) == 0:
        return None
    y, x = bad[0]
    return f"{what}: {len(bad)} pixels differ, first at ({x}, {y}): {tuple(a[y, x])} against {tuple(b[y, x])}"


def main():
    tree, ours_path, golden_path = sys.argv[1:4]
    ours = np.asarray(Image.open(ours_path).convert("RGB"))
    want = reference(read_tree(tree))
    faults = [first_difference(ours, want, "paint pass against PIL")]
    if os.path.exists(golden_path):
        faults.append(first_difference(ours, np.asarray(Image.open(golden_path).convert("RGB")), "against the golden"))
    else:
        faults.append(f"no golden picture at {golden_path}")
    if "--display" in sys.argv:
        import display_check

        display_check.require_tools()
        folder = sys.argv[sys.argv.index("--display") + 1]
        try:
            got = display_check.show_and_capture(np.ascontiguousarray(ours), folder)
        except display_check.DisplayFault as fault:
            faults.append(f"display: {fault}")
        else:
            faults.append(first_difference(got, want, "capture against PIL"))
            faults.append(first_difference(got, ours, "capture against the paint pass"))
    faults = [f for f in faults if f]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

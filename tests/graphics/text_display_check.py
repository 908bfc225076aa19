#!/usr/bin/python3
"""Shows the drawer's sheet of paragraphs on a private X server and reads it back.

    text_display_check.py RGBA W H CASES FOLDER

RGBA holds the W x H sheet that the drawer's text made of the cases listed in CASES (the
case lists of text_oracle.py). The sheet is opaque; display_check.py's server shows it and
reads it back. The capture must equal the drawer's sheet byte for byte and text_oracle.py's
sheet within 1 per channel. Exit 0 when it does, 1 when not, 77 when a tool is missing.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import display_check  # noqa: E402


def off_by_more_than_one(ours, theirs, what):
    if ours.shape != theirs.shape:
        return f"{what}: size {ours.shape} against {theirs.shape}"
    where = np.argwhere(np.abs(ours.astype(np.int64) - theirs.astype(np.int64)) > 1)
    if len(where) == 0:
        return None
    y, x, _ = where[0]
    return (f"{what}: pixel ({x}, {y}) is {tuple(ours[y, x])}, expected {tuple(theirs[y, x])}; "
            f"{len(where)} bytes differ by more than 1")


def main():
    source, width, height, cases, folder = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
    display_check.require_tools()
    import graphs_oracle
    import text_oracle

    with open(source, "rb") as f:
        drawn = np.frombuffer(f.read(), dtype=np.uint8).reshape(height, width, 4)
    shown = graphs_oracle.over_black(drawn)
    reference = text_oracle.sheet(cases, width, height)[..., :3]
    try:
        got = display_check.show_and_capture(shown, folder)
    except display_check.DisplayFault as fault:
        print(fault)
        return 1
    faults = [d for d in (display_check.first_difference(got, shown, "capture against the drawer's sheet"),
                          off_by_more_than_one(got, reference, "capture against the reference")) if d]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Shows the rich-text help page on a private X server and reads it back.

    stml_display_check.py RGBA W H GOLDEN.png FOLDER [--inverse] [--background RRGGBB]

RGBA holds the W x H page the drawer painted (opaque). display_check.py's server shows it
with display and reads the root window back with import. The capture must equal the
drawer's page byte for byte, the golden picture within 1 per channel, and the reference of
stml_shapes_reference.py exactly off the glyphs and within 1 on them. Exit 0 when it does,
1 when not, 77 when a tool is missing. The options say how the page was painted, as
stml_shapes_reference.py's check takes them.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "graphics"))

import display_check  # noqa: E402
import stml_shapes_reference  # noqa: E402


def main():
    source, width, height, golden, folder = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
    display_check.require_tools()
    stml_shapes_reference.require_tools()
    shown = stml_shapes_reference.read_rgba(source, width, height)[..., :3].copy()
    try:
        got = display_check.show_and_capture(shown, folder)
    except display_check.DisplayFault as fault:
        print(fault)
        return 1
    faults = []
    exact = display_check.first_difference(got, shown, "capture against the drawer's page")
    if exact:
        faults.append(exact)
    faults += stml_shapes_reference.check_golden(got, golden, folder)
    faults += stml_shapes_reference.check_reference(np.ascontiguousarray(got), folder,
                                                    *stml_shapes_reference.options(sys.argv[6:]))
    for fault in faults:
        print("capture " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

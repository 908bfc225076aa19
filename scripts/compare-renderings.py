#!/usr/bin/python3
"""Compares a rendering with its reference picture within the OpenGL drawer's tolerances.

    compare-renderings.py REFERENCE CANDIDATE [--shapes-top ROW] [--tolerance T] [--band B]
                          [--region L,T,R,B[,T]]...

Rows above ROW (blits, fills, text) may differ by at most T per channel everywhere. Rows from
ROW on hold anti-aliased shapes: there a pixel may differ by more only within B pixels of an
outline, the outlines being where the reference changes by more than T between neighbours.
A region (inclusive rectangle) is left out of those rules and its largest difference printed;
given a T of its own, it may differ by at most that much everywhere. Alpha is not compared
(the screen shows none). Prints the counts; exit 1 when a pixel is out
of tolerance, 2 on bad input.
"""
import argparse
import sys

import numpy
from PIL import Image


def load(path):
    return numpy.asarray(Image.open(path).convert("RGB"), dtype=numpy.int16)


def outline_band(reference, tolerance, band):
    h, w, _ = reference.shape
    edge = numpy.zeros((h, w), dtype=bool)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            if dx == 0 and dy == 0:
                continue
            shifted = numpy.roll(numpy.roll(reference, dy, axis=0), dx, axis=1)
            edge |= (numpy.abs(reference - shifted) > tolerance).any(axis=2)
    grown = edge.copy()
    for _ in range(band):
        step = grown.copy()
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                step |= numpy.roll(numpy.roll(grown, dy, axis=0), dx, axis=1)
        grown = step
    return grown


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("reference")
    p.add_argument("candidate")
    p.add_argument("--shapes-top", type=int, default=None)
    p.add_argument("--tolerance", type=int, default=2)
    p.add_argument("--band", type=int, default=1)
    p.add_argument("--region", "--ignore", dest="regions", action="append", default=[])
    a = p.parse_args(argv[1:])
    ref = load(a.reference)
    got = load(a.candidate)
    if ref.shape != got.shape:
        print("sizes differ: %dx%d, reference %dx%d" % (got.shape[1], got.shape[0], ref.shape[1], ref.shape[0]))
        return 1
    h = ref.shape[0]
    top = h if a.shapes_top is None else max(0, min(h, a.shapes_top))
    diff = numpy.abs(ref - got).max(axis=2)
    over = diff > a.tolerance
    own = 0
    for box in a.regions:
        values = [int(v) for v in box.split(",")]
        if len(values) not in (4, 5):
            raise ValueError("a region is L,T,R,B or L,T,R,B,T: %s" % box)
        left, top_, right, bottom = values[:4]
        area = diff[max(top_, 0):bottom + 1, max(left, 0):right + 1]
        if area.size == 0:
            raise ValueError("region %s lies outside the picture" % box)
        largest = int(area.max())
        if len(values) == 5:
            out = int((area > values[4]).sum())
            own += out
            print("region %s: largest difference %d, %d over %d" % (box, largest, out, values[4]))
        else:
            print("ignored %s: largest difference %d" % (box, largest))
        over[max(top_, 0):bottom + 1, max(left, 0):right + 1] = False
    exact = int(over[:top].sum())
    allowed = outline_band(ref, a.tolerance, a.band)
    shapes = int((over[top:] & ~allowed[top:]).sum())
    banded = int((over[top:] & allowed[top:]).sum())
    worst = int(numpy.where(over[:top], diff[:top], 0).max()) if top > 0 else 0
    print("exact rows: %d out of tolerance (largest there %d); shape rows: %d out of tolerance, %d in the band"
          % (exact, worst, shapes, banded))
    bad = numpy.argwhere(over & ~numpy.vstack([numpy.zeros((top, ref.shape[1]), bool), allowed[top:]]))
    for y, x in bad[:5]:
        print("  (%d, %d): %s, reference %s" % (x, y, tuple(got[y, x]), tuple(ref[y, x])))
    return 1 if exact or shapes or own else 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (OSError, ValueError) as e:
        print(e, file=sys.stderr)
        sys.exit(2)

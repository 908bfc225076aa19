#!/usr/bin/python3
"""A second, independent rasteriser for the bitmap's shapes: cairo's anti-aliased coverage.

    shapes_cairo.py W H SHAPE... each SHAPE one argument, "name n n ...", drawn alone;
                                  prints W x H coverage bytes per shape, in order

Pixel (x, y) of the bitmap is the unit square from (x, y); its centre is (x + 0.5, y + 0.5).
"""
import math
import sys

import cairo


def path_round_rect(cr, l, t, r, b, rad, grow):
    # corners centred on pixel centres, the radius grown by grow
    x0, y0, x1, y1 = l + rad + 0.5, t + rad + 0.5, r - rad + 0.5, b - rad + 0.5
    q = rad + grow
    cr.new_sub_path()
    cr.arc(x1, y0, q, -math.pi / 2, 0)
    cr.arc(x1, y1, q, 0, math.pi / 2)
    cr.arc(x0, y1, q, math.pi / 2, math.pi)
    cr.arc(x0, y0, q, math.pi, 3 * math.pi / 2)
    cr.close_path()


def draw(cr, name, v):
    cr.set_line_width(1.0)
    if name == "fillcircle":
        cr.arc(v[0] + 0.5, v[1] + 0.5, v[2] + 0.5, 0, 2 * math.pi)
        cr.fill()
    elif name == "circle":
        cr.arc(v[0] + 0.5, v[1] + 0.5, v[2], 0, 2 * math.pi)
        cr.stroke()
    elif name == "fillrect":
        cr.rectangle(v[0], v[1], v[2] - v[0] + 1, v[3] - v[1] + 1)
        cr.fill()
    elif name == "rect":
        cr.rectangle(v[0] + 0.5, v[1] + 0.5, v[2] - v[0], v[3] - v[1])
        cr.stroke()
    elif name == "fillroundrect":
        path_round_rect(cr, *v[:5], 0.5)
        cr.fill()
    elif name == "roundrect":
        path_round_rect(cr, *v[:5], 0.0)
        cr.stroke()
    elif name == "polyi":
        ox, oy, n = v[0], v[1], int(v[2])
        for i in range(n):
            cr.line_to(v[3 + 2 * i] + ox + 0.5, v[4 + 2 * i] + oy + 0.5)
        cr.close_path()
        cr.fill()


def main():
    w, h = int(sys.argv[1]), int(sys.argv[2])
    out = sys.stdout.buffer
    for shape in sys.argv[3:]:
        words = shape.split()
        surface = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
        cr = cairo.Context(surface)
        cr.set_antialias(cairo.ANTIALIAS_GRAY)
        draw(cr, words[0], [float(x) for x in words[1:]])
        surface.flush()
        data, stride = surface.get_data(), surface.get_stride()
        for y in range(h):
            out.write(bytes(data[y * stride:y * stride + w]))


if __name__ == "__main__":
    main()

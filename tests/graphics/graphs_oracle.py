#!/usr/bin/python3
"""Reference for the drawer's polylines and graph fills, and a gallery of every line, shape
and graph the software drawer paints, written from their pixel rules alone.

    graphs_oracle.py gallery          the drawing commands, one a line
    graphs_oracle.py pixels           the RGBA bytes of the gallery drawn by those commands
    graphs_oracle.py black IN OUT     RGBA bytes in IN (the gallery's size) over black as an RGB PNG;
                                      IN "-" stands for the reference's own pixels

Lines come from lines_oracle.py, shapes and the polygon filler from shapes_oracle.py and
the colour operations from colorops_oracle.py; this file adds what the drawer does on top.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import colorops_oracle  # noqa: E402
import lines_oracle  # noqa: E402
import shapes_oracle  # noqa: E402

F = np.float32
W, H = 256, 160


class Canvas(shapes_oracle.Canvas):
    """The shapes' canvas under any of the 26 operations. Pixels handed on are queued and
    applied in order, a batch at a time, each batch touching every pixel at most once."""

    def __init__(self):
        y, x = np.mgrid[0:H, 0:W]
        alpha = np.where(((x >> 5) + (y >> 5)) % 2 == 0, 255, 170 + ((x + 2 * y) & 63))
        self.px = np.stack([30 + x // 6, 25 + y // 4, 70 + (x + y) // 8, alpha], axis=-1).astype(np.int64)
        self.clip = (0, 0, W - 1, H - 1)
        self.op, self.color = 1, (0, 0, 0, 255)
        self.queue, self.queued = [], set()

    def pixel(self, x, y, cov):
        left, top, right, bottom = self.clip
        if cov == 0 or x < left or x > right or y < top or y > bottom:
            return
        if (x, y) in self.queued:
            self.flush()
        self.queue.append((x, y, (cov * (self.color[3] + 1)) >> 8))
        self.queued.add((x, y))

    def flush(self):
        if not self.queue:
            return
        xs = np.array([e[0] for e in self.queue])
        ys = np.array([e[1] for e in self.queue])
        q = np.array([e[2] for e in self.queue], dtype=np.int64)
        d = self.px[ys, xs][None]
        c = np.broadcast_to(np.array(self.color[:3], dtype=np.int64), d[..., :3].shape)
        self.px[ys, xs] = colorops_oracle.apply(self.op, d, c, q[None])[0]
        self.queue, self.queued = [], set()

    def drawing(self):
        return 1 <= self.op <= 26

    # ---- lines ----
    def line(self, a, b):
        lines_oracle.thin_line(self.pixel, self.clip, a, b)
        self.flush()

    def line_f(self, a, b):
        lines_oracle.smooth_line(self.pixel, self.clip, a, b)
        self.flush()

    def polyline(self, points, offset):
        if len(points) < 2:
            return
        shifted = [(x + offset[0], y + offset[1]) for x, y in points]
        pen = shifted[0]
        for p in shifted[1:]:
            if p != pen:
                self.line(pen, p)
                pen = p

    def polyline_f(self, points, offset):
        if len(points) < 2:
            return
        ox, oy = float(offset[0]), float(offset[1])
        shifted = [(x + ox, y + oy) for x, y in points]
        pen = shifted[0]
        for p in shifted[1:]:
            if not (abs(p[0] - pen[0]) < 1e-10 and abs(p[1] - pen[1]) < 1e-10):
                self.line_f(pen, p)
                pen = p

    # ---- polygons and graph fills ----
    def polygon_i(self, points, offset):
        self.polygon([(x + offset[0], y + offset[1]) for x, y in points])
        self.flush()

    def polygon_f(self, points, offset):
        # shifted, then truncated toward zero to whole pixels
        self.polygon([(int(x + offset[0]), int(y + offset[1])) for x, y in points])
        self.flush()

    def graph(self, curve, base_y, base_colour, offset):
        if len(curve) < 2:
            return
        ring = curve + [(curve[-1][0], float(base_y)), (curve[0][0], float(base_y))]
        self.color = base_colour
        self.polygon_f(ring, offset)

    def interval_graph(self, upper, lower, offset):
        if len(upper) < 2:
            return
        self.polygon_f(upper + lower[::-1], offset)


def scale_alpha(alpha, factor):
    return int(np.trunc(np.clip(F(alpha) * F(factor), F(0.0), F(255.0))))


def curve(x0, x1, step, centre, amplitude, period, phase):
    pts = []
    x = x0
    while x <= x1 + 1e-9:
        pts.append((x, centre + amplitude * np.sin((x - x0) / period + phase)))
        x += step
    return pts


def numbers(points):
    return " ".join(f"{v:.17g}" for p in points for v in p)


def gallery():
    """Commands (all through the drawer):
      op OP R G B A                   the operation and colour of what follows
      clip L T R B                    the drawer's clip rectangle (clamped to the bitmap)
      line / linef X0 Y0 X1 Y1        Line (integers) and LineF
      circle / fillcircle X Y R, rect / fillrect / roundrect / fillroundrect L T R B [RADIUS],
      triangle X0 Y0 X1 Y1 X2 Y2      the shapes
      poly / polyf / polyline / polylinef / hpolyline OX OY N X Y ...   the point lists with offset
      colors const R G B A R G B A FACTOR     a constant colour source, SetAlpha(FACTOR)
      colors stops N R G B A ... base R G B A FACTOR   a value-to-colour source
      graph OX OY BASEY N X Y ...     PaintHorizontalGraph with the last colour source
      interval OX OY N X Y ... M X Y ...   PaintHorizontalIntervalGraph
    """
    c = []
    # lines in all octants: sixteen spokes a star, thin and smooth, over two operations each
    c.append("op 12 250 250 60 255")
    for k in range(16):
        a = k * np.pi / 8 + 0.05
        c.append(f"line 22 22 {22 + int(round(19 * np.cos(a)))} {22 + int(round(19 * np.sin(a)))}")
    c.append("op 1 20 40 240 190")
    for k in range(16):
        a = k * np.pi / 8 + 0.2
        c.append(f"line {66 + int(round(19 * np.cos(a)))} {22 + int(round(19 * np.sin(a)))} 66 22")
    c.append("op 15 255 120 40 255")
    for k in range(16):
        a = k * np.pi / 8 + 0.1
        c.append(f"linef 110.3 22.6 {110.3 + 19.5 * np.cos(a):.17g} {22.6 + 19.5 * np.sin(a):.17g}")
    c.append("op 4 90 255 120 220")
    for k in range(16):
        a = k * np.pi / 8 + 0.3
        c.append(f"linef {154.7 + 19.25 * np.cos(a):.17g} {22.2 + 19.25 * np.sin(a):.17g} 154.7 22.2")
    # steep, flat, diagonal, zero-length and leaving the bitmap
    c.append("op 12 255 255 255 255")
    c += ["line 180 2 181 42", "line 184 42 184 2", "line 186 2 206 22", "line 190 30 190 30",
          "linef 195.5 30.25 195.5 30.25", "linef 200 34 200 34", "linef 210.2 2.5 210.9 42.1",
          "line 240 -30 270 10", "linef 250.5 30.5 300 60", "line -10 44 20 47"]
    # a one-column clip: the thin line draws, the smooth one does not
    c += ["clip 230 0 230 50", "op 1 255 0 0 255", "line 220 5 240 45", "linef 220 10 240 40",
          "clip 0 0 255 159"]
    # circles of radius 0 to 8, outlines and fills
    c.append("op 12 255 200 0 255")
    for r in range(9):
        c.append(f"circle {9 + 20 * r} 55 {r}")
    c.append("op 1 0 220 255 160")
    for r in range(9):
        c.append(f"fillcircle {9 + 20 * r} 75 {r}")
    c.append("op 22 255 255 255 255")
    for r in range(0, 9, 2):
        c.append(f"circle {9 + 20 * r} 75 {r}")
    # rectangles and round rectangles
    c.append("op 3 255 128 64 255")
    c += ["rect 186 50 200 62", "fillrect 204 50 216 62", "rect 232 62 220 50"]
    c.append("op 12 255 255 255 255")
    for i in range(4):
        c.append(f"roundrect {182 + 15 * i} 66 {194 + 15 * i} 78 {i}")
    c.append("roundrect 244 80 254 66 3")
    c.append("op 17 40 255 40 200")
    c += ["fillroundrect 182 82 200 98 5", "fillroundrect 204 82 222 98 2", "fillroundrect 226 88 254 98 30"]
    # polygons: integer, double (truncated), a pentagram and a triangle
    c.append("op 1 250 60 200 200")
    c.append("poly 0 0 3 2 88 30 88 30 116")
    c.append("polyf 0 0 3 34.9 88.9 62.9 88.9 62.9 116.9")
    c.append("op 5 250 240 40 255")
    star = []
    for k in range(5):
        a = -np.pi / 2 + k * 4 * np.pi / 5
        star.append((84 + 16 * np.cos(a), 103 + 16 * np.sin(a)))
    c.append(f"poly 0 0 5 " + " ".join(str(int(round(v))) for p in star for v in p))
    c.append(f"polyf 40 2 5 {numbers(star)}")
    c.append("op 23 60 60 60 255")
    c.append("triangle 140 88 175 96 150 118")
    c.append("op 12 200 255 255 255")
    c.append("poly 10 -2 6 100 90 120 90 120 110 110 96 100 110 104 100")
    # polylines with duplicate points and offsets
    c.append("op 1 255 255 255 230")
    zig = [(0, 0), (8, 10), (8, 10), (16, 0), (24, 10), (32, 0), (32, 0), (40, 14)]
    c.append(f"polyline 2 124 {len(zig)} " + " ".join(str(v) for p in zig for v in p))
    c.append(f"polylinef 2 140 {len(zig)} " + " ".join(f"{v + 0.37:.17g}" for p in zig for v in p))
    c.append("op 0 255 0 0 255")
    c.append("polyline 0 0 3 0 0 50 50 90 10")
    c.append("op 27 255 0 0 255")
    c.append("polylinef 0 0 3 0 0 50 50 90 10")
    # graphs: a filled area under a curve, its line, a band between two curves
    wave = curve(0.0, 60.0, 3.0, 12.0, 9.0, 7.0, 0.4)
    c.append("colors const 255 255 255 255 40 160 255 200 0.9")
    c.append(f"op 1 0 0 0 255")
    c.append(f"graph 50 124 33 {len(wave)} {numbers(wave)}")
    c.append("op 1 255 255 255 255")
    c.append(f"hpolyline 50 124 {len(wave)} {numbers(wave)}")
    wave2 = curve(0.0, 50.0, 2.5, 20.0, 14.0, 9.0, 2.0)
    stops = " ".join(f"{(40 * k) & 255} {255 - 25 * k} {30 * k} 255" for k in range(9))
    c.append(f"colors stops 9 {stops} base 255 140 0 200 0.6")
    c.append("op 4 0 0 0 255")
    c.append(f"graph 120 120 5 {len(wave2)} {numbers(wave2)}")
    upper = curve(0.0, 60.0, 4.0, 10.0, 6.0, 8.0, 0.0)
    lower = [(x, y + 8 + 4 * np.cos(x / 5.0)) for x, y in upper]
    c.append("op 1 255 80 160 180")
    c.append(f"interval 180 118 {len(upper)} {numbers(upper)} {len(lower)} {numbers(lower)}")
    c.append("op 14 0 0 0 255")
    c.append(f"interval 180 140 4 0 0 20 5 40 0 60 5 2 60 14 0 10")
    c.append("op 1 255 255 0 255")
    c.append(f"hpolyline 180 118 {len(upper)} {numbers(upper)}")
    # under a clip rectangle, off the left edge (truncation toward zero, not down), and the
    # calls that draw nothing: one point, or an operation outside 1 to 26
    c.append("clip 60 130 100 150")
    c.append("op 17 255 255 255 140")
    c.append(f"graph 50 124 40 {len(wave)} {numbers(wave)}")
    c.append(f"interval 50 128 {len(upper)} {numbers(upper)} {len(lower)} {numbers(lower)}")
    c.append("op 12 255 0 255 255")
    c.append(f"polylinef 50 120 {len(wave)} {numbers(wave)}")
    c.append("clip 0 0 255 159")
    c.append("op 1 200 255 200 200")
    c.append("polyf -20 0 4 10.7 100.2 30.5 96.9 24.2 110.8 14.2 118.8")
    c.append("graph -30 0 150 3 10.5 140.5 25.5 131.25 40.2 145.7")
    c.append("graph 0 0 50 1 10 10")
    c.append("interval 0 0 1 10 10 3 0 0 20 20 40 0")
    c.append("polyline 0 0 1 5 5")
    c.append("op 27 255 0 0 255")
    c.append(f"graph 50 124 33 {len(wave)} {numbers(wave)}")
    c.append("interval 0 0 3 0 0 50 50 90 10 2 0 60 90 60")
    return c


def parse_points(nums, at):
    n = int(nums[at])
    vals = [float(v) for v in nums[at + 1:at + 1 + 2 * n]]
    return [(vals[2 * i], vals[2 * i + 1]) for i in range(n)], at + 1 + 2 * n


def draw(cmds):
    cv = Canvas()
    base = (0, 0, 0, 0)
    for line in cmds:
        w = line.split()
        name, nums = w[0], w[1:]
        if name == "op":
            cv.op, cv.color = int(nums[0]), tuple(int(v) for v in nums[1:])
            continue
        if name == "clip":
            l, t, r, b = (int(v) for v in nums)
            cv.clip = (max(l, 0), max(t, 0), min(r, W - 1), min(b, H - 1))
            continue
        if name == "colors":
            # SetAlpha scales the constant form's two colours, but only the stops of the
            # value-to-colour form: its base colour keeps its alpha
            if nums[0] == "const":
                base = tuple(int(v) for v in nums[5:9])
                base = base[:3] + (scale_alpha(base[3], float(nums[-1])),)
            else:
                n = int(nums[1])
                base = tuple(int(v) for v in nums[3 + 4 * n:7 + 4 * n])
            continue
        if not cv.drawing():
            continue
        if name in ("line", "linef"):
            conv = int if name == "line" else float
            x0, y0, x1, y1 = (conv(v) for v in nums)
            (cv.line if name == "line" else cv.line_f)((x0, y0), (x1, y1))
        elif name == "triangle":
            v = [int(n) for n in nums]
            cv.polygon_i([(v[0], v[1]), (v[2], v[3]), (v[4], v[5])], (0, 0))
        elif name in ("poly", "polyf", "polyline", "polylinef", "hpolyline", "graph", "interval"):
            offset = (int(nums[0]), int(nums[1]))
            if name == "graph":
                pts, _ = parse_points(nums, 3)
                keep = cv.color
                cv.graph(pts, int(nums[2]), base, offset)
                cv.color = keep
            elif name == "interval":
                upper, at = parse_points(nums, 2)
                lower, _ = parse_points(nums, at)
                cv.interval_graph(upper, lower, offset)
            else:
                pts, _ = parse_points(nums, 2)
                if name == "poly":
                    cv.polygon_i([(int(x), int(y)) for x, y in pts], offset)
                elif name == "polyf":
                    cv.polygon_f(pts, offset)
                elif name == "polyline":
                    cv.polyline([(int(x), int(y)) for x, y in pts], offset)
                else:
                    cv.polyline_f(pts, offset)
        else:
            getattr(cv, name)(*(int(v) for v in nums))
            cv.flush()
    cv.flush()
    return cv.px.astype(np.uint8)


def over_black(rgba):
    """Each colour byte times its alpha over 255, rounded to nearest."""
    c = rgba[..., :3].astype(np.int64)
    a = rgba[..., 3:4].astype(np.int64)
    return ((c * a + 127) // 255).astype(np.uint8)


def main():
    if sys.argv[1] == "gallery":
        print("\n".join(gallery()))
    elif sys.argv[1] == "pixels":
        sys.stdout.buffer.write(draw(gallery()).tobytes())
    elif sys.argv[1] == "black":
        from PIL import Image

        if sys.argv[2] == "-":
            rgba = draw(gallery())
        else:
            with open(sys.argv[2], "rb") as f:
                rgba = np.frombuffer(f.read(), dtype=np.uint8).reshape(H, W, 4)
        Image.fromarray(over_black(rgba), "RGB").save(sys.argv[3])
    else:
        sys.exit("unknown command " + sys.argv[1])


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Draws the product editor's 55 images into resources/images/ as NIMG files.

    scripts/gen/gen_product_images.py            rewrite the images and files.cmake
    scripts/gen/gen_product_images.py --check    exit 1 if a committed image differs

Every image is an NIMG container of type 0: a 36-byte little-endian header
("NIMG", width, height, 0, type 0, 0, 0, 8 reserved bytes) followed by the
zlib stream of width x height x 4 bytes, rows top to bottom, pixels B, G, R, A.
Shapes are drawn with 4 x 4 supersampling from signed distances: discs, rings
and arcs, capsules (lines), rounded boxes and polygons, in the four accent
colours of the definition plus white and greys. Buttons hold two frames one
above the other (off, then on). The 1920 x 1080 background is drawn by the
same rules with numpy (Debian's /usr/bin/python3), which keeps it to a second.
--check compares the header and the inflated pixels, so another zlib build that
packs the same pixels differently passes.

files.cmake lists the names in registration order for the build.
"""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "images")

ACCENTS = {
    "Blue": (0x2A, 0x9D, 0xF4),
    "Green": (0x3D, 0xDC, 0x84),
    "Orange": (0xFF, 0x9F, 0x1C),
    "Pink": (0xF2, 0x5C, 0xA2),
    "White": (0xEE, 0xEE, 0xEE),
}
GREY = (0x8A, 0x8F, 0x99)
DARK = (0x2B, 0x2E, 0x35)
PANEL = (0x1B, 0x1D, 0x22)
SS = 4


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def shade(self, inside, colour, alpha=1.0, box=None):
        """Composites colour over every pixel by the covered share of its samples."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        r, g, b = (c / 255.0 for c in colour)
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if hits == 0:
                    continue
                a = alpha * hits / (SS * SS)
                p = self.px[y * self.w + x]
                # "over" with premultiplied accumulation
                p[0] = r * a + p[0] * (1 - a)
                p[1] = g * a + p[1] * (1 - a)
                p[2] = b * a + p[2] * (1 - a)
                p[3] = a + p[3] * (1 - a)

    def disc(self, cx, cy, radius, colour, alpha=1.0):
        self.shade(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius, colour, alpha,
                   (cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1))

    def arc(self, cx, cy, radius, width, start, end, colour, alpha=1.0):
        """Ring between radius +- width/2 over angles start..end (degrees, 0 = up, clockwise)."""
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - radius) > width / 2:
                return False
            angle = math.degrees(math.atan2(x - cx, cy - y)) % 360.0
            a0, a1 = start % 360.0, end % 360.0
            if end - start >= 360:
                return True
            return a0 <= angle <= a1 if a0 <= a1 else angle >= a0 or angle <= a1
        extent = radius + width
        self.shade(inside, colour, alpha, (cx - extent, cy - extent, cx + extent, cy + extent))

    def line(self, xa, ya, xb, yb, width, colour, alpha=1.0):
        dx, dy = xb - xa, yb - ya
        length2 = dx * dx + dy * dy or 1e-9

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
            return (x - xa - t * dx) ** 2 + (y - ya - t * dy) ** 2 <= (width / 2) ** 2
        pad = width
        self.shade(inside, colour, alpha, (min(xa, xb) - pad, min(ya, yb) - pad, max(xa, xb) + pad, max(ya, yb) + pad))

    def box(self, x0, y0, x1, y1, radius, colour, alpha=1.0):
        def inside(x, y):
            qx = max(x0 + radius - x, 0, x - (x1 - radius))
            qy = max(y0 + radius - y, 0, y - (y1 - radius))
            return qx * qx + qy * qy <= radius * radius and x0 <= x <= x1 and y0 <= y <= y1
        self.shade(inside, colour, alpha, (x0, y0, x1, y1))

    def polygon(self, points, colour, alpha=1.0):
        def inside(x, y):
            c = False
            n = len(points)
            for i in range(n):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
                if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                    c = not c
            return c
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shade(inside, colour, alpha, (min(xs), min(ys), max(xs) + 1, max(ys) + 1))

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = [(top[i] * (1 - t) + bottom[i] * t) / 255.0 for i in range(3)]
            for x in range(self.w):
                self.px[y * self.w + x] = [c[0], c[1], c[2], 1.0]

    def nimg(self):
        raw = bytearray()
        for p in self.px:
            a = p[3]
            # un-premultiply for straight alpha
            rgb = [min(1.0, p[i] / a) if a > 0 else 0.0 for i in range(3)]
            r, g, b = (int(round(v * 255)) for v in rgb)
            raw += bytes((b, g, r, int(round(a * 255))))
        return header(self.w, self.h) + zlib.compress(bytes(raw), 9), bytes(raw)


class Picture:
    """Canvas's boxes and gradient with numpy, for the big background: the same samples,
    coverage and "over" compositing, one array operation per shape."""

    def __init__(self, width, height):
        import numpy
        self.np = numpy
        self.w, self.h = width, height
        self.px = numpy.zeros((height, width, 4))

    def gradient(self, top, bottom):
        np = self.np
        t = np.arange(self.h) / max(1, self.h - 1)
        for i in range(3):
            self.px[:, :, i] = ((top[i] * (1 - t) + bottom[i] * t) / 255.0)[:, None]
        self.px[:, :, 3] = 1.0

    def box(self, x0, y0, x1, y1, radius, colour, alpha=1.0):
        np = self.np
        bx0, by0 = max(0, int(x0)), max(0, int(y0))
        bx1, by1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        offsets = (np.arange(SS) + 0.5) / SS
        xs = (np.arange(bx0, bx1)[:, None] + offsets[None, :]).reshape(-1)
        ys = (np.arange(by0, by1)[:, None] + offsets[None, :]).reshape(-1)
        qx = np.maximum(np.maximum(x0 + radius - xs, 0), xs - (x1 - radius))
        qy = np.maximum(np.maximum(y0 + radius - ys, 0), ys - (y1 - radius))
        inside = (qy[:, None] ** 2 + qx[None, :] ** 2 <= radius * radius)
        inside &= ((x0 <= xs) & (xs <= x1))[None, :] & ((y0 <= ys) & (ys <= y1))[:, None]
        hits = inside.reshape(by1 - by0, SS, bx1 - bx0, SS).sum(axis=(1, 3))
        a = (alpha * hits / (SS * SS))[:, :, None]
        rgba = np.array([colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0, 1.0])
        region = self.px[by0:by1, bx0:bx1]
        self.px[by0:by1, bx0:bx1] = np.where(a > 0, rgba * a + region * (1 - a), region)

    def nimg(self):
        np = self.np
        a = self.px[:, :, 3:4]
        safe = np.where(a > 0, a, 1.0)
        rgb = np.where(a > 0, np.minimum(1.0, self.px[:, :, :3] / safe), 0.0)
        out = np.empty((self.h, self.w, 4), dtype=np.uint8)
        out[:, :, 0] = np.round(rgb[:, :, 2] * 255)
        out[:, :, 1] = np.round(rgb[:, :, 1] * 255)
        out[:, :, 2] = np.round(rgb[:, :, 0] * 255)
        out[:, :, 3] = np.round(a[:, :, 0] * 255)
        raw = out.tobytes()
        return header(self.w, self.h) + zlib.compress(raw, 9), raw


def header(width, height):
    return b"NIMG" + struct.pack("<iiiiii", width, height, 0, 0, 0, 0) + bytes(8)


def frames(width, height, draw):
    """Two frames one above the other: draw(canvas, top, on)."""
    c = Canvas(width, height * 2)
    draw(c, 0, False)
    draw(c, height, True)
    return c


LETTERS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
}


def letter_button(ch):
    def draw(c, top, on):
        c.box(2, top + 2, 38, top + 38, 6, DARK)
        colour = ACCENTS["Blue"] if on else GREY
        for row, bits in enumerate(LETTERS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    c.box(11 + col * 4, top + 6 + row * 4, 15 + col * 4, top + 10 + row * 4, 0.5, colour)
    return frames(40, 40, draw)


def power_button(size, on_colour):
    def draw(c, top, on):
        h = size / 2
        colour = on_colour if on else GREY
        c.disc(h, top + h, h - 2, DARK)
        c.arc(h, top + h, h * 0.5, h * 0.12, 40, 320, colour)
        c.line(h, top + h * 0.35, h, top + h * 0.95, h * 0.12, colour)
    return frames(size, size, draw)


def arrow_button(left):
    def draw(c, top, on):
        colour = ACCENTS["White"] if on else GREY
        c.box(1, top + 1, 31, top + 31, 5, DARK)
        pts = [(21, top + 8), (21, top + 24), (10, top + 16)] if left else [(11, top + 8), (11, top + 24), (22, top + 16)]
        c.polygon(pts, colour)
    return frames(32, 32, draw)


def arrows_pair(accent):
    c = Canvas(24, 48)
    colour = ACCENTS[accent]
    c.polygon([(12, 4), (21, 18), (3, 18)], colour)
    c.polygon([(3, 30), (21, 30), (12, 44)], colour)
    return c


def copy_button():
    def draw(c, top, on):
        colour = ACCENTS["White"] if on else GREY
        c.box(6, top + 4, 22, top + 22, 2, colour, 0.6)
        c.box(10, top + 10, 26, top + 28, 2, colour)
    return frames(32, 32, draw)


PIPS = {1: [(0, 0)], 3: [(-1, -1), (0, 0), (1, 1)], 5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)]}


def dice(n):
    def draw(c, top, on):
        c.box(3, top + 3, 29, top + 29, 5, ACCENTS["White"] if on else GREY)
        for dx, dy in PIPS[n]:
            c.disc(16 + dx * 7, top + 16 + dy * 7, 2.6, DARK)
    return frames(32, 32, draw)


# The knob's travel at its default base angle of 40 degrees, in the canvas's angles (0 up,
# clockwise): from 40 degrees clockwise of straight down to 40 degrees short of it.
KNOB_MIN, KNOB_MAX = 220, 500


def knob_arc(accent):
    c = Canvas(96, 96)
    c.arc(48, 48, 42, 5, KNOB_MIN, KNOB_MAX, ACCENTS[accent])
    return c


def knob_back(size):
    c = Canvas(size, size)
    h = size / 2
    c.disc(h, h, h - 1, (0x14, 0x15, 0x19))
    c.disc(h, h, h * 0.78, DARK)
    c.arc(h, h, h * 0.78, 1.5, 0, 360, (0x44, 0x48, 0x52))
    return c


def knob_rot(size, colour):
    """The needle at the minimum: the knob draws this picture unrotated at its lowest value
    and turns it clockwise with the value, along the arc."""
    c = Canvas(size, size)
    h = size / 2
    dx, dy = math.sin(math.radians(KNOB_MIN)), -math.cos(math.radians(KNOB_MIN))
    c.line(h + dx * h * 0.2, h + dy * h * 0.2, h + dx * h * 0.65, h + dy * h * 0.65, max(2.0, size / 24), colour)
    return c


def link_button():
    def draw(c, top, on):
        colour = ACCENTS["Blue"] if on else GREY
        c.arc(11, top + 16, 6, 3, 0, 360, colour)
        c.arc(21, top + 16, 6, 3, 0, 360, colour)
    return frames(32, 32, draw)


def lock_button():
    def draw(c, top, on):
        colour = ACCENTS["Orange"] if on else GREY
        c.arc(16, top + 13, 6, 3, 270, 450, colour)
        c.line(10, top + 13, 10, top + 16, 3, colour)
        c.line(22, top + 13, 22, top + 16, 3, colour)
        c.box(7, top + 15, 25, top + 28, 2, colour)
    return frames(32, 32, draw)


def node(accent):
    c = Canvas(16, 16)
    c.disc(8, 8, 7, ACCENTS[accent])
    c.disc(8, 8, 3.5, DARK, 0.5)
    return c


# The editor's background at DPI factor 2 (960 x 540 at factor 1). The boxes follow the
# definition's layout: the top bar round the preset name field at 1424,192, four chain panels
# with their accent stripes, and under them the input, chains, output and master blocks.
BACKGROUND = (1920, 1080)
TOP_BAR = (24, 8, 1896, 252)
PRESET_FIELD = (1424, 192, 1880, 240)
PANEL_X, PANEL_W, PANEL_TOP, PANEL_BOTTOM = 24, 456, 262, 946
BLOCK_TOP, BLOCK_BOTTOM = 956, 1072
# Insets under the controls that draw no field of their own: the chains' character pads
# and echo menus in the right column of each panel, the chains pad and the rotary menu,
# the three meters.
CHAIN_PAD_X, CHAIN_PAD_Y, CHAIN_PAD_SIZE = 312, 324, 136
ECHO_MENU = (312, 526, 136, 40)
CHAINS_PAD = (800, 962, 108)
ROTARY_MENU = (520, 1030, 180, 36)
METERS = [(248, 968, 224, 12), (1192, 964, 224, 10), (1192, 980, 224, 10)]
# The sliders' tracks: 168 x 16 at x0 + 164 of the input and output blocks, rows 1002 and 1042.
GROOVES = [(x0 + 164, y + 4, x0 + 332, y + 12) for x0 in (24, 968) for y in (1002, 1042)]
INSET = (0x14, 0x15, 0x19)


def handle(accent):
    c = Canvas(28, 28)
    c.disc(14, 14, 13, DARK)
    c.arc(14, 14, 10, 4, 0, 360, ACCENTS[accent])
    c.disc(14, 14, 4, ACCENTS[accent])
    return c


def background():
    c = Picture(*BACKGROUND)
    c.gradient((0x23, 0x26, 0x2D), PANEL)
    c.box(*TOP_BAR, 20, DARK)
    c.box(*PRESET_FIELD, 10, INSET)
    for i, accent in enumerate(("Blue", "Green", "Orange", "Pink")):
        x0 = PANEL_X + i * (PANEL_W + 16)
        c.box(x0, PANEL_TOP, x0 + PANEL_W, PANEL_BOTTOM, 24, DARK)
        c.box(x0, PANEL_TOP, x0 + PANEL_W, PANEL_TOP + 12, 6, ACCENTS[accent])
        c.box(x0, BLOCK_TOP, x0 + PANEL_W, BLOCK_BOTTOM, 20, DARK)
        c.box(x0, BLOCK_TOP, x0 + 8, BLOCK_BOTTOM, 4, ACCENTS[accent])
    for i in range(4):
        x0 = PANEL_X + i * (PANEL_W + 16)
        c.box(x0 + CHAIN_PAD_X, CHAIN_PAD_Y, x0 + CHAIN_PAD_X + CHAIN_PAD_SIZE, CHAIN_PAD_Y + CHAIN_PAD_SIZE,
              CHAIN_PAD_SIZE / 2, INSET)
        mx, my, mw, mh = ECHO_MENU
        c.box(x0 + mx, my, x0 + mx + mw, my + mh, 8, INSET)
    px, py, ps = CHAINS_PAD
    c.box(px, py, px + ps, py + ps, ps / 2, INSET)
    mx, my, mw, mh = ROTARY_MENU
    c.box(mx, my, mx + mw, my + mh, 8, INSET)
    for mx, my, mw, mh in METERS:
        c.box(mx, my, mx + mw, my + mh, mh / 2, INSET)
    for groove in GROOVES:
        c.box(*groove, 4, INSET)
    return c


def curved_arrow(clockwise):
    def draw(c, top, on):
        colour = ACCENTS["White"] if on else GREY
        if clockwise:
            c.arc(16, top + 17, 9, 3, 300, 600, colour)
            c.polygon([(21, top + 4), (26, top + 12), (16, top + 12)], colour)
        else:
            c.arc(16, top + 17, 9, 3, 120, 420, colour)
            c.polygon([(11, top + 4), (16, top + 12), (6, top + 12)], colour)
    return frames(32, 32, draw)


def reset_button():
    def draw(c, top, on):
        colour = ACCENTS["White"] if on else GREY
        c.arc(16, top + 16, 9, 3, 30, 330, colour)
        c.disc(16, top + 16, 2.5, colour)
    return frames(32, 32, draw)


def slider_background():
    c = Canvas(4, 6)
    for y in range(6):
        for x in range(4):
            c.px[y * 4 + x] = [0x2B / 255.0, 0x2E / 255.0, 0x35 / 255.0, 1.0]
    return c


def slider_handle(accent):
    c = Canvas(32, 16)
    c.box(1, 1, 31, 15, 4, ACCENTS[accent])
    c.line(16, 4, 16, 12, 2, DARK)
    return c


def slider_highlight(accent):
    c = Canvas(8, 48)
    c.box(2, 0, 6, 48, 2, ACCENTS[accent])
    return c


def solo(accent):
    # A two-state strip of 48-pixel frames, as every value switch of the editor.
    def draw(c, top, on):
        colour = ACCENTS[accent] if on else GREY
        c.arc(24, top + 24, 15, 4, 0, 360, colour)
        c.disc(24, top + 24, 7, colour)
    return frames(48, 48, draw)


def images():
    out = []
    add = lambda name, canvas: out.append((name, canvas))
    add("A", letter_button("A"))
    add("Activate", power_button(48, ACCENTS["Green"]))
    add("ArrowLeft", arrow_button(True))
    add("ArrowRight", arrow_button(False))
    for accent in ("Blue", "Green", "Orange", "Pink"):
        add("Arrows" + accent, arrows_pair(accent))
    add("B", letter_button("B"))
    add("Bypass", power_button(48, ACCENTS["Orange"]))
    add("Copy", copy_button())
    add("DiceFive", dice(5))
    add("DiceOne", dice(1))
    add("DiceThree", dice(3))
    for accent in ("Blue", "Green", "Orange", "Pink"):
        add("KnobArc" + accent, knob_arc(accent))
    add("KnobBack", knob_back(96))
    for accent in ("Blue", "Green", "Orange", "Pink"):
        add("KnobRot" + accent, knob_rot(96, ACCENTS[accent]))
    for accent in ("Blue", "Green", "Orange", "Pink", "White"):
        add("Handle" + accent, handle(accent))
    add("Link", link_button())
    add("Lock", lock_button())
    for accent in ("Blue", "Green", "Orange", "Pink", "White"):
        add("Node" + accent, node(accent))
    add("plugin", background())
    add("Redo", curved_arrow(True))
    add("Reset", reset_button())
    add("SliderBackground", slider_background())
    for accent in ("Blue", "Green", "Orange", "Pink", "White"):
        add("SliderHandle" + accent, slider_handle(accent))
    for accent in ("Blue", "Green", "Orange", "Pink"):
        add("SliderHighlight" + accent, slider_highlight(accent))
    add("SmallKnobBack", knob_back(48))
    add("SmallKnobRot", knob_rot(48, ACCENTS["White"]))
    for accent in ("Blue", "Green", "Orange", "Pink"):
        add("Solo" + accent, solo(accent))
    add("Undo", curved_arrow(False))
    return out


def same_image(path, width, height, raw):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return False
    if len(data) < 36 or data[:36] != header(width, height):
        return False
    try:
        return zlib.decompress(data[36:]) == raw
    except zlib.error:
        return False


def main():
    check = "--check" in sys.argv[1:]
    listed = images()
    assert len(listed) == 55
    names = [name for name, _ in listed]
    listing = ("# Written by scripts/gen/gen_product_images.py: the product's images in registration order.\n"
               "set(ZN_PRODUCT_IMAGES\n" + "".join("  %s\n" % n for n in names) + ")\n")
    failed = []
    os.makedirs(ROOT, exist_ok=True)
    for name, canvas in listed:
        data, raw = canvas.nimg()
        path = os.path.join(ROOT, name + ".nimg")
        if check:
            if not same_image(path, canvas.w, canvas.h, raw):
                failed.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    listing_path = os.path.join(ROOT, "files.cmake")
    if check:
        try:
            with open(listing_path, encoding="utf-8") as f:
                if f.read() != listing:
                    failed.append("files.cmake")
        except OSError:
            failed.append("files.cmake")
        if failed:
            sys.exit("resources/images differs from what gen_product_images.py draws: " + ", ".join(failed))
    else:
        with open(listing_path, "w", encoding="utf-8", newline="\n") as f:
            f.write(listing)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Reference picture of the rich-text help page of tests/gui/core/NSTMLPictureTest.cpp.

    stml_shapes_reference.py check RGBA W H FOLDER [--inverse] [--background RRGGBB]
        compares the W x H RGBA picture the drawer painted with the reference: exact on
        every pixel no glyph covers, within 1 per channel where glyphs lie. --inverse: the
        page was painted in inverse video; the background is black unless given.
    stml_shapes_reference.py golden RGBA W H GOLDEN.png FOLDER [--update]
        compares the picture with the golden one within 1 per channel; --update writes
        the picture as the new golden one instead (look at it before committing it).
    stml_shapes_reference.py picture OUT.png [--inverse] [--background RRGGBB]
        writes the reference itself, to look at.

The page is described here item by item as the mark-up builds it; heights, cell widths
and boxes are worked out from the layout rules of rich text alone, the frames, fills,
pillow gradients, the rule and the indicator drawn as PIL masks blended with the
AlphaBlend arithmetic of colorops_oracle.py, and the glyphs placed and blended by
tests/graphics/text_oracle.py (FreeType). ImageMagick's compare counts the pixels that
differ; numpy names the first of them. Exit 0 when the pictures agree, 1 when not, 77 when
a tool is missing.
"""
import importlib.util
import os
import shutil
import subprocess
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "graphics"))

import colorops_oracle  # noqa: E402

SKIP = 77
ALPHA_BLEND = 1
BIG = 2147483647

# The test style of tests/gui/core/NGuiTestStyle.h with LoadAllFonts, and the test's text colour.
ROBOTO = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/"
TEXT = (240, 225, 210, 255)
GREEN = (0, 255, 0, 255)
ICON = (10, 8)  # the style's solid icon, every bullet
PAGE = (4, 4, 315, 235)


def skip(why):
    print("reference skipped: " + why)
    sys.exit(SKIP)


def require_tools():
    for module in ("PIL", "freetype"):
        if importlib.util.find_spec(module) is None:
            skip(f"Python's {module} is not installed (python3-pil, python3-freetype)")
    if shutil.which("compare") is None:
        skip("ImageMagick's compare is not installed (imagemagick)")


def tdiv(a, b):
    q = abs(a) // abs(b)
    return -q if (a < 0) != (b < 0) else q


class Canvas:
    """The picture over an opaque background, with the pixels glyphs cover."""

    def __init__(self, width, height, background):
        self.px = np.zeros((height, width, 4), dtype=np.uint8)
        self.px[...] = background[:3] + (255,)
        self.glyphs = np.zeros((height, width), dtype=bool)

    def blend_mask(self, mask, color):
        """AlphaBlend of the colour where the PIL mask is set; q is the colour's alpha."""
        if color[3] == 0:
            return
        box = mask.getbbox()
        if box is None:
            return
        left, top, right, bottom = box
        sel = np.array(mask, dtype=np.uint8)[top:bottom, left:right] == 255
        d = self.px[top:bottom, left:right].astype(np.int64)
        c = np.broadcast_to(np.array(color[:3], dtype=np.int64), d.shape[:2] + (3,))
        q = np.full(d.shape[:2], color[3], dtype=np.int64)
        blended = colorops_oracle.apply(ALPHA_BLEND, d, c, q)
        self.px[top:bottom, left:right][sel] = blended[sel]

    def new_mask(self):
        from PIL import Image

        return Image.new("L", (self.px.shape[1], self.px.shape[0]), 0)

    def fill(self, rect, color):
        """FillRectangle of an inclusive rectangle."""
        from PIL import ImageDraw

        x1, y1, x2, y2 = rect
        if x2 < x1 or y2 < y1:
            return
        mask = self.new_mask()
        ImageDraw.Draw(mask).rectangle((x1, y1, x2, y2), fill=255)
        self.blend_mask(mask, color)

    def frame(self, rect, color):
        """Rectangle: the one-pixel outline of an inclusive rectangle."""
        from PIL import ImageDraw

        x1, y1, x2, y2 = rect
        if x2 < x1 or y2 < y1:
            return
        mask = self.new_mask()
        ImageDraw.Draw(mask).rectangle((x1, y1, x2, y2), outline=255, width=1)
        self.blend_mask(mask, color)

    def vertical_gradient(self, rect, first, second):
        """Row by row from the first colour to the second, every channel and alpha."""
        x1, y1, x2, y2 = rect
        if x2 < x1 or y2 < y1:
            return
        e = max(y2 - y1, 1)
        for y in range(y1, y2 + 1):
            t = (y - y1) * 255 // e
            if t == 0:
                c = first
            elif t == 255:
                c = second
            else:
                c = tuple(((255 - t) * a + t * b) >> 8 for a, b in zip(first, second))
            self.fill((x1, y, x2, y), c)

    def pillow(self, rect, c1):
        x1, y1, x2, y2 = rect
        m = max(c1[:3])
        m2 = m + 16 if m < 128 else m - 16
        c2 = (m2, m2, m2, c1[3]) if m == 0 else tuple(ch * m2 // m for ch in c1[:3]) + (c1[3],)
        ym = tdiv(y1 + y2, 2)
        self.vertical_gradient((x1, y1, x2, ym), c1, c2)
        self.vertical_gradient((x1, ym + 1, x2, y2), c2, c1)

    def glyph(self, mask, gx, gy, color):
        import text_oracle

        h, w = self.px.shape[:2]
        text_oracle.blend_mask(self.px, mask, gx, gy, color, (0, 0, w - 1, h - 1))
        top, left = max(gy, 0), max(gx, 0)
        cov = mask[top - gy:min(gy + mask.shape[0], h) - gy, left - gx:min(gx + mask.shape[1], w) - gx] > 0
        self.glyphs[top:top + cov.shape[0], left:left + cov.shape[1]] |= cov


def with_alpha(color, alpha):
    return color[:3] + (alpha * (color[3] + 1) // 256,)


def channels_inverted(color, inv):
    return tuple(255 - ch for ch in color[:3]) + (color[3],) if inv else color


def contrast_inverted(color):
    """Dark colours to their hue at full brightness, bright ones to black."""
    m = max(color[:3])
    t = 0 if m >= 128 else 255
    if m == 0:
        return (t, t, t, color[3])
    return tuple(ch * t // m for ch in color[:3]) + (color[3],)


def invert_rect(canvas, rect, inv, border=0, border_alpha=255, fill_alpha=0, fill_color=(255, 255, 255, 0)):
    """An item's frame and fill (no item of the page sets its own invert flag); the
    inverse-video flag for its contents."""
    x1, y1, x2, y2 = rect
    text = channels_inverted(TEXT, inv)
    if border >= 1:
        for _ in range(border):
            canvas.frame((x1, y1, x2, y2), with_alpha(text, border_alpha))
            x1, y1, x2, y2 = x1 + 1, y1 + 1, x2 - 1, y2 - 1
    if fill_alpha != 0:
        canvas.pillow((x1, y1, x2, y2), with_alpha(text, fill_alpha))
    elif fill_color[3] != 0:
        canvas.pillow((x1, y1, x2, y2), contrast_inverted(fill_color) if inv else fill_color)
        return False
    return inv


class Font:
    _cache = {}

    @classmethod
    def get(cls, name, size):
        import text_oracle

        key = (name, size)
        if key not in cls._cache:
            cls._cache[key] = text_oracle.Font(ROBOTO + name, size)
        return cls._cache[key]


def normal():
    return Font.get("Roboto-Regular.ttf", 14)


def bold():
    return Font.get("Roboto-Bold.ttf", 14)


def small():
    return Font.get("Roboto-Regular.ttf", 11)


def large3():
    return Font.get("Roboto-Regular.ttf", 20)


class Paragraph:
    """Words of one font; each run of text has its colour and may be in inverse video
    (a third field, True). Never justified here."""

    def __init__(self, font, flags, runs, fill_color=(255, 255, 255, 0)):
        self.font, self.flags, self.fill_color = font, flags, fill_color
        self.text = "".join(run[0] for run in runs)
        self.colors = [run[1] for run in runs for _ in run[0]]
        self.inverse = [len(run) > 2 and run[2] for run in runs for _ in run[0]]
        self.height = 0

    def lay_out(self, rect):
        import text_oracle

        return text_oracle.lay_out(self.text, rect, self.flags, self.font())

    def prepare(self, w, h):
        self.height = self.lay_out((0, 0, w - 1, h - 1))[1]
        return self.height

    def minimal(self, width):
        _, total, widest, _ = self.lay_out((0, 0, width - 1, BIG - 1))
        return total, widest

    def paint(self, canvas, rect, inv):
        import text_oracle

        assert self.flags & 3 != text_oracle.JUSTIFIED
        box = channels_inverted(TEXT, inv)
        inv = invert_rect(canvas, rect, inv, fill_color=self.fill_color)
        font = self.font()
        glyphs = iter(text_oracle.glyphs(self.text, rect, self.flags, font))
        for line, top, pen, _, _ in self.lay_out(rect)[3]:
            x = pen
            for i in range(line.start, line.start + line.items):
                ch = self.text[i]
                if text_oracle.is_skipped(ch):
                    continue
                advance = font.advance(ch)
                # an inverse word's box, character by character, goes below its glyph
                if self.inverse[i]:
                    canvas.fill((x, top, x + advance - 1, top + font.line_height - 1), box)
                # glyphs come in text order, one for each drawn character with a mask
                if font.glyph(ch).mask is not None:
                    _, gx, gy, mask = next(glyphs)
                    color = contrast_inverted(self.colors[i]) if self.inverse[i] != inv else self.colors[i]
                    canvas.glyph(mask, gx, gy, color)
                x += advance
        assert next(glyphs, None) is None


class Bullet:
    """The icon of an li row, an image object of its own in the row's first cell: its
    natural size, aligned left, drawn unscaled since its box is exactly that size."""

    def __init__(self):
        self.height = 0

    def prepare(self, w, h):
        self.height = ICON[1]
        return self.height

    def minimal(self, width):
        return ICON[1], ICON[0]

    def paint(self, canvas, rect, inv):
        x1, y1 = rect[0], rect[1]
        canvas.fill((x1, y1, x1 + ICON[0] - 1, y1 + ICON[1] - 1), contrast_inverted(TEXT) if inv else TEXT)


class Cell:
    def __init__(self, children, padding=2, border=0, border_alpha=255, width=None, valign="top", autosize=0,
                 fill_alpha=0, fill_color=(255, 255, 255, 0)):
        self.children, self.padding, self.border, self.border_alpha = children, padding, border, border_alpha
        # width: ("abs", v) in standard units (1:1 in the style) or ("pct", v)
        self.width_spec = width if width is not None else ("pct", 0)
        self.valign, self.autosize, self.fill_alpha, self.fill_color = valign, autosize, fill_alpha, fill_color
        self.height = 0
        self.width = 0

    def inset(self):
        return 2 * (self.padding + self.border)

    def prepare(self, w, h):
        c = self.inset()
        used = 0
        for child in self.children:
            used += child.prepare(w - c, h - c - used)
        self.height = min(used, h - c) + c
        return self.height

    def minimal(self, width):
        c = self.inset()
        results = [child.minimal(width - c) for child in self.children]
        return sum(h for h, _ in results) + c, max((u for _, u in results), default=0) + c

    def paint(self, canvas, rect, inv):
        x1, y1, x2, y2 = rect
        inv = invert_rect(canvas, rect, inv, self.border, self.border_alpha, self.fill_alpha, self.fill_color)
        pb = self.padding + self.border
        if self.valign == "top":
            top = y1 + pb
        elif self.valign == "bottom":
            top = max(y1 + pb, y2 + pb + 1 - self.height)
        else:
            top = max(y1 + pb, tdiv(y1 + y2 + 2 * pb + 2 - self.height, 2))
        for child in self.children:
            child.paint(canvas, (x1 + pb, top, x2 - pb, top + child.height - 1), inv)
            top += child.height


class Row:
    def __init__(self, cells, padding=0, border=0, spaces=0, border_alpha=255):
        self.cells, self.padding, self.border = cells, padding, border
        self.spaces, self.border_alpha = spaces, border_alpha
        self.height = 0

    def inset(self):
        return 2 * (self.padding + self.border)

    def fixed(self):
        total, percent, open_cells = 0, 0, []
        for cell in self.cells:
            if cell.autosize:
                cell.width = cell.minimal(BIG)[1] + cell.inset()
                total += cell.width
            elif cell.width_spec[0] != "pct":
                cell.width = cell.width_spec[1] + cell.inset()
                total += cell.width
            else:
                percent += cell.width_spec[1]
                if cell.width_spec[1] == 0:
                    open_cells.append(cell)
        rest, k = 100 - percent, len(open_cells)
        for cell in open_cells:
            share = rest // k
            cell.width_spec = ("pct", share)
            rest, k = rest - share, k - 1
        return total

    def share(self, w):
        fixed = self.fixed()
        left = w - fixed - self.inset() - self.spaces * (len(self.cells) - 1)
        for cell in self.cells:
            if not cell.autosize and cell.width_spec[0] == "pct":
                cell.width = tdiv(cell.width_spec[1] * left, 100)

    def prepare(self, w, h):
        self.share(w)
        inner = h - self.inset()
        self.height = max((cell.prepare(cell.width, inner) for cell in self.cells), default=0) + self.inset()
        return self.height

    def paint(self, canvas, rect, inv):
        x1, y1, x2, y2 = rect
        inv = invert_rect(canvas, rect, inv, self.border, self.border_alpha)
        self.share(x2 - x1 + 1)
        pb = self.padding + self.border
        x = x1 + pb
        for cell in self.cells:
            cell.paint(canvas, (x, y1 + pb, x + cell.width - 1, y2 - pb), inv)
            x += cell.width + self.spaces


class Indicator:
    """Width 100 %, an absolute height, align and valign of no effect at full width."""

    def __init__(self, height, value, lo, hi, middle, color, border_color):
        self.spec_height, self.value, self.lo, self.hi, self.middle = height, value, lo, hi, middle
        self.color, self.border_color = color, border_color
        self.height = 0

    def prepare(self, w, h):
        self.height = max(1, self.spec_height)
        return self.height

    def paint(self, canvas, rect, inv):
        # its colours stand in inverse video too
        x1, y1, x2, y2 = rect
        # natural size 1 x 1: the width spreads to the box, the height to the specified one
        h = max(1, min(self.spec_height, y2 - y1 + 1))
        if h < y2 - y1 + 1:
            y1 = tdiv(y1 + y2 - h + 1, 2)
            y2 = y1 + h - 1
        d, span = x2 - x1, self.hi - self.lo
        mid = x1 + int((self.middle - self.lo) * d / span)
        if self.color[3] != 0:
            v = min(max(self.value, self.lo), self.hi)
            pos = x1 + int((v - self.lo) * d / span)
            canvas.pillow((min(mid, pos), y1 + 1, max(mid, pos), y2 - 1), self.color)
        if self.border_color[3] != 0:
            canvas.frame((x1 + 1, y1 + 1, x2 - 1, y2 - 1), self.border_color)
            canvas.fill((mid - 1, y1 + 2, mid + 1, y2 - 2), self.border_color)


class Rule:
    """An hline of width 100 % and no height of its own: the natural height decides."""

    def __init__(self, thickness, color, alpha, hspace, vspace):
        self.thickness, self.color, self.alpha, self.hspace, self.vspace = thickness, color, alpha, hspace, vspace
        self.height = 0

    def prepare(self, w, h):
        self.height = self.thickness + 2 * self.vspace
        return self.height

    def paint(self, canvas, rect, inv):
        x1, y1, x2, y2 = rect
        color = with_alpha(self.color, self.alpha)
        if color[3] == 0:
            return
        color = channels_inverted(color, inv)
        y = tdiv(y1 + y2 - self.thickness + 1, 2)
        canvas.fill((x1 + self.hspace, y, x2 - self.hspace, y + self.thickness - 1), color)


HUE = (0, 240, 120, 255)  # 00FA7D brought to the text colour's brightness (240 of 250)
LEFT, CENTRE = 0, 1


def page():
    """The items of the page in the order the mark-up makes them."""
    return [
        Paragraph(large3, CENTRE, [("Delay time", TEXT)]),
        Paragraph(normal, LEFT, [("Sets how long the echo waits before it repeats. ", TEXT), ("Longer", HUE),
                                 (" times give a wider room.", TEXT)]),
        Row([Cell([Paragraph(bold, LEFT, [("Range", TEXT)])], border=1, valign="center", autosize=1,
                  fill_color=(40, 80, 160, 255)),
             Cell([Paragraph(normal, LEFT, [("1 ms to 2 s in sample steps", TEXT)])], width=("abs", 64),
                  fill_alpha=0x40),
             Cell([Paragraph(normal, LEFT, [("Hold Shift while dragging for fine steps", TEXT)])], border=1,
                  border_alpha=0x80, valign="bottom")],
            padding=2, border=1, spaces=4),
        Row([Cell([Bullet()], autosize=1, valign="center"),
             Cell([Paragraph(normal, LEFT, [("Drag up or down to change", TEXT)])])]),
        Row([Cell([Bullet()], autosize=1, valign="center"),
             Cell([Paragraph(normal, LEFT, [("Double-click to reset", TEXT)])])]),
        Indicator(14, 0.7, 0.0, 1.0, 0.25, (224, 168, 56, 255), (240, 240, 240, 255)),
        Rule(2, GREEN, 200, 10, 6),
        Paragraph(small, LEFT, [("Right-click for ", TEXT), ("more", TEXT, True), (" ", TEXT),
                                ("choices", with_alpha(TEXT, 128))], fill_color=(0, 96, 96, 255)),
    ]


def reference(width, height, inverse=False, background=(0, 0, 0)):
    canvas = Canvas(width, height, background)
    items = page()
    x1, y1, x2, y2 = PAGE
    w, h = x2 - x1 + 1, y2 - y1 + 1
    used = 0
    for item in items:
        used += item.prepare(w, h - used)
    # the document's own frame and fill are off: its items get the flag as it is
    top = y1
    for item in items:
        item.paint(canvas, (x1, top, x2, top + item.height - 1), inverse)
        top += item.height
    return canvas


def read_rgba(path, width, height):
    with open(path, "rb") as f:
        return np.frombuffer(f.read(), dtype=np.uint8).reshape(height, width, 4).copy()


def compare_count(a, b, folder, name, channel=None):
    """Pixels ImageMagick's compare finds different (in one channel by more than 1 when given)."""
    from PIL import Image

    pa, pb = os.path.join(folder, name + "-ours.png"), os.path.join(folder, name + "-reference.png")
    Image.fromarray(a, "RGB").save(pa)
    Image.fromarray(b, "RGB").save(pb)
    argv = ["compare", "-metric", "AE"]
    if channel is not None:
        argv += ["-channel", channel, "-fuzz", "0.5%"]  # 1.275 of 255: off by one passes, two fails
    argv += [pa, pb, os.path.join(folder, name + "-difference.png")]
    r = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    # exit 0: alike, 1: different, anything else: compare itself failed
    if r.returncode not in (0, 1):
        raise SystemExit(f"compare failed ({r.returncode}): {r.stderr.strip()}")
    return int(float(r.stderr.split()[0]))


def first_off(a, b, sel, tolerance):
    bad = np.argwhere((np.abs(a.astype(np.int64) - b.astype(np.int64)).max(axis=-1) > tolerance) & sel)
    if len(bad) == 0:
        return None
    y, x = bad[0]
    return f"pixel ({x}, {y}) is {tuple(int(v) for v in a[y, x])}, expected {tuple(int(v) for v in b[y, x])}"


def differences(ours, theirs, folder, name, stem, exact, within_one):
    """Faults of ours against theirs (RGB): exact where exact is set, within 1 where within_one is;
    compare's files go to FOLDER/STEM-*.png."""
    faults = []
    a, b = ours.copy(), theirs.copy()
    a[~exact] = 0
    b[~exact] = 0
    n = compare_count(a, b, folder, stem + "-exact")
    if n:
        faults.append(f"{name}: {n} pixels differ where they must be equal; {first_off(ours, theirs, exact, 0)}")
    a, b = ours.copy(), theirs.copy()
    a[~within_one] = 0
    b[~within_one] = 0
    n = sum(compare_count(a, b, folder, stem + "-" + ch.lower(), ch) for ch in ("Red", "Green", "Blue"))
    if n:
        faults.append(f"{name}: {n} channels differ by more than 1; {first_off(ours, theirs, within_one, 1)}")
    return faults


def check_reference(ours_rgb, folder, inverse=False, background=(0, 0, 0)):
    """Faults of a picture (RGB, as painted over the background) against the reference."""
    canvas = reference(ours_rgb.shape[1], ours_rgb.shape[0], inverse, background)
    return differences(ours_rgb, canvas.px[..., :3], folder, "against the layout rules", "rules", ~canvas.glyphs,
                       canvas.glyphs)


def check_golden(ours_rgb, golden_path, folder):
    from PIL import Image

    if not os.path.exists(golden_path):
        return [f"no golden picture at {golden_path}: run the test with ZN_UPDATE_GOLDEN=1 and look at it"]
    with Image.open(golden_path) as im:
        golden = np.array(im.convert("RGB"))
    if golden.shape != ours_rgb.shape:
        return [f"the golden picture is {golden.shape[1]} x {golden.shape[0]}"]
    nothing = np.zeros(golden.shape[:2], dtype=bool)
    return differences(ours_rgb, golden, folder, "against the golden picture", "golden", nothing, ~nothing)


def options(args):
    """--inverse (the page painted in inverse video) and --background RRGGBB (else black)."""
    inverse = "--inverse" in args
    background = (0, 0, 0)
    if "--background" in args:
        background = tuple(bytes.fromhex(args[args.index("--background") + 1]))
    return inverse, background


def main():
    command = sys.argv[1]
    require_tools()
    if command == "picture":
        from PIL import Image

        inverse, background = options(sys.argv[3:])
        Image.fromarray(reference(320, 240, inverse, background).px[..., :3], "RGB").save(sys.argv[2])
        return 0
    source, width, height = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    # the page is painted over an opaque background and stays opaque
    ours = read_rgba(source, width, height)
    if not (ours[..., 3] == 255).all():
        print("the painted page is not opaque")
        return 1
    ours = ours[..., :3]
    if command == "check":
        faults = check_reference(ours, sys.argv[5], *options(sys.argv[6:]))
    elif command == "golden":
        golden, folder = sys.argv[5], sys.argv[6]
        if "--update" in sys.argv[7:]:
            from PIL import Image

            os.makedirs(os.path.dirname(golden), exist_ok=True)
            Image.fromarray(ours, "RGB").save(golden, optimize=True)
            print("wrote " + golden)
            return 0
        faults = check_golden(ours, golden, folder)
    else:
        raise SystemExit("unknown command " + command)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

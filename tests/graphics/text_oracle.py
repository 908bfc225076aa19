#!/usr/bin/python3
"""Reference pictures of text laid out in a rectangle, for tests/graphics/NTextPictureTest.cpp.

    text_oracle.py paint FONT SIZE W H X1 Y1 X2 Y2 FLAGS RRGGBBAA TEXT_HEX OUT.rgba [options]
        lays TEXT (UTF-8, as hex digits) out in the inclusive rectangle (X1, Y1, X2, Y2)
        with the text flags and writes the W x H RGBA picture of its glyphs blended
        (AlphaBlend) in the colour over BACKGROUND, an opaque fixed colour.
    text_oracle.py layout FONT SIZE X1 Y1 X2 Y2 FLAGS TEXT_HEX [options]
        prints "lines N total T widest W", then one "line TOP PENX WIDTH ITEMS ADVANCE" per
        line shown and one "glyph CODE X Y WIDTH HEIGHT" per glyph drawn.
    text_oracle.py paint-list LIST PREFIX
        one picture PREFIX<i>.rgba per line i of LIST (counting from 0), each line a case
        "TX TY FONT SIZE W H X1 Y1 X2 Y2 FLAGS RRGGBBAA TEXT_HEX [options]"; (TX, TY) is
        where the case's picture goes on a sheet (sheet(), for text_display_check.py).
    text_oracle.py selftest
        checks the layout against known answers and single words against FreeType's own
        pen positions; prints the faults, exit 1 when there are any.

Options: --spacing N (1/64 pixel after every character), --shift N (baseline shift),
--line-spacing N (extra pixels between lines), --uppercase, --shadow A (the drawer's
text-shadow alpha), --clip L,T,R,B (the picture's clip rectangle, inclusive, clamped to
the picture). FONT is a file, SIZE the size in points (negative: pixels). Only the first
face of FONT is used, sized and rendered as font_oracle.py does.
"""
import os
import sys

import freetype
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import colorops_oracle  # noqa: E402
import font_oracle  # noqa: E402

BACKGROUND = (40, 80, 120, 255)
ALPHA_BLEND = 1

LEFT, CENTRE, RIGHT, JUSTIFIED = 0, 1, 2, 3
BOTTOM, MIDDLE, SINGLE_LINE = 4, 8, 16


def tdiv(a, b):
    """Integer division truncating toward zero, as C++ divides."""
    q = abs(a) // abs(b)
    return -q if (a < 0) != (b < 0) else q


class Glyph:
    def __init__(self, index=0, advance_x=0, advance_y=0, left=0, top=0, mask=None):
        self.index, self.advance_x, self.advance_y = index, advance_x, advance_y
        self.left, self.top, self.mask = left, top, mask


class Font:
    """One face at one size with the owner's spacing, shift, line spacing and case."""

    def __init__(self, path, size, width=0.0, spacing=0, shift=0, line_spacing=0, uppercase=False):
        self.face = freetype.Face(path)
        s = size
        while not font_oracle.try_size(self.face, s, width):
            s *= 0.8999999761581421
            if not s > 1.0:
                raise ValueError("no size of %s fits" % path)
        m = self.face.size
        self.ascent = int(m.ascender / 64)
        descent = -int(m.descender / 64)
        self.line_height = max(self.ascent + descent, int(m.height / 64))
        self.spacing, self.shift, self.line_spacing, self.uppercase = spacing, shift, line_spacing, uppercase
        self.glyphs = {}

    def glyph(self, ch):
        if self.uppercase and "a" <= ch <= "z":
            ch = ch.upper()
        if ch not in self.glyphs:
            index = self.face.get_char_index(ord(ch))
            if index == 0:
                self.glyphs[ch] = Glyph()
            else:
                self.face.load_glyph(index, font_oracle.LOAD_FLAGS)
                g = self.face.glyph
                b = g.bitmap
                mask = None
                if b.rows and b.width:
                    mask = np.frombuffer(bytes(font_oracle.coverage(b)), dtype=np.uint8).reshape(b.rows, b.width)
                self.glyphs[ch] = Glyph(index, g.advance.x, int(g.advance.y / 64), g.bitmap_left, g.bitmap_top, mask)
        return self.glyphs[ch]

    def advance(self, ch):
        return tdiv(self.spacing + self.glyph(ch).advance_x, 64)


def is_break(ch):
    return ord(ch) <= 32


def is_space(ch):
    return ch in (" ", "\t")


def is_skipped(ch):
    """Control characters other than tab take no room and are never drawn."""
    return ord(ch) < 32 and ch != "\t"


class Line:
    def __init__(self, start, items, advance, width, hard_end, end_of_source, spaces):
        self.start, self.items, self.advance, self.width = start, items, advance, width
        self.hard_end, self.end_of_source, self.spaces = hard_end, end_of_source, spaces


def wrapped_line(text, start, width, font):
    """One line from start within width pixels, cut after its last break character."""
    w = 0
    count = 0
    cut = None  # (items up to and including the break character, width before it)
    hard_end = end_of_source = False
    pos = start
    while True:
        if pos >= len(text):
            hard_end = end_of_source = True
            break
        ch = text[pos]
        if is_break(ch):
            cut = (count + 1, w)
            if ch == "\n":
                hard_end = True
                break
        if not is_skipped(ch):
            a = font.advance(ch)
            if w + a > width:
                break
            w += a
        count += 1
        pos += 1
    if not end_of_source and cut is not None:
        items, advance, w = cut[0] - 1, cut[0], cut[1]
    else:
        items = advance = count
    spaces = sum(1 for ch in text[start:start + items] if is_space(ch))
    return Line(start, items, advance, w, hard_end, end_of_source, spaces)


def single_line(text, font):
    """The text up to its first line feed, without a width limit; a trailing break
    character at the end of the text is not drawn but keeps its width."""
    end = text.find("\n")
    hard = end >= 0
    if not hard:
        end = len(text)
    items = end
    w = sum(font.advance(ch) for ch in text[:items] if not is_skipped(ch))
    if not hard and items > 0 and is_break(text[items - 1]):
        items -= 1
    spaces = sum(1 for ch in text[:items] if is_space(ch))
    return Line(0, items, items + (1 if hard else 0), w, True, not hard, spaces)


def lay_out(text, rect, flags, font):
    """The lines of the text in the rectangle: (lines, total height, widest, placed lines).

    Placed lines are (line, top, pen x, letter spacing, remainder) for the lines whose top
    lies inside the rectangle."""
    x1, y1, x2, y2 = rect
    width, height = x2 - x1 + 1, y2 - y1 + 1
    if flags & SINGLE_LINE:
        first = single_line(text, font)
        lines = [first] if first.advance > 0 else []
        total = font.line_height
        widest = first.width
    else:
        lines = []
        pos = 0
        while True:
            line = wrapped_line(text, pos, width, font)
            if line.advance == 0:
                break
            lines.append(line)
            pos += line.advance
        advance = font.line_height + font.line_spacing
        total = advance * len(lines)
        if lines:
            total += font.line_height - advance
        widest = max((line.width for line in lines), default=0)
    if flags & MIDDLE:
        top = y1 + max(tdiv(height - total, 2), 0)
    elif flags & BOTTOM:
        top = y1 + max(height - total, 0)
    else:
        top = y1
    placed = []
    align = flags & 3
    for i, line in enumerate(lines):
        if i > 0 and y2 < top:
            break
        spacing = remainder = 0
        if align == CENTRE:
            pen = x1 + (((width - line.width) + 1) >> 1)
        elif align == RIGHT:
            pen = x1 + width - line.width
        else:
            pen = x1
            last = i == len(lines) - 1 or line.hard_end or flags & SINGLE_LINE
            if align == JUSTIFIED and not last:
                # Spread between the line's own items, so its last glyph meets the right edge.
                extra = width - line.width
                n = line.items
                spacing = tdiv(extra, n - 1) if n >= 2 else 0
                remainder = extra - spacing * (n - 1)
        placed.append((line, top, pen, spacing, remainder))
        top += font.line_height + font.line_spacing
    return lines, total, widest, placed


def glyphs(text, rect, flags, font):
    """(code, glyph x, glyph y, mask) of every glyph with a mask, in drawing order."""
    out = []
    for line, top, pen, spacing, remainder in lay_out(text, rect, flags, font)[3]:
        spaces = line.spaces
        x, y = pen, top
        for ch in text[line.start:line.start + line.items]:
            if is_skipped(ch):
                continue
            g = font.glyph(ch)
            if g.mask is not None:
                out.append((ord(ch), x + g.left, y + font.ascent - font.shift - g.top, g.mask))
            advance = font.advance(ch)
            if is_space(ch) and spaces > 0:
                share = tdiv(remainder, spaces)
                advance += share
                spaces -= 1
                remainder -= share
            x += advance + spacing
            y += g.advance_y
    return out


def blend_mask(picture, mask, gx, gy, color, clip):
    """The mask over the picture at (gx, gy) through AlphaBlend's shape step, clipped."""
    mh, mw = mask.shape
    left, top = max(gx, clip[0]), max(gy, clip[1])
    right, bottom = min(gx + mw, clip[2] + 1), min(gy + mh, clip[3] + 1)
    if right <= left or bottom <= top:
        return
    cov = mask[top - gy:bottom - gy, left - gx:right - gx].astype(np.int64)
    d = picture[top:bottom, left:right].astype(np.int64)
    c = np.broadcast_to(np.array(color[:3], dtype=np.int64), d.shape[:2] + (3,))
    q = (cov * (color[3] + 1)) >> 8
    picture[top:bottom, left:right] = colorops_oracle.apply(ALPHA_BLEND, d, c, q)


def draw(picture, text, rect, flags, color, font, clip):
    for _, gx, gy, mask in glyphs(text, rect, flags, font):
        blend_mask(picture, mask, gx, gy, color, clip)


def paint(width, height, text, rect, flags, color, font, shadow=0, clip=None):
    """The drawer's AlignedTextOut over the background, with its shadow rule."""
    picture = np.empty((height, width, 4), dtype=np.uint8)
    picture[...] = BACKGROUND
    clip = (0, 0, width - 1, height - 1) if clip is None else (
        max(clip[0], 0), max(clip[1], 0), min(clip[2], width - 1), min(clip[3], height - 1))
    if color[3] == 0:
        return picture
    s = shadow * (color[3] + 1)
    if font.line_height >= 11 and s >> 8:
        x1, y1, x2, y2 = rect
        inverted = (255 - color[0], 255 - color[1], 255 - color[2], s >> 8)
        draw(picture, text, (x1 + 1, y1 + 1, x2 + 1, y2 + 1), flags, inverted, font, clip)
    draw(picture, text, rect, flags, color, font, clip)
    return picture


def parse_options(args):
    options = {"spacing": 0, "shift": 0, "line_spacing": 0, "uppercase": False, "shadow": 0, "clip": None}
    i = 0
    while i < len(args):
        name = args[i][2:].replace("-", "_")
        if name == "uppercase":
            options[name] = True
            i += 1
        elif name == "clip":
            options[name] = tuple(int(v) for v in args[i + 1].split(","))
            i += 2
        elif name in options:
            options[name] = int(args[i + 1])
            i += 2
        else:
            raise SystemExit("unknown option " + args[i])
    return options


def open_font(path, size, options):
    return Font(path, float(size), 0.0, options["spacing"], options["shift"], options["line_spacing"],
                options["uppercase"])


def case_picture(fields):
    """(TX, TY, picture) of one line of a case list; the text "-" is the empty text."""
    tx, ty, path, size, w, h, x1, y1, x2, y2, flags, color, text = fields[:13]
    text = "" if text == "-" else text
    options = parse_options(fields[13:])
    font = open_font(path, size, options)
    picture = paint(int(w), int(h), bytes.fromhex(text).decode("utf-8"), (int(x1), int(y1), int(x2), int(y2)),
                    int(flags), tuple(bytes.fromhex(color)), font, options["shadow"], options["clip"])
    return int(tx), int(ty), picture


def read_cases(path):
    with open(path) as f:
        return [line.split() for line in f if line.strip()]


def sheet(path, width, height):
    """Every case of the list at its place on one picture over the background."""
    out = np.empty((height, width, 4), dtype=np.uint8)
    out[...] = BACKGROUND
    for fields in read_cases(path):
        tx, ty, picture = case_picture(fields)
        h, w = picture.shape[:2]
        out[ty:ty + h, tx:tx + w] = picture[:height - ty, :width - tx]
    return out


def selftest():
    faults = []

    def expect(what, got, want):
        if got != want:
            faults.append("%s: %r, expected %r" % (what, got, want))

    roboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"
    dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    for path, size in ((roboto, 12), (dejavu, 17)):
        font = Font(path, size)
        # Single words: FreeType's own pen walk, glyph by glyph.
        for word in ("Hamburgefonstiv", "Wavy"):
            face = freetype.Face(path)
            font_oracle.try_size(face, size, 0)
            pen, want = 0, []
            for ch in word:
                face.load_glyph(face.get_char_index(ord(ch)), font_oracle.LOAD_FLAGS)
                g = face.glyph
                if g.bitmap.rows and g.bitmap.width:
                    want.append((ord(ch), 7 + pen + g.bitmap_left, 5 + font.ascent - g.bitmap_top,
                                 g.bitmap.rows, g.bitmap.width))
                pen += g.advance.x >> 6
            got = [(c, x, y) + m.shape for c, x, y, m in glyphs(word, (7, 5, 400, 60), LEFT, font)]
            expect("%s %s positions" % (os.path.basename(path), word), got, want)
            # One glyph composed pixel by pixel with the blend written out.
            picture = paint(40, 40, word[0], (3, 2, 39, 39), LEFT, (250, 10, 90, 200), font)
            mask = font.glyph(word[0]).mask
            gy = 2 + font.ascent - font.glyph(word[0]).top
            gx = 3 + font.glyph(word[0]).left
            ok = True
            for y in range(40):
                for x in range(40):
                    cov = 0
                    if 0 <= y - gy < mask.shape[0] and 0 <= x - gx < mask.shape[1]:
                        cov = int(mask[y - gy, x - gx])
                    q = (cov * 201) >> 8
                    for k, c in enumerate((250, 10, 90)):
                        d = BACKGROUND[k]
                        want_byte = d if q == 0 else c if q == 255 else ((255 - q) * d + q * c) >> 8
                        ok = ok and int(picture[y, x, k]) == want_byte
                    ok = ok and int(picture[y, x, 3]) == 255
            expect("%s %s composed" % (os.path.basename(path), word[0]), ok, True)

        a = font.advance
        aaa, aaab = a("a") * 3, a("a") * 3 + a(" ") + a("b") * 3
        # Wrapping between the two widths: two lines, the first without its space.
        lines = lay_out("aaa bbb", (0, 0, aaab - 2, 999), LEFT, font)[0]
        expect("aaa bbb lines", [(l.start, l.items, l.width) for l in lines], [(0, 3, aaa), (4, 3, a("b") * 3)])
        # A line feed in a wide rectangle: two lines; the line feed is not drawn.
        lines, total, _, _ = lay_out("ab\ncd", (0, 0, 999, 999), LEFT, font)
        expect("line feed lines", [(l.start, l.items, l.advance) for l in lines], [(0, 2, 3), (3, 2, 2)])
        expect("line feed total", total, 2 * font.line_height)
        expect("line feed glyphs", [c for c, _, _, _ in glyphs("ab\ncd", (0, 0, 999, 999), LEFT, font)],
               [97, 98, 99, 100])
        # A word wider than the rectangle is cut where it overflows.
        cut = a("W") * 2
        lines = lay_out("WWWWW", (0, 0, cut, 999), LEFT, font)[0]
        expect("cut word", [(l.start, l.items) for l in lines], [(0, 2), (2, 2), (4, 1)])
        # Nothing fits: no lines at all.
        expect("too narrow", lay_out("W", (0, 0, a("W") - 2, 999), LEFT, font)[0], [])
        # Middle and bottom never start above the rectangle.
        for flag in (MIDDLE, BOTTOM):
            placed = lay_out("a b c d", (0, 10, a("a"), 12), flag, font)[3]
            expect("tall text top %d" % flag, placed[0][1], 10)
        placed = lay_out("ab", (0, 10, 999, 109), MIDDLE, font)[3]
        expect("middle top", placed[0][1], 10 + (100 - font.line_height) // 2)
        placed = lay_out("ab", (0, 10, 999, 109), BOTTOM, font)[3]
        expect("bottom top", placed[0][1], 110 - font.line_height)
        # Lines whose top lies below the rectangle are not visited.
        placed = lay_out("a b c d", (0, 0, a("a"), font.line_height), LEFT, font)[3]
        expect("lines inside", len(placed), 2)
        # Justified: the first line reaches the full width.
        text, w = "ab cd ef", a("a") + a("b") + a(" ") + a("c") + a("d") + a(" ") + a("e") + 3
        marks = glyphs(text, (0, 0, w - 1, 999), JUSTIFIED, font)
        line = lay_out(text, (0, 0, w - 1, 999), JUSTIFIED, font)[0][0]
        extra = w - line.width
        spacing = extra // (line.items - 1)
        d_x = [x for c, x, _, _ in marks if c == ord("d")][0] - font.glyph("d").left
        want = a("a") + a("b") + a(" ") + a("c") + 4 * spacing + (extra - spacing * (line.items - 1))
        expect("justified d", d_x, want)
        # Centre and right.
        placed = lay_out("ab", (10, 0, 109, 99), CENTRE, font)[3]
        expect("centre pen", placed[0][2], 10 + ((100 - a("a") - a("b") + 1) >> 1))
        placed = lay_out("ab", (10, 0, 109, 99), RIGHT, font)[3]
        expect("right pen", placed[0][2], 110 - a("a") - a("b"))
        # Single line: the text up to its line feed, the character before it kept.
        lines = lay_out("ab cd\nef", (0, 0, 3, 99), SINGLE_LINE, font)[0]
        expect("single line", [(l.items, l.width) for l in lines], [(5, a("a") + a("b") + a(" ") + a("c") + a("d"))])
    for fault in faults:
        print(fault)
    print("%d faults" % len(faults))
    return 1 if faults else 0


def main():
    command = sys.argv[1]
    if command == "selftest":
        return selftest()
    if command == "paint-list":
        for i, fields in enumerate(read_cases(sys.argv[2])):
            with open("%s%d.rgba" % (sys.argv[3], i), "wb") as f:
                f.write(case_picture(fields)[2].tobytes())
        return 0
    if command == "paint":
        path, size, w, h, x1, y1, x2, y2, flags, color, text, out = sys.argv[2:14]
        options = parse_options(sys.argv[14:])
        font = open_font(path, size, options)
        rgba = tuple(bytes.fromhex(color))
        picture = paint(int(w), int(h), bytes.fromhex(text).decode("utf-8"), (int(x1), int(y1), int(x2), int(y2)),
                        int(flags), rgba, font, options["shadow"], options["clip"])
        with open(out, "wb") as f:
            f.write(picture.tobytes())
        return 0
    if command == "layout":
        path, size, x1, y1, x2, y2, flags, text = sys.argv[2:10]
        options = parse_options(sys.argv[10:])
        font = open_font(path, size, options)
        text = "" if text == "-" else bytes.fromhex(text).decode("utf-8")
        rect = (int(x1), int(y1), int(x2), int(y2))
        lines, total, widest, placed = lay_out(text, rect, int(flags), font)
        print("lines %d total %d widest %d" % (len(lines), total, widest))
        for line, top, pen, _, _ in placed:
            print("line %d %d %d %d %d" % (top, pen, line.width, line.items, line.advance))
        for code, x, y, mask in glyphs(text, rect, int(flags), font):
            print("glyph %d %d %d %d %d" % (code, x, y, mask.shape[1], mask.shape[0]))
        return 0
    raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    sys.exit(main())

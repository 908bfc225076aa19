#!/usr/bin/python3
# Reference glyphs and metrics from FreeType through python3-freetype, and a
# reader of plain binary XML documents, for tests/graphics/NFontTest.cpp.
#
#   glyphs PATH SIZE WIDTH XX XY TEXT   sizes the face (points when SIZE >= 0 and
#       WIDTH >= 0, else pixels), sets the 16.16 transform (XX, XY, 0, 1) when it
#       is not the identity, and prints "size S ascent descent lineheight" then one
#       line per character: code index advx advy left top rows width coverage-hex.
#   nbx PATH   prints the document as "item NAME" / "attr NAME TYPE VALUE" / "end".
import struct
import sys

import freetype

LOAD_FLAGS = 0x24  # render, forced auto-hinting


def try_size(face, size, width):
    try:
        if width < 0 or size < 0:
            face.set_pixel_sizes(max(0, int(-width)), max(0, int(-size)))
        else:
            face.set_char_size(int(width * 64), int(size * 64), 0, 0)
    except freetype.FT_Exception:
        return False
    return face.size.height > 0


def coverage(bitmap):
    rows, width, pitch = bitmap.rows, bitmap.width, bitmap.pitch
    data = bytes(bitmap.buffer)
    out = bytearray()
    for y in range(rows):
        row = (rows - 1 - y) if pitch < 0 else y
        start = row * abs(pitch)
        line = data[start:start + abs(pitch)]
        if bitmap.pixel_mode == freetype.FT_PIXEL_MODE_MONO:
            out += bytes(255 if line[x >> 3] & (0x80 >> (x & 7)) else 0 for x in range(width))
        else:
            out += line[:width]
    return out


def glyphs(path, size, width, xx, xy, text):
    face = freetype.Face(path)
    s = size
    while not try_size(face, s, width):
        s *= 0.8999999761581421
        if not s > 1.0:
            print("nosize")
            return
    m = face.size
    ascent = int(m.ascender / 64)
    descent = -int(m.descender / 64)
    height = int(m.height / 64)
    print("size %.17g %d %d %d" % (s, ascent, descent, max(ascent + descent, height)))
    if xx != 65536 or xy != 0:
        matrix = freetype.FT_Matrix(xx, xy, 0, 65536)
        freetype.FT_Set_Transform(face._FT_Face, freetype.byref(matrix), None)
    for ch in text:
        code = ord(ch)
        index = face.get_char_index(code)
        if index == 0:
            print("%d 0" % code)
            continue
        face.load_glyph(index, LOAD_FLAGS)
        g = face.glyph
        b = g.bitmap
        cov = coverage(b) if b.rows and b.width else b""
        print("%d %d %d %d %d %d %d %d %s" % (code, index, g.advance.x, int(g.advance.y / 64), g.bitmap_left,
                                              g.bitmap_top, b.rows, b.width, cov.hex() or "-"))


def nbx(path):
    data = open(path, "rb").read()
    if data[:4] != b"\0NBX":
        print("not nbx")
        return
    pos = 4

    def cstr():
        nonlocal pos
        end = data.index(b"\0", pos)
        text = data[pos:end].decode("latin-1")
        pos = end + 1
        return text

    def value():
        nonlocal pos
        code = data[pos:pos + 1]
        pos += 1
        sizes = {b"1": "<b", b"2": "<h", b"4": "<i", b"8": "<q", b"f": "<f", b"d": "<d"}
        if code in sizes:
            fmt = sizes[code]
            v = struct.unpack_from(fmt, data, pos)[0]
            pos += struct.calcsize(fmt)
            return code.decode(), v
        if code == b"s":
            return "s", cstr()
        if code in (b"u", b"b", b"z"):
            n = struct.unpack_from("<i", data, pos)[0]
            pos += 4
            raw = data[pos:pos + n]
            pos += n
            return code.decode(), raw.decode("utf-8") if code == b"u" else raw.hex()
        raise ValueError("unknown code %r at %d" % (code, pos - 1))

    while pos < len(data):
        tag = data[pos:pos + 1]
        pos += 1
        if tag == b"X":
            print("item " + cstr())
        elif tag == b"A":
            name = cstr()
            kind, v = value()
            print("attr %s %s %s" % (name, kind, v))
        elif tag == b"V":
            value()
        elif tag in (b"/", b"~"):
            print("end")
        else:
            raise ValueError("unknown tag %r at %d" % (tag, pos - 1))


if __name__ == "__main__":
    if sys.argv[1] == "glyphs":
        glyphs(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]),
               sys.argv[7])
    elif sys.argv[1] == "nbx":
        nbx(sys.argv[2])

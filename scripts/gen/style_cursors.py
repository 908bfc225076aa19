"""The base style's mouse cursors (64 x 64, drawn at twice the nominal size) and its five
standard message bitmaps (48 x 48). Cursors are dark shapes with a light rim so they
read on any background; each is placed so that its hot spot is the pixel it points at.
"""
import math

from style_shapes import ColourCanvas, both, grow, stroke, union

# NStdCursor order: name, hot spot x, hot spot y (image pixels).
CURSORS = [
    ("arrow", 1, 1),
    ("wait", 14, 22),
    ("cross", 25, 22),
    ("ibeam", 13, 19),
    ("link", 19, 1),
    ("no", 25, 18),
    ("pen", 8, 0),
    ("eraser", 14, 5),
    ("selection", 10, 0),
    ("move", 35, 33),
    ("size", 30, 18),
    ("arrowud", 30, 23),
    ("arrowlr", 36, 16),
    ("hollow", 10, 0),
]

INK = (24, 24, 28)
RIM = (255, 255, 255)
RIM_WIDTH = 2.0
SHADE = (150, 156, 166)


def cursor_canvas():
    return ColourCanvas(64, 64, ss=6)


def outlined(c, shape, rim=RIM_WIDTH, fill=INK, edge=RIM):
    c.paint(grow(shape, rim), edge)
    c.paint(shape, fill)


def arrow_shape(c, x, y, k=1.0):
    """The pointer with its tip at (x, y); k scales it."""
    pts = [(0, 0), (0, 31), (7.5, 24.5), (13, 36.5), (18, 34.2), (12.6, 22.6), (22.4, 22.6)]
    return c.polygon([(x + px * k, y + py * k) for px, py in pts])


def double_arrow(c, cx, cy, degrees, half, head=9.0, spread=8.0, width=4.0):
    t = math.radians(degrees)
    ux, uy = math.cos(t), math.sin(t)
    shaft = c.line(cx - ux * (half - head), cy - uy * (half - head), cx + ux * (half - head),
                   cy + uy * (half - head), width)
    return union(shaft, c.arrowhead(cx + ux * half, cy + uy * half, degrees, head, spread),
                 c.arrowhead(cx - ux * half, cy - uy * half, degrees + 180, head, spread))


def cursor_arrow(c, hx, hy):
    outlined(c, arrow_shape(c, hx + 1.0, hy + 1.0))


def cursor_hollow(c, hx, hy):
    outlined(c, arrow_shape(c, hx + 0.5, hy + 1.0), rim=2.2, fill=RIM, edge=INK)


def cursor_selection(c, hx, hy):
    outlined(c, arrow_shape(c, hx + 0.5, hy + 1.0, 0.85))
    frame = stroke(c.box(hx + 14, hy + 30, hx + 40, hy + 50), 2.0)
    dashes = union(*[c.box(hx + 12 + i * 6, hy + 28, hx + 15 + i * 6, hy + 52) for i in range(5)],
                   *[c.box(hx + 12, hy + 28 + i * 6, hx + 42, hy + 31 + i * 6) for i in range(4)])
    outlined(c, both(frame, dashes), rim=1.5)


def cursor_wait(c, hx, hy):
    # an hourglass centred on the hot spot
    frame = union(c.box(hx - 11, hy - 19, hx + 11, hy - 15.5, 1.5), c.box(hx - 11, hy + 15.5, hx + 11, hy + 19, 1.5))
    glass = c.polygon([(hx - 8.5, hy - 15.5), (hx + 8.5, hy - 15.5), (hx + 1.6, hy), (hx + 8.5, hy + 15.5),
                       (hx - 8.5, hy + 15.5), (hx - 1.6, hy)])
    outlined(c, union(frame, grow(glass, 1.2)))
    c.paint(c.polygon([(hx - 6.5, hy - 14), (hx + 6.5, hy - 14), (hx + 1, hy - 2), (hx - 1, hy - 2)]), RIM)
    c.paint(c.polygon([(hx - 6.5, hy + 14), (hx + 6.5, hy + 14), (hx, hy + 6)]), SHADE)
    c.paint(c.line(hx, hy - 3, hx, hy + 9, 1.2), SHADE)


def cursor_cross(c, hx, hy):
    x, y = hx + 0.5, hy + 0.5
    arms = union(c.box(x - 17, y - 1.5, x - 4, y + 1.5), c.box(x + 4, y - 1.5, x + 17, y + 1.5),
                 c.box(x - 1.5, y - 17, x + 1.5, y - 4), c.box(x - 1.5, y + 4, x + 1.5, y + 17),
                 c.circle(x, y, 1.6))
    outlined(c, arms)


def cursor_ibeam(c, hx, hy):
    x, y = hx + 0.5, hy + 0.5
    beam = union(c.box(x - 1.3, y - 15, x + 1.3, y + 15), c.box(x - 6, y - 17, x - 0.5, y - 14.5, 1.0),
                 c.box(x + 0.5, y - 17, x + 6, y - 14.5, 1.0), c.box(x - 6, y + 14.5, x - 0.5, y + 17, 1.0),
                 c.box(x + 0.5, y + 14.5, x + 6, y + 17, 1.0), c.box(x - 4, y - 1.2, x + 4, y + 1.2))
    outlined(c, beam)


def cursor_link(c, hx, hy):
    # a pointing hand whose index finger ends at the hot spot
    x, y = hx + 0.5, hy + 1.0
    finger = c.box(x - 3.6, y, x + 3.6, y + 26, 3.6)
    fingers = union(c.box(x + 3.2, y + 13, x + 10.2, y + 30, 3.5), c.box(x + 9.8, y + 15, x + 16.6, y + 31, 3.4),
                    c.box(x + 16.2, y + 17.5, x + 22.6, y + 33, 3.2))
    palm = c.box(x - 3.6, y + 21, x + 22.6, y + 43, 6.0)
    thumb = c.line(x - 3.2, y + 30, x - 10.5, y + 20.5, 6.8)
    hand = union(finger, fingers, palm, thumb)
    outlined(c, hand)
    for sx, sy in ((x + 3.4, y + 22), (x + 10, y + 23.5), (x + 16.4, y + 25.5)):
        c.paint(c.line(sx, sy, sx, sy + 5, 1.0), SHADE)
    c.paint(c.box(x - 1.6, y + 41, x + 20.6, y + 47, 2.0), INK)


def cursor_no(c, hx, hy):
    x, y = hx + 0.5, hy + 0.5
    ring = c.circle(x, y, 14)
    sign = union(stroke(c.circle(x, y, 11.5), 5.0), c.line(x - 8.1, y + 8.1, x + 8.1, y - 8.1, 5.0))
    outlined(c, grow(ring, -0.0), fill=RIM, edge=INK, rim=0.0)
    c.paint(both(sign, grow(ring, -0.5)), (200, 30, 30))


def cursor_pen(c, hx, hy):
    # a pen lying from the lower right up to its nib at the hot spot
    x, y = hx + 0.5, hy + 0.5
    t = math.radians(62.0)
    ux, uy = math.cos(t), math.sin(t)
    px, py = -uy, ux
    def at(along, side):
        return (x + ux * along + px * side, y + uy * along + py * side)
    nib = c.polygon([at(0.5, 0), at(9, -4.2), at(9, 4.2)])
    body = c.polygon([at(9, -4.2), at(38, -4.2), at(42, -2.5), at(42, 2.5), at(38, 4.2), at(9, 4.2)])
    outlined(c, union(nib, body), rim=1.8)
    c.paint(c.polygon([at(1.5, 0), at(5, -1.8), at(5, 1.8)]), INK)
    c.paint(c.polygon([at(5, -1.8), at(9, -3.6), at(9, 3.6), at(5, 1.8)]), SHADE)
    c.paint(c.polygon([at(31, -4.2), at(33, -4.2), at(33, 4.2), at(31, 4.2)]), SHADE)


def cursor_eraser(c, hx, hy):
    # an eraser tilted to the lower right; its rubbing end is at the hot spot
    x, y = hx + 0.5, hy + 0.5
    t = math.radians(50.0)
    ux, uy = math.cos(t), math.sin(t)
    px, py = -uy, ux
    def at(along, side):
        return (x + ux * along + px * side, y + uy * along + py * side)
    rubber = c.polygon([at(0, -7), at(12, -7), at(12, 7), at(0, 7)])
    sleeve = c.polygon([at(12, -7), at(34, -7), at(34, 7), at(12, 7)])
    outlined(c, union(grow(rubber, -1.0), grow(sleeve, -1.0)), rim=1.0 + RIM_WIDTH, fill=INK)
    c.paint(grow(rubber, -2.0), (232, 128, 148))
    c.paint(grow(sleeve, -2.4), (90, 120, 200))


def cursor_move(c, hx, hy):
    x, y = hx + 0.5, hy + 0.5
    outlined(c, union(double_arrow(c, x, y, 0, 22), double_arrow(c, x, y, 90, 22)))


def cursor_size(c, hx, hy):
    outlined(c, double_arrow(c, hx + 0.5, hy + 0.5, 45, 17))


def cursor_arrowud(c, hx, hy):
    outlined(c, double_arrow(c, hx + 0.5, hy + 0.5, 90, 20))


def cursor_arrowlr(c, hx, hy):
    outlined(c, double_arrow(c, hx + 0.5, hy + 0.5, 0, 20))


def draw_cursor(name):
    """The cursor's R, G, B, A pixels as a 64 x 64 x 4 uint8 array."""
    c = cursor_canvas()
    for cname, hx, hy in CURSORS:
        if cname == name:
            globals()["cursor_" + name](c, hx, hy)
            return c.rgba()
    raise KeyError(name)


# ---- standard bitmaps ----

STD_BITMAPS = ["yes", "no", "notice", "question", "exclamation"]


def badge(c, colour, rim):
    c.paint(c.circle(24, 24, 21.5), rim)
    c.paint(c.circle(24, 24, 19.8), colour)
    c.paint(both(c.circle(24, 24, 19.8), c.circle(24, 10, 22)), (255, 255, 255), 0.14)


def draw_bitmap(name):
    """The bitmap's R, G, B, A pixels as a 48 x 48 x 4 uint8 array."""
    c = ColourCanvas(48, 48, ss=8)
    white = (255, 255, 255)
    if name == "yes":
        badge(c, (52, 168, 83), (30, 120, 56))
        c.paint(c.path([(14, 24.5), (21, 31.5), (34, 17)], 5.0), white)
    elif name == "no":
        badge(c, (214, 54, 46), (150, 30, 26))
        c.paint(union(c.line(16, 16, 32, 32, 5.0), c.line(32, 16, 16, 32, 5.0)), white)
    elif name == "notice":
        badge(c, (46, 120, 214), (26, 80, 156))
        c.paint(union(c.circle(24, 14.5, 3.0), c.box(21.3, 20, 26.7, 35, 1.2)), white)
    elif name == "question":
        badge(c, (46, 120, 214), (26, 80, 156))
        hook = union(c.arc(24, 18.5, 6.5, 180, 90, 5.0), c.line(24, 24.5, 24, 28, 5.0))
        c.paint(union(hook, c.circle(24, 35, 3.0)), white)
    elif name == "exclamation":
        tri = c.polygon([(24, 4), (45, 42), (3, 42)])
        c.paint(grow(tri, 1.5), (178, 118, 0))
        c.paint(tri, (250, 186, 28))
        c.paint(union(c.line(24, 16, 24, 29, 5.0), c.circle(24, 36, 2.8)), (40, 32, 16))
    else:
        raise KeyError(name)
    return c.rgba()


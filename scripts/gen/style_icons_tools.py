"""The first half of the standard icons: arrows, editing, windows, files and tools, with
the drawing helpers both halves share. Each icon_<name> draws on a MaskCanvas."""
from style_shapes import both, cut, grow, stroke, union

# Most strokes are one pixel wide in the 13-pixel set and two in the 26-pixel set, on
# half-pixel centres at 13 so they stay sharp; c.small switches details, stroke weights
# and positions that differ between the sets.


def arrow_bold(c):
    top, bottom = (5, 8) if c.small else (5.5, 7.5)
    c.add(c.box(1.5, top, 8, bottom), c.polygon([(12, 6.5), (6.5, 1.5), (6.5, 11.5)]))


def arrow_thin(c):
    w = c.px * (1.0 if c.small else 1.6)
    c.add(c.line(1.5, 6.5, 11, 6.5, w), c.path([(7, 2.5), (11, 6.5), (7, 10.5)], w))


def triangle(c):
    c.add(c.polygon([(3.5, 1.5), (10.5, 6.5), (3.5, 11.5)]))


def oriented(turn, draw):
    def icon(c):
        c.orient(turn)
        draw(c)
    return icon


for _turn in ("left", "right", "up", "down"):
    globals()["icon_" + _turn] = oriented(_turn, arrow_bold)
    globals()["icon_%sthin" % _turn] = oriented(_turn, arrow_thin)
    globals()["icon_%striangle" % _turn] = oriented(_turn, triangle)


def W(c, k=1.0):
    """The regular stroke: one pixel at 13, two at 26, centred on the half-pixel grid of
    the 13-pixel set so both stay sharp."""
    return k


def icon_add(c):
    t = 1.5 if c.small else 1.0
    c.add(c.box(6.5 - t, 1.5, 6.5 + t, 11.5), c.box(1.5, 6.5 - t, 11.5, 6.5 + t))


def icon_minus(c):
    t = 1.5 if c.small else 1.0
    c.add(c.box(1.5, 6.5 - t, 11.5, 6.5 + t))


def icon_mul(c):
    w = 1.6 if c.small else 2.0
    c.add(c.line(3.5, 3.5, 9.5, 9.5, w), c.line(9.5, 3.5, 3.5, 9.5, w))


def icon_div(c):
    t = 0.5 if c.small else 1.0
    r = 1.5 if c.small else 1.3
    c.add(c.box(1.5, 6.5 - t, 11.5, 6.5 + t), c.circle(6.5, 2.5, r), c.circle(6.5, 10.5, r))


def icon_close(c):
    w = 1.5 if c.small else 1.4
    c.add(c.line(2.5, 2.5, 10.5, 10.5, w), c.line(10.5, 2.5, 2.5, 10.5, w))


def icon_delete(c):
    # a waste bin: lid with handle, tapering body with ribs
    w = W(c)
    c.add(c.box(1, 2, 12, 3.5 if c.small else 3.2), stroke(c.box(4.5, 0.5, 8.5, 2.5), w))
    c.add(c.polygon([(2.6, 4.5), (10.4, 4.5), (9.8, 12.5), (3.2, 12.5)]))
    if c.small:
        c.remove(c.box(5, 6, 6, 11), c.box(7, 6, 8, 11))
    else:
        c.remove(*[c.box(x - 0.35, 6, x + 0.35, 11) for x in (4.75, 6.5, 8.25)])


def icon_duplicate(c):
    w = W(c)
    back = stroke(c.box(0.5, 0.5, 8.5, 8.5, 0.6), w)
    front = c.box(4.5, 4.5, 12.5, 12.5, 0.6)
    c.add(cut(back, grow(front, w)))
    c.add(stroke(front, w))
    t = 0.5 if c.small else 0.5
    c.add(c.box(8.5 - t, 6.5, 8.5 + t, 10.5), c.box(6.5, 8.5 - t, 10.5, 8.5 + t))


def page(c, x0=2.5, y0=0.5, x1=10.5, y1=12.5, fold=3.0):
    """A sheet with a folded corner, drawn as an outline."""
    w = W(c)
    outline = c.path([(x1 - fold, y0), (x0, y0), (x0, y1), (x1, y1), (x1, y0 + fold), (x1 - fold, y0),
                      (x1 - fold, y0 + fold), (x1, y0 + fold)], w)
    c.add(outline)


def icon_report(c):
    page(c)
    rows = [4.5, 6.5, 8.5, 10.5] if not c.small else [5.5, 7.5, 9.5]
    for y in rows:
        c.add(c.line(4.5, y, 8.5, y, W(c)))


def icon_list(c):
    rows = [2.5, 6.5, 10.5] if c.small else [2.5, 5.2, 7.8, 10.5]
    r = 1.0 if c.small else 0.9
    for y in rows:
        c.add(c.circle(2.2, y, r), c.line(5, y, 11.5, y, W(c)))


def icon_eye(c):
    outer = both(c.circle(6.5, 12.0, 9.0), c.circle(6.5, 1.0, 9.0))
    c.add(stroke(outer, W(c)), c.circle(6.5, 6.5, 2.2 if c.small else 2.0))
    if not c.small:
        c.remove(c.circle(7.3, 5.7, 0.6))


def rotate_icon(c, clockwise):
    # an arrow going round a square, anticlockwise unless mirrored
    if clockwise:
        c.orient("left")
    w = W(c)
    c.add(c.arc(6.5, 6.5, 5.0, 270, 190, w), c.arrowhead(3.2, 1.5, 180, 3.6, 2.6))
    c.add(c.box(5, 5, 8, 8) if c.small else c.box(4.5, 4.5, 8.5, 8.5))


def icon_rotate_left(c):
    rotate_icon(c, False)


def icon_rotate_right(c):
    rotate_icon(c, True)


def icon_reorder(c):
    w = W(c)
    c.add(c.line(4.5, 3, 4.5, 12, w), c.arrowhead(4.5, 0.8, 270, 3.6, 2.5))
    c.add(c.line(8.5, 1, 8.5, 10, w), c.arrowhead(8.5, 12.2, 90, 3.6, 2.5))


def sort_icon(c, ascending):
    w = W(c)
    lengths = [2, 4, 6] if c.small else [2, 3.5, 5, 6.5]
    rows = [2.5, 6.5, 10.5] if c.small else [2.5, 5.5, 8.5, 11.5]
    if not ascending:
        lengths = lengths[::-1]
    for y, length in zip(rows, lengths):
        c.add(c.line(5.5, y, 5.5 + length, y, w))
    c.add(c.line(2.5, 1.5, 2.5, 9, w), c.arrowhead(2.5, 12, 90, 3.5, 2.0))


def icon_sort(c):
    sort_icon(c, True)


def icon_sortdown(c):
    sort_icon(c, False)


def window_frame(c, x0, y0, x1, y1, w):
    return union(stroke(c.box(x0, y0, x1, y1), w), c.box(x0 - w / 2, y0 - w / 2, x1 + w / 2, y0 + 1.5 * w + 0.5))


def icon_maximize(c):
    c.add(window_frame(c, 1.5, 1.5, 11.5, 11.5, W(c)))


def icon_unmaximize(c):
    w = W(c)
    front = window_frame(c, 1.5, 4.5, 8.5, 11.5, w)
    back = window_frame(c, 4.5, 1.5, 11.5, 8.5, w)
    c.add(cut(back, c.box(1, 4, 9, 12)), front)


def icon_minimize(c):
    c.add(c.box(2, 9, 11, 11 if c.small else 10.6))


def question_mark(c, cx, cy, k, w):
    hook = union(c.arc(cx, cy - 2.2 * k, 2.4 * k, 180, 80, w),
                 c.line(cx + 0.45 * k, cy - 0.15 * k, cx, cy + 0.6 * k, w),
                 c.line(cx, cy + 0.6 * k, cx, cy + 1.6 * k, w))
    return union(hook, c.circle(cx, cy + 3.8 * k, w * 0.75))


def icon_help(c):
    w = 1.6 if c.small else 1.4
    c.add(c.arc(6.5, 4.3, 2.8, 170, 60, w), c.line(7.9, 6.7, 6.5, 7.8, w), c.line(6.5, 7.8, 6.5, 8.6, w))
    c.add(c.circle(6.5, 11.3, w * 0.7))


def collapse_icon(c):
    w = W(c)
    c.add(c.box(1.5, 6.5 - w / 2, 11.5, 6.5 + w / 2))
    c.add(c.path([(4, 1), (6.5, 3.8), (9, 1)], w), c.path([(4, 12), (6.5, 9.2), (9, 12)], w))


def icon_collapse(c):
    collapse_icon(c)


def icon_collapseh(c):
    c.orient("down")
    collapse_icon(c)


def icon_fullscreen(c):
    w = W(c)
    arm = 4 if c.small else 3.5
    for sx in (0, 1):
        for sy in (0, 1):
            x, y = (1.5, 11.5)[sx], (1.5, 11.5)[sy]
            dx, dy = (1, -1)[sx], (1, -1)[sy]
            c.add(c.path([(x + dx * arm, y), (x, y), (x, y + dy * arm)], w))


def icon_showpopup(c):
    c.add(stroke(c.box(1.5, 2.5, 11.5, 10.5, 1.5), W(c)))
    c.add(c.polygon([(4, 5.5), (9, 5.5), (6.5, 8.3)]))


def folder_outline(c):
    w = W(c)
    c.add(c.path([(1.5, 11.5), (1.5, 2.5), (5, 2.5), (6.5, 4), (11.5, 4), (11.5, 11.5)], w, closed=True))
    c.add(c.line(1.5, 5.5, 11.5, 5.5, w))


def icon_directory(c):
    folder_outline(c)


def icon_directoryup(c):
    folder_outline(c)
    c.add(c.arrowhead(6.5, 6.5, 270, 2.6, 2.4), c.line(6.5, 8.5, 6.5, 10, W(c)))


def icon_load(c):
    # an open folder
    w = W(c)
    c.add(c.path([(1.5, 11), (1.5, 2.5), (5, 2.5), (6, 3.8), (10, 3.8), (10, 5.5)], w))
    c.add(c.polygon([(1.5, 11.5), (3.8, 5.8), (12.5, 5.8), (10.2, 11.5)]))


def floppy(c):
    c.add(c.polygon([(1, 1), (10, 1), (12, 3), (12, 12), (1, 12)]))
    c.remove(c.box(3, 1, 9, 5), c.box(3, 7, 10, 11))
    c.add(c.box(7, 2, 8, 4) if c.small else c.box(6.5, 1.5, 8, 4))


def icon_save(c):
    floppy(c)


def icon_saveas(c):
    floppy(c)
    c.remove(c.line(12.6, 5.6, 6.6, 11.6, 3.6 if c.small else 3.2))
    c.add(c.line(12.2, 6.4, 7.6, 11.0, 1.4), c.polygon([(6.6, 10.2), (7.8, 11.4), (5.8, 12.2)]))


def tray(c):
    w = W(c)
    c.add(c.path([(1.5, 8), (1.5, 11.5), (11.5, 11.5), (11.5, 8)], w))


def icon_download(c):
    tray(c)
    c.add(c.line(6.5, 1, 6.5, 6, W(c, 1.4)), c.arrowhead(6.5, 9.5, 90, 4, 3.2))


def icon_upload(c):
    tray(c)
    c.add(c.line(6.5, 4.5, 6.5, 9.5, W(c, 1.4)), c.arrowhead(6.5, 0.8, 270, 4, 3.2))


def icon_export(c):
    w = W(c)
    c.add(c.path([(7.5, 3.5), (7.5, 1.5), (1.5, 1.5), (1.5, 11.5), (7.5, 11.5), (7.5, 9.5)], w))
    c.add(c.line(4.5, 6.5, 9, 6.5, w), c.arrowhead(12.5, 6.5, 0, 3.8, 3.0))


def icon_import(c):
    w = W(c)
    c.add(c.path([(5.5, 3.5), (5.5, 1.5), (11.5, 1.5), (11.5, 11.5), (5.5, 11.5), (5.5, 9.5)], w))
    c.add(c.line(0.5, 6.5, 5, 6.5, w), c.arrowhead(9, 6.5, 0, 3.8, 3.0))


def icon_drive(c):
    c.add(c.box(0, 3, 13, 10, 1.2))
    c.remove(c.circle(10, 6.5, 0.9 if c.small else 0.8))
    c.remove(c.box(2.5, 6.5 - W(c) / 2, 7, 6.5 + W(c) / 2))


def checkmark(c, w, k=1.0, dx=0.0, dy=0.0):
    return c.path([(1.8 * k + dx, 6.8 * k + dy), (5 * k + dx, 10 * k + dy), (11.2 * k + dx, 3 * k + dy)], w)


def icon_ok(c):
    c.add(checkmark(c, 1.8 if c.small else 1.6))


def icon_cancel(c):
    w = W(c)
    c.add(stroke(c.circle(6.5, 6.5, 5.5), w))
    c.add(c.line(4.3, 4.3, 8.7, 8.7, w * 1.2), c.line(8.7, 4.3, 4.3, 8.7, w * 1.2))


def icon_enable(c):
    w = W(c, 1.3)
    c.add(c.arc(6.5, 7, 5, 300, 240, w), c.line(6.5, 0.8, 6.5, 6.5, w))


def pencil_shape(c, x0, y0, x1, y1, width):
    import math
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    px, py = -uy * width / 2, ux * width / 2
    tip = 2.6
    bx, by = x0 + ux * tip, y0 + uy * tip
    body = c.polygon([(bx + px, by + py), (x1 + px, y1 + py), (x1 - px, y1 - py), (bx - px, by - py)])
    nib = c.polygon([(x0, y0), (bx + px, by + py), (bx - px, by - py)])
    return body, nib, (ux, uy)


def icon_pencil(c):
    body, nib, (ux, uy) = pencil_shape(c, 1, 12, 11.5, 1.5, 3.0)
    c.add(body, nib)
    gap = 0.5 if c.small else 0.35
    c.remove(c.line(1 + ux * 2.6 - uy * 2, 12 + uy * 2.6 + ux * 2, 1 + ux * 2.6 + uy * 2, 12 + uy * 2.6 - ux * 2, gap))
    c.remove(c.line(11.5 - ux * 2.5 - uy * 2, 1.5 - uy * 2.5 + ux * 2, 11.5 - ux * 2.5 + uy * 2,
                    1.5 - uy * 2.5 - ux * 2, gap))


def icon_selector(c):
    # a dashed selection frame
    w = W(c)
    frame = stroke(c.box(1.5, 1.5, 11.5, 11.5), w)
    n = 3 if c.small else 4
    step = 10.0 / n
    dashes = union(*[c.box(1.5 + i * step + step * 0.25, 0, 1.5 + i * step + step * 0.75, 13) for i in range(n)],
                   *[c.box(0, 1.5 + i * step + step * 0.25, 13, 1.5 + i * step + step * 0.75) for i in range(n)])
    corners = union(*[c.box(x - 1, y - 1, x + 1, y + 1) for x in (1.5, 11.5) for y in (1.5, 11.5)])
    c.add(both(frame, union(cut(c.empty() * -1, dashes), corners)))


def icon_eraser(c):
    import math
    t = math.radians(-45)
    def at(a, s):
        return (6.5 + a * math.cos(t) - s * math.sin(t), 7 + a * math.sin(t) + s * math.cos(t))
    block = c.polygon([at(-5.5, -2.6), at(5.5, -2.6), at(5.5, 2.6), at(-5.5, 2.6)])
    c.add(block)
    c.remove(grow(c.polygon([at(-5.5, -2.6), at(-0.5, -2.6), at(-0.5, 2.6), at(-5.5, 2.6)]), -W(c)))
    c.add(c.line(6, 12.2, 12, 12.2, W(c)))


def icon_hand(c):
    fingers = [(3.6, 4.5), (5.6, 2.2), (7.6, 2.2), (9.6, 3.6)] if c.small else [(3.6, 4.4), (5.6, 1.6),
                                                                                 (7.6, 1.6), (9.5, 3.2)]
    fw = 1.7 if c.small else 1.7
    shapes = [c.line(x, y + fw / 2, x, 8, fw) for x, y in fingers]
    palm = c.box(2.75, 6.5, 10.45, 12.3, 2.2)
    thumb = c.line(10.4, 9.2, 12.2, 6.4, 1.7)
    c.add(union(palm, thumb, *shapes))
    if not c.small:
        for x, _ in fingers[:-1]:
            c.remove(c.line(x + 1.0, 4.5, x + 1.0, 7.0, 0.35))


def icon_aim(c):
    w = W(c)
    c.add(stroke(c.circle(6.5, 6.5, 4.5), w))
    c.add(c.line(6.5, 0.5, 6.5, 4, w), c.line(6.5, 9, 6.5, 12.5, w), c.line(0.5, 6.5, 4, 6.5, w),
          c.line(9, 6.5, 12.5, 6.5, w))
    c.add(c.circle(6.5, 6.5, 0.8))


def icon_arrow(c):
    c.add(c.polygon([(3, 0.8), (3, 11), (5.4, 8.8), (7.1, 12.5), (8.8, 11.7), (7.1, 8.2), (10.3, 8.2)]))


def icon_undo(c):
    w = W(c, 1.2)
    c.add(c.arc(7, 7.5, 4.0, 200, 90, w), c.line(7, 11.5, 5, 11.5, w))
    c.add(c.polygon([(0.6, 7.0), (5.6, 6.0), (2.3, 2.2)]))


def icon_redo(c):
    c.orient("left")
    icon_undo(c)


def snap_icon(c):
    w = W(c)
    c.add(c.box(0.5, 6.5 - w / 2, 12.5, 6.5 + w / 2))
    c.add(c.polygon([(3.5, 1), (9.5, 1), (6.5, 4.5)]), c.polygon([(3.5, 12), (9.5, 12), (6.5, 8.5)]))


def icon_snaphorizontal(c):
    snap_icon(c)


def icon_snapvertical(c):
    c.orient("down")
    snap_icon(c)


def icon_grid(c):
    w = W(c)
    c.add(stroke(c.box(0.5, 0.5, 12.5, 12.5), w))
    for v in ([4.5, 8.5] if c.small else [3.5, 6.5, 9.5]):
        c.add(c.line(v, 0.5, v, 12.5, w), c.line(0.5, v, 12.5, v, w))


def icon_fadeout(c):
    c.add(c.polygon([(1, 1.5), (12, 11.5), (1, 11.5)]))
    if not c.small:
        c.remove(c.polygon([(2, 4), (8.6, 10.5), (2, 10.5)]))


def icon_fadein(c):
    c.orient("left")
    icon_fadeout(c)


def padlock(c, open_):
    w = W(c, 1.3)
    if open_:
        c.add(c.arc(9, 4.5, 2.6, 180, 0, w), c.line(11.6, 4.5, 11.6, 6, w))
        body_x = 0.5
    else:
        c.add(c.arc(6.5, 4.7, 2.8, 180, 0, w), c.line(3.7, 4.7, 3.7, 6.5, w), c.line(9.3, 4.7, 9.3, 6.5, w))
        body_x = 2
    c.add(c.box(body_x, 6, body_x + 9, 12.5, 1.0))
    kx = body_x + 4.5
    c.remove(c.circle(kx, 8.6, 1.1), c.box(kx - 0.45, 8.6, kx + 0.45, 10.8))


def icon_lock(c):
    padlock(c, False)


def icon_unlock(c):
    padlock(c, True)


def icon_clipboardcopy(c):
    w = W(c)
    back = c.box(0.5, 0.5, 7.5, 9.5, 0.5)
    front = c.box(4.5, 3.5, 11.5, 12.5, 0.5)
    c.add(cut(stroke(back, w), grow(front, w)), stroke(front, w))
    for y in ([6.5, 8.5, 10.5] if c.small else [6.5, 8.5, 10.5]):
        c.add(c.line(6.5, y, 9.5, y, w))


def icon_clipboardpaste(c):
    w = W(c)
    c.add(cut(stroke(c.box(0.5, 1.5, 10.5, 12.5, 0.5), w), c.box(5, 6, 13, 13)))
    c.add(c.box(3, 0, 8, 3, 0.5))
    c.add(stroke(c.box(5.5, 6.5, 12.5, 12.5, 0.5), w))

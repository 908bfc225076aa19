"""The second half of the standard icons: transport, routing, media, social, meters and
the rest. Each icon_<name> draws on a MaskCanvas."""
from style_shapes import both, cut, grow, stroke, union
from style_icons_tools import W

def icon_play(c):
    c.add(c.polygon([(3, 1.5), (11.5, 6.5), (3, 11.5)]))


def speaker(c):
    c.add(c.polygon([(0.8, 4.5), (3.2, 4.5), (6.5, 1.5), (6.5, 11.5), (3.2, 8.5), (0.8, 8.5)]))


def icon_mute(c):
    speaker(c)
    w = W(c)
    c.add(c.line(8.3, 4.5, 12, 8.5, w), c.line(12, 4.5, 8.3, 8.5, w))


def icon_sound(c):
    speaker(c)
    w = W(c)
    c.add(c.arc(6.5, 6.5, 2.8, 300, 60, w), c.arc(6.5, 6.5, 5.2, 305, 55, w))


def icon_pause(c):
    c.add(c.box(2, 1.5, 5, 11.5), c.box(8, 1.5, 11, 11.5))


def icon_record(c):
    c.add(c.circle(6.5, 6.5, 5.0))


def icon_stop(c):
    c.add(c.box(2, 2, 11, 11, 0.5))


def icon_start(c):
    c.add(c.box(2, 2, 3.8, 11), c.polygon([(11, 2), (11, 11), (3.8, 6.5)]))


def icon_rewindleft(c):
    c.add(c.polygon([(6.5, 2), (6.5, 11), (0.5, 6.5)]), c.polygon([(12.5, 2), (12.5, 11), (6.5, 6.5)]))


def icon_rewindright(c):
    c.orient("left")
    icon_rewindleft(c)


def icon_prevsong(c):
    c.add(c.box(1, 2, 2.6, 11), c.polygon([(7, 2.5), (7, 10.5), (2.6, 6.5)]),
          c.polygon([(11.5, 2.5), (11.5, 10.5), (7, 6.5)]))


def icon_nextsong(c):
    c.orient("left")
    icon_prevsong(c)


def icon_repeat(c):
    w = W(c)
    c.add(c.path([(1.5, 7), (1.5, 3.5), (9.5, 3.5)], w), c.arrowhead(12.3, 3.5, 0, 3.2, 2.3))
    c.add(c.path([(11.5, 6), (11.5, 9.5), (3.5, 9.5)], w), c.arrowhead(0.7, 9.5, 180, 3.2, 2.3))


def jack(c, x):
    w = W(c)
    c.add(stroke(c.circle(x, 6.5, 3.2), w), c.circle(x, 6.5, 1.1))


def icon_input(c):
    jack(c, 8.8)
    c.add(c.line(0.5, 6.5, 2.5, 6.5, W(c, 1.3)), c.arrowhead(5.2, 6.5, 0, 2.8, 2.2))


def icon_output(c):
    jack(c, 4.2)
    c.add(c.line(7.6, 6.5, 10, 6.5, W(c, 1.3)), c.arrowhead(12.7, 6.5, 0, 2.8, 2.2))


def icon_sidechain(c):
    w = W(c)
    c.add(c.line(0.5, 3.5, 9, 3.5, w), c.arrowhead(12.5, 3.5, 0, 3.2, 2.4))
    c.add(c.path([(0.5, 10.5), (4.5, 10.5)], w), c.arc(4.5, 7, 3.5, 0, 90, w))


def icon_invertphase(c):
    w = W(c)
    c.add(stroke(c.circle(6.5, 6.5, 4.0), w), c.line(2, 11, 11, 2, w))


def icon_panic(c):
    tri = c.polygon([(6.5, 0.8), (12.6, 12), (0.4, 12)])
    c.add(grow(tri, -0.1))
    c.remove(c.line(6.5, 4.6, 6.5, 8, 1.2 if c.small else 1.0), c.circle(6.5, 10, 0.7 if c.small else 0.6))


def magnifier(c):
    w = W(c, 1.2)
    c.add(stroke(c.circle(5.3, 5.3, 4.0), w), c.line(8.3, 8.3, 11.8, 11.8, 2.0 if c.small else 1.7))


def icon_search(c):
    magnifier(c)


def icon_zoomin(c):
    magnifier(c)
    w = W(c)
    c.add(c.line(3.5, 5.3, 7.1, 5.3, w), c.line(5.3, 3.5, 5.3, 7.1, w))


def icon_zoomout(c):
    magnifier(c)
    c.add(c.line(3.5, 5.3, 7.1, 5.3, W(c)))


def icon_zoomdefault(c):
    magnifier(c)
    w = W(c) * 0.9
    c.add(c.line(3.6, 4.3, 7.0, 4.3, w), c.line(3.6, 6.3, 7.0, 6.3, w))


def small_block(c, x0, y0, x1, y1):
    c.add(stroke(c.box(x0, y0, x1, y1), W(c)))


def icon_serial(c):
    small_block(c, 0.5, 4.5, 5, 8.5)
    small_block(c, 8, 4.5, 12.5, 8.5)
    c.add(c.line(5, 6.5, 8, 6.5, W(c)))


def icon_parallel(c):
    w = W(c)
    small_block(c, 4.5, 0.5, 8.5, 4.5)
    small_block(c, 4.5, 8.5, 8.5, 12.5)
    c.add(c.path([(4.5, 2.5), (2, 2.5), (2, 10.5), (4.5, 10.5)], w), c.path([(8.5, 2.5), (11, 2.5), (11, 10.5),
                                                                              (8.5, 10.5)], w))
    c.add(c.line(0, 6.5, 2, 6.5, w), c.line(11, 6.5, 13, 6.5, w))


def icon_swap(c):
    w = W(c)
    c.add(c.line(1, 3.5, 9, 3.5, w), c.arrowhead(12.3, 3.5, 0, 3.4, 2.4))
    c.add(c.line(4, 9.5, 12, 9.5, w), c.arrowhead(0.7, 9.5, 180, 3.4, 2.4))


def icon_feedback(c):
    w = W(c)
    c.add(c.line(0.5, 3.5, 9, 3.5, w), c.arrowhead(12.5, 3.5, 0, 3.3, 2.4))
    c.add(c.path([(6.5, 3.5), (6.5, 10.5), (2.5, 10.5), (2.5, 6.8)], w), c.arrowhead(2.5, 4.6, 270, 2.6, 1.9))


def icon_bullet1(c):
    c.add(c.circle(6.5, 6.5, 2.5))


def icon_bullet2(c):
    c.add(stroke(c.circle(6.5, 6.5, 2.5), W(c)))


def icon_bullet3(c):
    c.add(c.box(4, 4, 9, 9))


def checkbox_frame(c):
    c.add(stroke(c.box(1.5, 1.5, 11.5, 11.5, 1.0), W(c)))


def icon_checkboxoff(c):
    checkbox_frame(c)


def icon_checkboxon(c):
    checkbox_frame(c)
    c.add(c.path([(3.8, 6.6), (5.7, 8.6), (9.3, 4.3)], 1.5 if c.small else 1.3))


def icon_checkboxgrayed(c):
    checkbox_frame(c)
    c.add(c.box(4, 4, 9, 9))


def icon_www(c):
    w = W(c)
    c.add(stroke(c.circle(6.5, 6.5, 5.5), w), stroke(c.ellipse(6.5, 6.5, 2.4, 5.5), w))
    c.add(both(union(c.line(0, 6.5, 13, 6.5, w), c.line(0, 3.7, 13, 3.7, w) if not c.small else c.empty(),
                     c.line(0, 9.3, 13, 9.3, w) if not c.small else c.empty(), c.line(6.5, 0, 6.5, 13, w)),
               c.circle(6.5, 6.5, 5.5)))


def icon_mail(c):
    w = W(c)
    c.add(stroke(c.box(0.5, 2.5, 12.5, 10.5, 0.6), w), c.path([(0.8, 2.8), (6.5, 7.2), (12.2, 2.8)], w))


def icon_message(c):
    c.add(c.box(0.5, 1, 12.5, 9, 2.0), c.polygon([(3, 8), (3.2, 12.2), (7, 8)]))
    if not c.small:
        for x in (3.6, 6.5, 9.4):
            c.remove(c.circle(x, 5, 0.9))


def icon_phone(c):
    c.add(c.box(3, 0, 10, 13, 1.2))
    c.remove(c.box(4, 2, 9, 10))
    c.remove(c.box(6, 11, 7, 12) if c.small else c.circle(6.5, 11.5, 0.6))


def icon_video(c):
    c.add(c.box(0.5, 3, 8.5, 10, 1.2), c.polygon([(8, 6.5), (12.5, 3.5), (12.5, 9.5)]))


def note(c):
    c.add(c.ellipse(4.3, 10, 2.6, 1.9, -20), c.box(5.9, 1, 7.1, 10))
    c.add(c.polygon([(6.5, 1), (7.1, 1), (11.3, 4.2), (11.3, 6.6), (7.1, 4)]))


def icon_audio(c):
    note(c)


def icon_midi(c):
    w = W(c)
    c.add(stroke(c.circle(6.5, 6.5, 5.5), w))
    import math
    r = 3.0
    for deg in (180, 225, 270, 315, 0):
        t = math.radians(deg)
        c.add(c.circle(6.5 + r * math.cos(t), 6.5 + r * math.sin(t), 0.8 if c.small else 0.7))
    c.add(c.box(5.6, 10.4, 7.4, 12.2))


def icon_facebook(c):
    c.add(c.box(0.5, 0.5, 12.5, 12.5, 2.2))
    stem = c.box(7, 4.5, 9, 13)
    top = c.arc(10.2, 4.8, 2.2, 180, 270, 2.0)
    bar = c.box(5.2, 6.3, 11, 8.1)
    c.remove(stem, top, bar)


def icon_twitter(c):
    # a small bird in flight
    body = c.ellipse(6.5, 7.8, 4.6, 3.2, -20)
    head = c.circle(9.8, 4.4, 2.1)
    beak = c.polygon([(11.4, 3.3), (13, 3.6), (11.6, 4.8)])
    wing = c.polygon([(2.8, 6.6), (0.8, 1.8), (6.8, 5.6)])
    tail = c.polygon([(2.6, 8.4), (0, 9.6), (2.4, 10.6)])
    c.add(body, head, beak, wing, tail)
    c.remove(c.circle(10.2, 4.0, 0.55 if c.small else 0.45))


def icon_youtube(c):
    c.add(c.box(0.5, 2, 12.5, 11, 3.0))
    c.remove(c.polygon([(5, 4.5), (9, 6.5), (5, 8.5)]))


def thumb(c):
    c.add(c.box(0.8, 6, 3.3, 12.2, 0.4))
    c.add(c.polygon([(4, 6.5), (6.6, 1.2), (7.8, 1.6), (7.6, 5.4), (11.6, 5.4), (12.4, 6.6), (11.2, 12.2),
                     (4, 12.2)]))


def icon_thumbup(c):
    thumb(c)


def icon_thumbdown(c):
    c.orient("flip")
    thumb(c)


def star(c):
    return c.regular(6.5, 7.0, 6.2, 5, -90, inner=2.5)


def icon_starfull(c):
    c.add(star(c))


def icon_starempty(c):
    c.add(stroke(grow(star(c), -W(c) / 2), W(c)))


def heart(c):
    return union(c.circle(4.1, 4.6, 3.2), c.circle(8.9, 4.6, 3.2),
                 c.polygon([(1.1, 5.6), (6.5, 12), (11.9, 5.6), (6.5, 4)]))


def icon_heartfull(c):
    c.add(heart(c))


def icon_heartempty(c):
    c.add(stroke(grow(heart(c), -W(c) / 2), W(c)))


def icon_presets(c):
    # a stack of cards
    if c.small:
        c.add(c.box(1, 5, 12, 12, 0.6), c.box(2, 3, 11, 4), c.box(3, 1, 10, 2))
    else:
        c.add(c.box(0.5, 5, 12.5, 12.5, 0.8), c.box(1.5, 2.5, 11.5, 3.5, 0.3), c.box(3, 0, 10, 1, 0.3))


def icon_randomize(c):
    c.add(c.box(1, 1, 12, 12, 2.0))
    r = 1.0 if c.small else 0.85
    pips = [(3.8, 3.8), (6.5, 6.5), (9.2, 9.2)] if c.small else [(3.8, 3.8), (9.2, 3.8), (6.5, 6.5), (3.8, 9.2),
                                                                   (9.2, 9.2)]
    c.remove(*[c.circle(x, y, r) for x, y in pips])


def icon_process(c):
    # a lightning bolt
    c.add(c.polygon([(7.8, 0.5), (2.2, 7.4), (6, 7.4), (4.8, 12.5), (10.8, 5.2), (7, 5.2)]))


def icon_settings(c):
    import math
    teeth = 6 if c.small else 8
    gear = c.circle(6.5, 6.5, 4.3)
    for i in range(teeth):
        t = math.radians(360.0 * i / teeth)
        cx, cy = 6.5 + 4.6 * math.cos(t), 6.5 + 4.6 * math.sin(t)
        c.add(c.line(6.5 + 3.5 * math.cos(t), 6.5 + 3.5 * math.sin(t), cx, cy, 2.4 if c.small else 1.9))
    c.add(gear)
    c.remove(c.circle(6.5, 6.5, 1.9))


def icon_menu(c):
    t = 0.5 if c.small else 0.6
    for y in (2.5, 6.5, 10.5):
        c.add(c.box(1.5, y - t, 11.5, y + t, 0.3))


def icon_reset(c):
    w = W(c, 1.2)
    c.add(c.arc(6.5, 6.5, 4.8, 240, 170, w))
    c.add(c.polygon([(0.5, 1.5), (5.6, 1.2), (3.2, 5.8)]))


def icon_meters(c):
    for x, top in ((1, 5), (5, 1), (9, 7)):
        c.add(c.box(x, top, x + 3, 12))
    if not c.small:
        for y in (3, 5, 7, 9):
            c.remove(c.box(0, y, 13, y + 0.5))


def icon_metervu(c):
    w = W(c)
    if not c.small:
        c.add(stroke(c.box(0.5, 1.5, 12.5, 11.5, 1.0), w))
        c.add(c.arc(6.5, 11, 6, 215, 325, w))
        c.add(c.line(6.5, 10.5, 9.2, 5.2, w), c.circle(6.5, 10.5, 1.1))
    else:
        c.add(c.arc(6.5, 10, 6, 200, 340, w), c.line(6.5, 10, 9.6, 4.2, w), c.circle(6.5, 10, 1.5))
        c.add(c.line(0.5, 12.5, 12.5, 12.5, w))


def icon_analyse(c):
    w = W(c)
    c.add(c.box(0.5, 11.5, 12.5, 12.5))
    pts = [(0.5, 10), (2, 6), (3.5, 8), (5, 3), (6.5, 7), (8, 5), (9.5, 9), (11, 8), (12.5, 10.5)]
    if c.small:
        pts = [(0.5, 10), (2.5, 5), (4.5, 8), (6.5, 3), (8.5, 8), (10.5, 7), (12.5, 10)]
    c.add(c.path(pts, w))


def icon_normalize(c):
    w = W(c)
    c.add(c.line(0.5, 1.5, 12.5, 1.5, w))
    c.add(c.box(1.5, 8, 4.5, 12), c.box(8.5, 4, 11.5, 12))
    c.add(c.line(6.5, 12, 6.5, 6, w), c.arrowhead(6.5, 2.8, 270, 3.3, 2.2))


def icon_dragndrop(c):
    w = W(c)
    for a in (0, 2, 4, 6):
        c.add(c.box(a, 0, a + 1, w), c.box(0, a, w, a + 1))
        if a < 4:
            c.add(c.box(a, 8 - w, a + 1, 8), c.box(8 - w, a, 8, a + 1))
    c.add(c.polygon([(5, 4), (5, 12.5), (7.1, 10.6), (8.4, 13), (10, 12.2), (8.8, 9.9), (11.5, 9.9)]))


def icon_keyboard(c):
    w = W(c)
    c.add(stroke(c.box(0.5, 1.5, 12.5, 11.5), w))
    keys = 3 if c.small else 6
    step = 12.0 / keys
    for i in range(1, keys):
        x = 0.5 + i * step
        c.add(c.line(x, 7, x, 11.5, w))
        if keys == 6 and i == 3:
            continue
        half = 1.5 if c.small else 0.6
        c.add(c.box(x - half, 1.5, x + half, 7.5))


def icon_tap(c):
    # a metronome
    w = W(c)
    c.add(stroke(c.polygon([(4.2, 1), (8.8, 1), (11.5, 12), (1.5, 12)]), w))
    c.add(c.line(6.5, 9.5, 10, 2.5, w), c.box(2.5, 9.5, 10.5, 12))


def icon_eq(c):
    w = W(c)
    for x, knob in ((2.5, 8), (6.5, 4), (10.5, 7)):
        c.add(c.line(x, 1, x, 12, w), c.box(x - 1.5, knob - 1.2, x + 1.5, knob + 1.2, 0.4))


def icon_graph(c):
    w = W(c)
    c.add(c.path([(1.5, 0.5), (1.5, 11.5), (12.5, 11.5)], w))
    c.add(c.path([(3, 9), (5.5, 5.5), (8, 7.5), (11.5, 2.5)], w * 1.1))


def icon_clock(c):
    w = W(c)
    c.add(stroke(c.circle(6.5, 6.5, 5.5), w), c.path([(6.5, 3), (6.5, 6.5), (9, 8)], w))


def icon_layout(c):
    w = W(c)
    c.add(stroke(c.box(0.5, 1.5, 12.5, 11.5), w), c.line(0.5, 4.5, 12.5, 4.5, w), c.line(4.5, 4.5, 4.5, 11.5, w))
    if not c.small:
        c.add(c.line(4.5, 8, 12.5, 8, w))


def icon_morphing(c):
    w = W(c)
    c.add(stroke(c.box(0.5, 0.5, 7.5, 7.5), w), c.circle(8.5, 8.5, 4.0))


def icon_network(c):
    w = W(c)
    nodes = [(6.5, 2), (2, 10.5), (11, 10.5)]
    for a in range(3):
        for b in range(a + 1, 3):
            c.add(c.line(*nodes[a], *nodes[b], w))
    for x, y in nodes:
        c.add(c.circle(x, y, 2.0 if c.small else 1.8))


def icon_link(c):
    w = W(c, 1.2)
    import math
    for cx in (-2.2, 2.2):
        t = math.radians(-45)
        x, y = 6.5 + cx * math.cos(t), 6.5 + cx * math.sin(t)
        c.add(stroke(c.ellipse(x, y, 3.9, 2.2, -45), w))


def icon_bypass(c):
    w = W(c)
    small_block(c, 4.5, 7.5, 8.5, 11.5)
    c.add(c.path([(0.5, 9.5), (2.5, 9.5), (2.5, 3.5), (10.5, 3.5), (10.5, 9.5), (12.5, 9.5)], w))
    c.add(c.arrowhead(8.5, 3.5, 0, 2.6, 2.0))


def icon_user(c):
    c.add(c.circle(6.5, 3.8, 3.0), both(c.circle(6.5, 13.5, 6.0), c.halfplane(0, 1, 12.5)))


def icon_signal(c):
    import numpy as np
    w = W(c)
    xs = np.linspace(0.5, 12.5, 40)
    pts = [(x, 6.5 - 4.2 * np.sin((x - 0.5) / 12.0 * 2 * np.pi)) for x in xs]
    c.add(c.path(pts, w * 1.1))


def icon_pin(c):
    c.add(c.circle(6.5, 4.8, 4.2), c.polygon([(3, 7), (10, 7), (6.5, 12.8)]))
    c.remove(c.circle(6.5, 4.8, 1.6))


def icon_bell(c):
    c.add(c.circle(6.5, 5.6, 3.6), c.box(2.9, 5.6, 10.1, 10.2), c.box(1.2, 9, 11.8, 10.6, 0.7))
    c.add(c.circle(6.5, 11.4, 1.3), c.circle(6.5, 1.4, 0.9))


def icon_stepsequencer(c):
    if c.small:
        on = {(0, 0), (1, 2), (2, 1), (0, 2)}
        for i in range(3):
            for j in range(3):
                x, y = 1 + 4 * i, 1 + 4 * j
                c.add(c.box(x, y, x + 3, y + 3) if (i, j) in on else c.box(x + 1, y + 1, x + 2, y + 2))
        return
    # five steps over four rows: lit steps filled, the others as outlines
    on = {(0, 0), (1, 2), (2, 1), (3, 3), (4, 0), (2, 3), (0, 2), (4, 2)}
    for i in range(5):
        for j in range(4):
            x, y = 0.5 + 2.5 * i, 1.5 + 2.5 * j
            cell = c.box(x, y, x + 2, y + 2)
            c.add(cell if (i, j) in on else cut(cell, c.box(x + 0.5, y + 0.5, x + 1.5, y + 1.5)))


def icon_controlitem(c):
    # a control on its panel: a slider track with its handle a third of the way, in a frame
    w = W(c)
    x0, y0, x1, y1 = (0, 1, 13, 12) if c.small else (0.5, 1.5, 12.5, 11.5)
    c.add(cut(c.box(x0, y0, x1, y1, 1.5), c.box(x0 + w, y0 + w, x1 - w, y1 - w, 1.0)))
    c.add(c.line(3, 6.5, 10, 6.5, w))
    c.add(c.box(4, 4, 6, 9) if c.small else c.box(4.25, 4.25, 5.75, 8.75, 0.4))

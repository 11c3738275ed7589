"""The 27 commodity icons (22 x 22), in commodity index order."""

import math

from svgkit import (BLUE, BLUE_DARK, CYAN, GOLD, GOLD_DARK, GREEN, GREEN_DARK, OL, ORANGE, PURPLE, RED, SILVER,
                    SILVER_DARK, STEEL, WHITE, YELLOW, circle, ellipse, f, gear_path, line, path, poly, rect,
                    star_points, text)


def nugget(fill, shade, glint=True):
    out = [path("M3.5,13 L6,6.5 L11,4 L16.5,5.5 L19.5,11 L17.5,17 L10.5,18.8 L5,17 Z", fill=fill, stroke=OL, sw=1),
           path("M11,4 L10,10 L16.5,5.5 M10,10 L19.5,11 M10,10 L5,17 M10,10 L3.5,13", stroke=shade, sw=0.8),
           path("M10,10 L16.5,5.5 L19.5,11 Z", fill=shade, opacity=0.55)]
    if glint:
        out.append(path(poly(star_points(7.4, 8.8, 2.6, 0.7, 4)), fill=WHITE))
    return out


def canister(colour, letter):
    return [rect(6.5, 4.5, 9, 15, 3, fill=colour, stroke=OL, sw=1), rect(9, 2, 4, 3, 0.6, fill=SILVER_DARK, stroke=OL,
                                                                           sw=0.8),
            path("M8.2,7 L8.2,16", stroke=WHITE, sw=1, cap="round", opacity=0.5),
            text(letter, 11.6, 8.2, 6.4, WHITE, weight=2.2, anchor="middle")]


def food():
    return [path("M11,6.5 C7,3.8 2.8,6.5 3.6,11.5 C4.3,16 7.5,19.8 11,18.6 C14.5,19.8 17.7,16 18.4,11.5"
                 " C19.2,6.5 15,3.8 11,6.5 Z", fill=RED, stroke=OL, sw=1),
            path("M11,6.5 C11,4.5 11.6,3 13,2", stroke=OL, sw=1.2, cap="round"),
            path("M12.2,4 C14,1.8 17,2.2 17.6,3 C16.4,5 14,5.2 12.2,4 Z", fill=GREEN, stroke=OL, sw=0.7),
            path("M6.2,9.4 C6.4,8.2 7.2,7.6 8.2,7.6", stroke=WHITE, sw=1.1, cap="round", opacity=0.8)]


def meds():
    return [rect(2.5, 4.5, 17, 14, 2, fill=WHITE, stroke=OL, sw=1), rect(8, 2.5, 6, 2, 0.6, fill=SILVER, stroke=OL,
                                                                          sw=0.8),
            path("M9,7.5 L13,7.5 L13,9.6 L15.5,9.6 L15.5,13.4 L13,13.4 L13,15.5 L9,15.5 L9,13.4 L6.5,13.4 L6.5,9.6"
                 " L9,9.6 Z", fill=GREEN, stroke=GREEN_DARK, sw=0.6)]


def electronics():
    out = [rect(5, 5, 12, 12, 1, fill="#26323f", stroke=OL, sw=1), rect(8.5, 8.5, 5, 5, 0.5, fill=GOLD)]
    for i in range(4):
        p = 6.5 + i * 3
        out += [line(p, 2.5, p, 5, SILVER, 1.1, "butt"), line(p, 17, p, 19.5, SILVER, 1.1, "butt"),
                line(2.5, p, 5, p, SILVER, 1.1, "butt"), line(17, p, 19.5, p, SILVER, 1.1, "butt")]
    return out


def solar():
    out = [path("M2.5,17.5 L6,6.5 L19.5,6.5 L16,17.5 Z", fill=BLUE_DARK, stroke=OL, sw=1)]
    for t in (1 / 3, 2 / 3):
        y = 6.5 + 11 * t
        x0 = 6 - 3.5 * t
        out.append(line(x0, y, x0 + 13.5, y, CYAN, 0.7))
    for t in (0.25, 0.5, 0.75):
        out.append(line(6 + 13.5 * t, 6.5, 2.5 + 13.5 * t, 17.5, CYAN, 0.7))
    out += [circle(17.5, 3.6, 2.2, fill=YELLOW, stroke=OL, sw=0.7), line(9, 17.5, 9, 20, STEEL, 1.6, "butt")]
    return out


def diamond():
    return [path("M6,4.5 L16,4.5 L20,9 L11,19.5 L2,9 Z", fill=CYAN, stroke=OL, sw=1),
            path("M2,9 L20,9 M6,4.5 L8.5,9 L11,4.5 L13.5,9 L16,4.5 M8.5,9 L11,19.5 L13.5,9", stroke="#1b8fb8", sw=0.7),
            path("M6,4.5 L8.5,9 L2,9 Z", fill=WHITE, opacity=0.6)]


def antimatter():
    out = [circle(11, 11, 9, fill="#251046", stroke=OL, sw=1)]
    for rot in (0, 60, 120):
        out.append('<g transform="rotate(%d 11 11)">%s</g>' % (rot, ellipse(11, 11, 7.4, 2.6, stroke=PURPLE, sw=1)))
    out += [circle(11, 11, 2.3, fill="#e2d4ff", stroke=PURPLE, sw=0.6), circle(18.2, 11, 1, fill=WHITE)]
    return out


def fusion():
    return [rect(6.5, 2.5, 9, 17, 2, fill=STEEL, stroke=OL, sw=1), rect(7.8, 6, 6.4, 10, 1, fill=ORANGE),
            ellipse(11, 11, 2.2, 3.6, fill=YELLOW), ellipse(11, 11, 1, 1.8, fill=WHITE),
            line(6.5, 5, 15.5, 5, OL, 0.8), line(6.5, 17, 15.5, 17, OL, 0.8)]


def machinery():
    return [path(gear_path(8.6, 12.4, 6.8, 5, 8, 1.9), fill=SILVER, stroke=OL, sw=0.9, extra='fill-rule="evenodd"'),
            path(gear_path(16, 6.4, 4.6, 3.3, 6, 1.3), fill=SILVER_DARK, stroke=OL, sw=0.9,
                 extra='fill-rule="evenodd"')]


def textiles():
    return [path("M3,16.5 L13,6.5 L19,6.5 L9,16.5 Z", fill="#c27bd6"),
            path("M3.5,12 C3.5,9 7.5,9 7.5,12 L7.5,17 C7.5,19.8 3.5,19.8 3.5,17 Z", fill="#8e44ad", stroke=OL, sw=1),
            path("M7.5,12 L17.5,6 L19.5,9 C19.5,9 19.5,12 17.5,13 L7.5,19", fill="#b366d1", stroke=OL, sw=1),
            ellipse(5.5, 12, 2, 1.2, fill="#6c2f88", stroke=OL, sw=0.6),
            path("M9.5,14 L17.5,9.4", stroke=WHITE, sw=0.7, opacity=0.7, extra='stroke-dasharray="1.4,1"')]


def test_tube():
    return [path("M8.5,2.5 L13.5,2.5 M9.5,2.5 L9.5,16 A1.5,1.5 0 0 0 12.5,16 L12.5,2.5", stroke=OL, sw=2.6,
                 cap="round"),
            path("M9.5,9 L12.5,9 L12.5,16 A1.5,1.5 0 0 1 9.5,16 Z", fill=GREEN),
            path("M9.5,2.5 L9.5,16 A1.5,1.5 0 0 0 12.5,16 L12.5,2.5", stroke="#dff4ff", sw=1.1),
            circle(15.5, 14.5, 2.8, fill="#c3f5d2", stroke=OL, sw=0.8), circle(15, 14, 0.8, fill=GREEN_DARK),
            circle(16.4, 15.2, 0.6, fill=GREEN_DARK)]


def water():
    return [path("M11,2.5 C11,2.5 4.5,10 4.5,13.5 A6.5,6.5 0 0 0 17.5,13.5 C17.5,10 11,2.5 11,2.5 Z", fill=BLUE,
                 stroke=OL, sw=1),
            path("M7.8,13.2 C7.8,15.2 9,16.6 10.6,16.8", stroke=WHITE, sw=1.3, cap="round", opacity=0.8)]


def armor():
    out = [path("M3.5,4.5 L18.5,4.5 L18.5,12 C18.5,16 15,18.5 11,19.5 C7,18.5 3.5,16 3.5,12 Z", fill=SILVER_DARK,
                stroke=OL, sw=1),
           path("M6,7 L16,7 L16,12 C16,14.6 13.8,16.2 11,17 C8.2,16.2 6,14.6 6,12 Z", fill=SILVER, stroke=STEEL,
                sw=0.7)]
    for x, y in ((5, 6), (17, 6), (5, 11.5), (17, 11.5)):
        out.append(circle(x, y, 0.7, fill=OL))
    return out


def memory():
    out = [rect(1.5, 7, 19, 9, 0.6, fill=GREEN_DARK, stroke=OL, sw=1)]
    for x in (3.2, 7.6, 12, 16.4):
        out.append(rect(x, 8.5, 3.2, 4.5, 0.3, fill="#1b1f24"))
    for i in range(9):
        out.append(line(2.8 + i * 2, 14.4, 2.8 + i * 2, 16, GOLD, 0.9, "butt"))
    out.append(rect(10.2, 14.2, 1.6, 1.8, fill=OL))
    return out


def battery():
    return [rect(3.5, 6.5, 14, 9, 1.5, fill=STEEL, stroke=OL, sw=1), rect(17.5, 9, 2, 4, 0.6, fill=SILVER_DARK,
                                                                           stroke=OL, sw=0.8),
            rect(5, 8, 8, 6, 0.6, fill=GREEN),
            path("M6.2,11 L8.2,11 M7.2,10 L7.2,12", stroke=WHITE, sw=0.9, cap="round"),
            path("M10.5,8.6 L9.2,11.3 L10.8,11.3 L9.8,13.6", stroke=YELLOW, sw=0.9, cap="round")]


def emitter():
    out = []
    for a in range(0, 360, 45):
        r = math.radians(a - 90)
        out.append(line(11 + 5.5 * math.cos(r), 9 + 5.5 * math.sin(r), 11 + 8.5 * math.cos(r), 9 + 8.5 * math.sin(r),
                        ORANGE, 1.3))
    out += [circle(11, 9, 4.4, fill=YELLOW, stroke=OL, sw=1), circle(11, 9, 1.8, fill=WHITE),
            path("M8.5,19.5 L11,13.5 L13.5,19.5 Z", fill=STEEL, stroke=OL, sw=0.9)]
    return out


def flat_mirror():
    return [path("M4.5,2.5 L17.5,2.5 L17.5,15.5 L4.5,15.5 Z", fill="#d6ecff", stroke=OL, sw=1),
            path("M7,13 L15,5 M10,13.5 L16,7.5", stroke=WHITE, sw=1.2, cap="round"),
            line(11, 15.5, 11, 19, STEEL, 1.4, "butt"), line(7.5, 19.5, 14.5, 19.5, OL, 1.6)]


def focal_mirror():
    return [path("M4,3 C9,7 9,15 4,19 L6.5,19 C11.2,15 11.2,7 6.5,3 Z", fill="#d6ecff", stroke=OL, sw=1),
            path("M19.5,6 L10,11 M19.5,16 L10,11 M19.5,11 L10,11", stroke=YELLOW, sw=1, cap="round"),
            circle(14.5, 11, 1.2, fill=ORANGE)]


def dish(waves_in):
    out = [path("M3.5,6 C4,13 9,17.5 16,18 Z", fill=SILVER, stroke=OL, sw=1),
           line(9.5, 12, 14, 7.5, OL, 1.1), circle(14, 7.5, 1.2, fill=RED),
           path("M9,17 L7.5,20 L13,20 Z", fill=STEEL, stroke=OL, sw=0.8)]
    colour = GREEN if waves_in else ORANGE
    for r in (3.5, 6):
        out.append(path("M%s,%s A%s,%s 0 0 1 %s,%s" % (f(14 + r * 0.2), f(7.5 - r), f(r), f(r), f(14 + r), f(7.5 - r * 0.2)),
                        stroke=colour, sw=1.2, cap="round"))
    if waves_in:
        out.append(path(poly([(18.8, 1.5), (20.6, 3.9), (17.4, 4.3)]), fill=GREEN))
    return out


def transmitter():
    out = [path("M11,7 L14.5,19.5 M11,7 L7.5,19.5 M8.6,15.5 L13.4,15.5 M9.6,11.5 L12.4,11.5 M8.4,15.5 L12.4,11.5"
                " M13.6,15.5 L9.6,11.5", stroke=OL, sw=1.1, cap="round"),
           circle(11, 6, 1.8, fill=RED, stroke=OL, sw=0.7)]
    for r in (4, 6.8):
        out.append(path("M%s,%s A%s,%s 0 0 1 %s,%s" % (f(11 + r * 0.6), f(6 - r * 0.8), f(r), f(r), f(11 + r * 0.6),
                                                      f(6 + r * 0.8)), stroke=ORANGE, sw=1.2, cap="round"))
        out.append(path("M%s,%s A%s,%s 0 0 0 %s,%s" % (f(11 - r * 0.6), f(6 - r * 0.8), f(r), f(r), f(11 - r * 0.6),
                                                      f(6 + r * 0.8)), stroke=ORANGE, sw=1.2, cap="round"))
    return out


def accelerator():
    return [circle(11, 11, 7.5, stroke=OL, sw=4.4), circle(11, 11, 7.5, stroke=STEEL, sw=2.8),
            path("M11,3.5 A7.5,7.5 0 0 1 18.5,11", stroke=CYAN, sw=1.4, cap="round"),
            circle(18.5, 11, 1.8, fill=WHITE, stroke=CYAN, sw=0.8), rect(9, 9, 4, 4, 0.8, fill=BLUE, stroke=OL, sw=0.8)]


def lens():
    return [path("M1.5,8 L7,8 M1.5,11 L7,11 M1.5,14 L7,14", stroke=YELLOW, sw=1, cap="round"),
            path("M11,2.5 C14.5,6 14.5,16 11,19.5 C7.5,16 7.5,6 11,2.5 Z", fill="#bfe6ff", stroke=OL, sw=1),
            path("M10,6 C9.2,8 9.2,10 9.4,11", stroke=WHITE, sw=1, cap="round"),
            path("M15,8 L20.5,11 M15,14 L20.5,11 M15,11 L20.5,11", stroke=YELLOW, sw=1, cap="round")]


COMMODITIES = [
    ("food", food),
    ("meds", meds),
    ("hydrogen", lambda: canister("#35a7d8", "H")),
    ("electronics", electronics),
    ("solar", solar),
    ("metal-ore", lambda: nugget("#8a7a6a", "#5b4d40", glint=False)),
    ("diamonds", diamond),
    ("antimatter", antimatter),
    ("fusion-cells", fusion),
    ("machinery", machinery),
    ("textiles", textiles),
    ("platinum", lambda: nugget("#dfe6ee", "#9fb0c4")),
    ("biological", test_tube),
    ("oxygen", lambda: canister(BLUE_DARK, "O")),
    ("gold", lambda: nugget(GOLD, GOLD_DARK)),
    ("silver", lambda: nugget("#b4bcc6", "#7d8794")),
    ("water", water),
    ("armor", armor),
    ("memory-banks", memory),
    ("batteries", battery),
    ("energy-emitters", emitter),
    ("reflective-mirrors", flat_mirror),
    ("focal-mirrors", focal_mirror),
    ("radio-receivers", lambda: dish(True)),
    ("radio-transmitters", transmitter),
    ("particle-accelerators", accelerator),
    ("lenses", lens),
]

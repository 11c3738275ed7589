"""Icon drawings on a 22 x 22 grid (scaled up for the 32-pixel side-bar pictures).

Every function takes a Doc (for gradients) and returns a list of SVG elements. Shapes carry a
dark outline so they read on a light menu and on the dark blue lists of the Orbitra window.
"""

import math

from svgkit import (BLUE, BLUE_DARK, BROWN, CYAN, GOLD, GOLD_DARK, GREEN, GREEN_DARK, NAVY_BAR, OL, ORANGE,
                    PURPLE, RED, SILVER, SILVER_DARK, STEEL, WHITE, YELLOW, arc_path, circle, ellipse, f,
                    gear_path, line, path, poly, rect, star_points, text)


def ship(cx=11, cy=11, s=1.0, body=SILVER, glass=CYAN, flame=ORANGE):
    """A small top-down ship pointing up, centred on cx, cy, 18 * s tall."""
    def p(x, y):
        return (cx + x * s, cy + y * s)
    hull = [p(0, -9), p(2, -3), p(8, 4), p(8, 6), p(2, 5), p(1.5, 8), p(-1.5, 8), p(-2, 5), p(-8, 6),
            p(-8, 4), p(-2, -3)]
    cock = [p(0, -6), p(1, -2), p(-1, -2)]
    out = [ellipse(cx, cy + 9.6 * s, 1.4 * s, 1.5 * s, fill=flame)] if flame else []
    out += [path(poly(hull), fill=body, stroke=OL, sw=max(0.8, s * 0.9)),
            path(poly(cock), fill=glass, stroke=OL, sw=0.6 * s)]
    return out


def badge(cx, cy, r, colour, symbol):
    """A round badge with a white symbol, for the lower right corner of an icon."""
    out = [circle(cx, cy, r, fill=colour, stroke=OL, sw=0.9)]
    a = r * 0.55
    if symbol == "plus":
        out.append(path("M%s,%s L%s,%s M%s,%s L%s,%s" % (f(cx - a), f(cy), f(cx + a), f(cy), f(cx), f(cy - a), f(cx),
                                                      f(cy + a)), stroke=WHITE, sw=1.6, cap="round"))
    elif symbol == "minus":
        out.append(line(cx - a, cy, cx + a, cy, WHITE, 1.6))
    elif symbol == "x":
        b = a * 0.8
        out.append(path("M%s,%s L%s,%s M%s,%s L%s,%s" % (f(cx - b), f(cy - b), f(cx + b), f(cy + b), f(cx + b),
                                                      f(cy - b), f(cx - b), f(cy + b)), stroke=WHITE, sw=1.6, cap="round"))
    elif symbol == "up":
        out.append(path(poly([(cx, cy - a - 0.3), (cx + a, cy + 0.2), (cx + 0.5, cy + 0.2), (cx + 0.5, cy + a),
                              (cx - 0.5, cy + a), (cx - 0.5, cy + 0.2), (cx - a, cy + 0.2)]), fill=WHITE))
    elif symbol == "down":
        out.append(path(poly([(cx, cy + a + 0.3), (cx + a, cy - 0.2), (cx + 0.5, cy - 0.2), (cx + 0.5, cy - a),
                              (cx - 0.5, cy - a), (cx - 0.5, cy - 0.2), (cx - a, cy - 0.2)]), fill=WHITE))
    elif symbol == "check":
        out.append(path("M%s,%s L%s,%s L%s,%s" % (f(cx - a), f(cy), f(cx - 0.3), f(cy + a * 0.8), f(cx + a),
                                                f(cy - a * 0.7)), stroke=WHITE, sw=1.5, cap="round"))
    elif symbol == "pencil":
        out.append(path("M%s,%s L%s,%s" % (f(cx - a), f(cy + a), f(cx + a), f(cy - a)), stroke=WHITE, sw=1.8,
                        cap="round"))
    elif symbol == "star":
        out.append(path(poly(star_points(cx, cy + 0.2, a * 1.15, a * 0.5)), fill=WHITE))
    return out


def archive_box(colour=BLUE, y0=7.5):
    """A lidded storage box with a zip line: the backup archive."""
    return [rect(3.5, y0 + 3, 15, 18.5 - y0 - 3, 1, fill=colour, stroke=OL, sw=1),
            rect(2.5, y0, 17, 3.5, 1, fill=SILVER, stroke=OL, sw=1),
            path("M11,%s L11,18" % f(y0 + 4), stroke=WHITE, sw=1.2, extra='stroke-dasharray="1.2,1.2"')]


def arrow_down(cx, top, bottom, colour=GREEN, w=3.0):
    return [path(poly([(cx - w / 2, top), (cx + w / 2, top), (cx + w / 2, bottom - 3.5), (cx + w + 0.8, bottom - 3.5),
                       (cx, bottom), (cx - w - 0.8, bottom - 3.5), (cx - w / 2, bottom - 3.5)]),
                 fill=colour, stroke=OL, sw=0.9)]


def arrow_up(cx, top, bottom, colour=GREEN, w=3.0):
    return [path(poly([(cx - w / 2, bottom), (cx + w / 2, bottom), (cx + w / 2, top + 3.5), (cx + w + 0.8, top + 3.5),
                       (cx, top), (cx - w - 0.8, top + 3.5), (cx - w / 2, top + 3.5)]),
                 fill=colour, stroke=OL, sw=0.9)]


def metallic_o(doc, cx, cy, r, thick):
    """The program's mark: a thick metallic ring."""
    metal = doc.linear([(0, "#ffffff"), (0.35, "#b9c6d4"), (0.55, "#eef3f8"), (0.8, "#7c8da1"), (1, "#dfe7ef")],
                       cx - r, cy - r, cx + r * 0.6, cy + r)
    rr = r - thick / 2
    return [circle(cx, cy, r - thick / 2, stroke=OL, sw=thick + max(1.0, r * 0.08)),
            circle(cx, cy, rr, stroke=metal, sw=thick),
            circle(cx, cy, rr - thick * 0.32, stroke="#ffffff", sw=max(0.4, thick * 0.08), opacity=0.55)]


def floppy(colour=BLUE):
    return [path("M3.5,3.5 L15.5,3.5 L18.5,6.5 L18.5,18.5 L3.5,18.5 Z", fill=colour, stroke=OL, sw=1),
            rect(6.5, 3.5, 8, 5, fill=SILVER, stroke=OL, sw=0.8), rect(11.5, 4.5, 2, 3, fill=OL),
            rect(6, 11.5, 10, 7, fill=WHITE, stroke=OL, sw=0.8),
            line(7.5, 14, 14.5, 14, SILVER_DARK, 0.8), line(7.5, 16, 14.5, 16, SILVER_DARK, 0.8)]


def gear(colour=SILVER):
    return [path(gear_path(11, 11, 9.3, 7, 8, 2.8), fill=colour, stroke=OL, sw=1, extra='fill-rule="evenodd"'),
            circle(11, 11, 4.6, stroke=SILVER_DARK, sw=1.0)]


def refresh():
    out = []
    for a0, a1, colour in ((200, 340, GREEN), (20, 160, BLUE)):
        out.append(path(arc_path(11, 11, 6.5, a0, a1), stroke=OL, sw=3.6, cap="round"))
        out.append(path(arc_path(11, 11, 6.5, a0, a1), stroke=colour, sw=2.0, cap="round"))
        a = math.radians(a1)
        tx, ty = 11 + 6.5 * math.cos(a), 11 + 6.5 * math.sin(a)
        # arrow head pointing along the direction of travel
        dx, dy = -math.sin(a), math.cos(a)
        nx, ny = math.cos(a), math.sin(a)
        head = [(tx + dx * 3.2, ty + dy * 3.2), (tx + nx * 3, ty + ny * 3), (tx - nx * 3, ty - ny * 3)]
        out.append(path(poly(head), fill=colour, stroke=OL, sw=0.8))
    return out


def red_x_circle():
    return [circle(11, 11, 8.5, fill=RED, stroke=OL, sw=1),
            path("M7.5,7.5 L14.5,14.5 M14.5,7.5 L7.5,14.5", stroke=WHITE, sw=2.2, cap="round")]


def power():
    return [circle(11, 11, 8.5, fill=RED, stroke=OL, sw=1),
            path(arc_path(11, 11.6, 4.6, -50, 230), stroke=WHITE, sw=1.9, cap="round"),
            line(11, 5.2, 11, 11, WHITE, 1.9)]


def info(colour=BLUE):
    return [circle(11, 11, 8.5, fill=colour, stroke=OL, sw=1),
            circle(11, 6.6, 1.35, fill=WHITE), line(11, 10, 11, 15.6, WHITE, 2.4, cap="butt"),
            line(9.2, 15.8, 12.8, 15.8, WHITE, 1.2, cap="butt"), line(9.6, 10.1, 11.5, 10.1, WHITE, 1.2, cap="butt")]


def question(colour="#2aa198"):
    return [circle(11, 11, 8.5, fill=colour, stroke=OL, sw=1),
            path("M8.2,8.4 C8.2,4.8 13.8,4.8 13.8,8.4 C13.8,10.6 11,10.6 11,13", stroke=WHITE, sw=2, cap="round"),
            circle(11, 15.8, 1.3, fill=WHITE)]


def warning_triangle():
    return [path("M11,2.5 L20,18.5 L2,18.5 Z", fill=YELLOW, stroke=OL, sw=1.1),
            line(11, 7.6, 11, 12.8, OL, 2.2), circle(11, 15.6, 1.25, fill=OL)]


def globe():
    return [circle(11, 11, 8.5, fill=BLUE, stroke=OL, sw=1),
            ellipse(11, 11, 3.6, 8.5, stroke=WHITE, sw=0.9), line(11, 2.5, 11, 19.5, WHITE, 0.9),
            line(2.5, 11, 19.5, 11, WHITE, 0.9), path("M4,6.5 Q11,9 18,6.5 M4,15.5 Q11,13 18,15.5", stroke=WHITE, sw=0.9)]


def hex_letter(letter, colour):
    pts = [(11 + 9 * math.cos(math.radians(a)), 11 + 9 * math.sin(math.radians(a))) for a in range(-90, 270, 60)]
    return [path(poly(pts), fill=colour, stroke=OL, sw=1),
            path(poly([(11 + 7 * math.cos(math.radians(a)), 11 + 7 * math.sin(math.radians(a)))
                       for a in range(-90, 270, 60)]), stroke=WHITE, sw=0.6, opacity=0.45),
            text(letter, 11, 6.8, 8.4, WHITE, weight=2.2, anchor="middle")]


def monitor(screen="#0a2440"):
    return [rect(2.5, 3.5, 17, 12, 1.2, fill=STEEL, stroke=OL, sw=1), rect(4, 5, 14, 9, fill=screen),
            path("M8.5,15.5 L13.5,15.5 L14.5,18.5 L7.5,18.5 Z", fill=SILVER_DARK, stroke=OL, sw=0.9)]


def osd():
    return monitor() + [circle(11, 9.5, 2.6, stroke=CYAN, sw=0.9), line(11, 5.8, 11, 7.6, CYAN, 0.9),
                        line(11, 11.4, 11, 13.2, CYAN, 0.9), line(6.5, 9.5, 8.2, 9.5, CYAN, 0.9),
                        line(13.8, 9.5, 15.5, 9.5, CYAN, 0.9), rect(4.8, 5.8, 2.2, 0.9, fill=GREEN),
                        rect(15, 12.3, 2.2, 0.9, fill=ORANGE)]


def window_with_o(doc):
    return [rect(2.5, 3.5, 17, 15, 1.2, fill="#0d3a66", stroke=OL, sw=1), rect(3, 4, 16, 3.2, fill=BLUE),
            circle(16.8, 5.6, 0.8, fill=WHITE), circle(14.6, 5.6, 0.8, fill=WHITE)] + metallic_o(doc, 11, 12.8, 4.6,
                                                                                                 2.4)


def puzzle():
    d = ("M4.5,6.5 L8.5,6.5 C8,5 8.2,3 10.5,3 C12.8,3 13,5 12.5,6.5 L16.5,6.5 L16.5,10.5 C18,10 20,10.2 20,12.5"
         " C20,14.8 18,15 16.5,14.5 L16.5,18.5 L4.5,18.5 L4.5,14.5 C6,15 8,14.8 8,12.5 C8,10.2 6,10 4.5,10.5 Z")
    return [path(d, fill=GREEN, stroke=OL, sw=1), path("M6,8 L15,8", stroke=WHITE, sw=0.7, opacity=0.5)]


def vortex():
    out = [circle(11, 11, 9, fill="#1a0f3a", stroke=OL, sw=1)]
    for k, colour in enumerate((PURPLE, "#c9a7ff", CYAN)):
        rot = k * 120
        pts = []
        for i in range(30):
            t = i / 29
            a = math.radians(rot + t * 300)
            r = 1 + 7 * t
            pts.append((11 + r * math.cos(a), 11 + r * math.sin(a)))
        out.append(path(poly(pts, closed=False), stroke=colour, sw=1.3, cap="round"))
    out.append(circle(11, 11, 1.4, fill=WHITE))
    return out


def folder(colour=YELLOW, open_=True):
    out = [path("M2.5,5.5 L8,5.5 L9.5,7.5 L19.5,7.5 L19.5,18.5 L2.5,18.5 Z", fill=GOLD_DARK, stroke=OL, sw=1)]
    if open_:
        out.append(path("M2.5,18.5 L5,10.5 L21,10.5 L18.5,18.5 Z", fill=colour, stroke=OL, sw=1))
    else:
        out.append(rect(2.5, 9.5, 17, 9, fill=colour, stroke=OL, sw=1))
    return out


def view_folder():
    return folder() + [circle(15, 13.5, 3.2, fill="#dff4ff", stroke=OL, sw=1.1), line(17.3, 15.8, 20, 18.6, OL, 2)]


def clock():
    return [circle(11, 11, 8.5, fill=WHITE, stroke=OL, sw=1), circle(11, 11, 7, stroke=BLUE, sw=0.8),
            line(11, 11, 11, 5.8, OL, 1.4), line(11, 11, 14.6, 12.8, OL, 1.4), circle(11, 11, 1, fill=RED)]


def helmet(colour=SILVER, visor=CYAN):
    return [path("M4,15 C3,6 7,3 11,3 C15,3 19,6 18,15 L18,17.5 C18,18.2 17.5,18.5 16.8,18.5 L5.2,18.5"
                 " C4.5,18.5 4,18.2 4,17.5 Z", fill=colour, stroke=OL, sw=1),
            path("M6,8.6 C8,7.4 14,7.4 16,8.6 L15.4,12.6 C13,13.6 9,13.6 6.6,12.6 Z", fill=visor, stroke=OL, sw=0.9),
            path("M7.4,9.4 L9.6,9", stroke=WHITE, sw=0.8, cap="round"), rect(8.5, 15, 5, 1.6, 0.5, fill=ORANGE)]


def coins():
    out = []
    for i, y in enumerate((16, 13, 10)):
        out.append(path("M4.5,%s L4.5,%s A6.5,2.4 0 0 0 17.5,%s L17.5,%s" % (f(y), f(y + 2.2), f(y + 2.2), f(y)),
                        fill=GOLD_DARK, stroke=OL, sw=0.9))
        out.append(ellipse(11, y, 6.5, 2.4, fill=GOLD, stroke=OL, sw=0.9))
    out.append(ellipse(11, 10, 3.4, 1.1, stroke=GOLD_DARK, sw=0.8))
    out += [circle(17, 5.5, 3.2, fill=GOLD, stroke=OL, sw=0.9), text("C", 17, 3.9, 3.4, GOLD_DARK, weight=2.4,
                                                                     anchor="middle")]
    return out


def digit_badge(digit, colour):
    return [rect(3.5, 3.5, 15, 15, 3, fill=colour, stroke=OL, sw=1),
            text(digit, 12.4, 6.4, 10, WHITE, weight=2.2, anchor="middle"),
            path(poly(star_points(6.6, 6.6, 4.6, 2)), fill=GOLD, stroke=OL, sw=0.8)]


def conflict():
    return [circle(11, 11, 7, fill="#c0683a", stroke=OL, sw=1),
            path("M5,13 C8,12 13,14.5 17.8,13", stroke="#7d3a1c", sw=1),
            path("M2.5,4 L19.5,18", stroke=OL, sw=3.2, cap="round"), path("M2.5,4 L19.5,18", stroke=RED, sw=1.6,
                                                                         cap="round"),
            path("M19.5,4 L2.5,18", stroke=OL, sw=3.2, cap="round"), path("M19.5,4 L2.5,18", stroke=YELLOW, sw=1.6,
                                                                         cap="round")]


def shield_star(colour=BLUE):
    return [path("M11,2.5 L18.5,5 L18.5,10.5 C18.5,15 15,17.8 11,19.5 C7,17.8 3.5,15 3.5,10.5 L3.5,5 Z",
                 fill=colour, stroke=OL, sw=1),
            path("M11,2.5 L11,19.5 C7,17.8 3.5,15 3.5,10.5 L3.5,5 Z", fill="#ffffff", opacity=0.15),
            path(poly(star_points(11, 10.6, 4.6, 1.9)), fill=WHITE)]


def book(colour, mark):
    out = [path("M4.5,3.5 L16.5,3.5 L16.5,18.5 L4.5,18.5 Z", fill=colour, stroke=OL, sw=1),
           path("M16.5,5 L18,5 L18,19.5 L6,19.5 L6,18.5", fill=WHITE, stroke=OL, sw=0.9),
           line(6.2, 3.5, 6.2, 18.5, OL, 0.8, cap="butt")]
    if mark == "?":
        out += [path("M9.2,8.2 C9.2,5.6 13.8,5.6 13.8,8.2 C13.8,9.9 11.5,9.9 11.5,11.8", stroke=WHITE, sw=1.6,
                     cap="round"), circle(11.5, 14.2, 1.05, fill=WHITE)]
    elif mark == "star":
        out.append(path(poly(star_points(11.5, 10.8, 4.2, 1.8)), fill=GOLD, stroke=OL, sw=0.6))
    return out


def page(lines=4, fold=True):
    out = [path("M4.5,2.5 L13.5,2.5 L17.5,6.5 L17.5,19.5 L4.5,19.5 Z", fill=WHITE, stroke=OL, sw=1)]
    if fold:
        out.append(path("M13.5,2.5 L13.5,6.5 L17.5,6.5", fill=SILVER, stroke=OL, sw=0.8))
    for i in range(lines):
        y = 9 + i * 2.6
        out.append(line(7, y, 15 if i % 2 == 0 else 12.5, y, SILVER_DARK, 1))
    return out


def compass():
    return [circle(11, 11, 8.5, fill="#f0e6c8", stroke=OL, sw=1), circle(11, 11, 6.8, stroke=BROWN, sw=0.6),
            path("M11,3.8 L13,11 L9,11 Z", fill=RED, stroke=OL, sw=0.6),
            path("M11,18.2 L13,11 L9,11 Z", fill=WHITE, stroke=OL, sw=0.6), circle(11, 11, 1, fill=OL)]


def wrench(cx=11, cy=11, s=1.0, angle=45, colour=SILVER):
    d = ("M-1.4,-4 L-1.4,6.5 A1.4,1.4 0 0 0 1.4,6.5 L1.4,-4 A3.6,3.6 0 1 0 -1.4,-4 Z "
         "M-0.9,-8.8 L0.9,-8.8 L0.9,-5.6 L-0.9,-5.6 Z")
    return ['<g transform="translate(%s,%s) rotate(%s) scale(%s)">%s</g>' % (
        f(cx), f(cy), f(angle), f(s), path(d, fill=colour, stroke=OL, sw=0.9 / s, extra='fill-rule="evenodd"'))]


def configurator():
    return ship(9.5, 10, 0.85) + wrench(15.5, 15.5, 0.62, 45, GOLD)


def newspaper():
    return [rect(3.5, 4.5, 15, 14, 1, fill=WHITE, stroke=OL, sw=1), rect(5, 6, 12, 3, fill=BLUE),
            rect(5, 10.5, 5, 5.5, fill=SILVER_DARK), line(11.5, 11, 15.5, 11, SILVER_DARK, 1),
            line(11.5, 13.2, 15.5, 13.2, SILVER_DARK, 1), line(11.5, 15.4, 15.5, 15.4, SILVER_DARK, 1),
            path("M18.5,4 C20.5,5.5 20.5,8 18.5,9.5", stroke=ORANGE, sw=1.1, cap="round")]


def tools():
    return wrench(11, 11, 1.0, 45, SILVER) + [
        '<g transform="translate(11,11) rotate(-45)">%s%s</g>' % (
            rect(-1.8, 1.5, 3.6, 7, 1.2, fill=ORANGE, stroke=OL, sw=0.9),
            path("M-0.7,1.5 L-0.7,-7 L0,-8.5 L0.7,-7 L0.7,1.5 Z", fill=SILVER_DARK, stroke=OL, sw=0.7))]


def play():
    return [circle(11, 11, 8.5, fill=GREEN, stroke=OL, sw=1), path("M8.8,6.8 L15.4,11 L8.8,15.2 Z", fill=WHITE)]


def steam_launch():
    return ship(9, 9.5, 0.8) + badge(15.8, 15.8, 4.8, BLUE_DARK, None) + [
        text("S", 15.8, 12.9, 5.8, WHITE, weight=2.2, anchor="middle")]


def database():
    out = []
    for y in (14, 9.5):
        out.append(path("M4.5,%s L4.5,%s A6.5,2.4 0 0 0 17.5,%s L17.5,%s" % (f(y), f(y + 4), f(y + 4), f(y)),
                        fill=BLUE_DARK, stroke=OL, sw=0.9))
    out.append(path("M4.5,5 L4.5,9.5 A6.5,2.4 0 0 0 17.5,9.5 L17.5,5", fill=BLUE_DARK, stroke=OL, sw=0.9))
    out.append(ellipse(11, 5, 6.5, 2.4, fill=BLUE, stroke=OL, sw=0.9))
    return out


def eye_warning():
    return [path("M1.5,10 C5,3.5 17,3.5 20.5,10 C17,16.5 5,16.5 1.5,10 Z", fill=WHITE, stroke=OL, sw=1),
            circle(11, 10, 3.6, fill=BLUE, stroke=OL, sw=0.8), circle(11, 10, 1.5, fill=OL)] + [
        '<g transform="translate(8.5,8.5) scale(0.62)">%s</g>' % "".join(warning_triangle())]


def radar():
    return [circle(11, 11, 8.5, fill="#0a3320", stroke=OL, sw=1), circle(11, 11, 5.5, stroke=GREEN, sw=0.7),
            circle(11, 11, 2.5, stroke=GREEN, sw=0.7), path("M11,11 L11,2.5 A8.5,8.5 0 0 1 18.4,6.8 Z", fill=GREEN,
                                                               opacity=0.6),
            line(11, 11, 11, 2.5, "#9dffbf", 1), circle(15, 13.8, 1, fill="#9dffbf"), circle(7.5, 8, 0.8,
                                                                                             fill="#9dffbf")]


def new_doc():
    return page(3) + badge(16, 16, 4.5, GOLD_DARK, "star")


def sliders():
    return [rect(3.5, 3.5, 15, 15, 1.5, fill=WHITE, stroke=OL, sw=1)] + sum(
        ([line(6, y, 16, y, SILVER_DARK, 1.2), rect(x - 1.3, y - 1.8, 2.6, 3.6, 0.6, fill=BLUE, stroke=OL, sw=0.7)]
         for x, y in ((9, 7.5), (13.5, 11), (8, 14.5))), [])


def tray_arrow(direction):
    out = [path("M3.5,12.5 L3.5,18.5 L18.5,18.5 L18.5,12.5", stroke=OL, sw=3, cap="round"),
           path("M3.5,12.5 L3.5,18.5 L18.5,18.5 L18.5,12.5", stroke=SILVER, sw=1.5, cap="round")]
    if direction == "in":
        out += arrow_down(11, 2.5, 15.5, GREEN)
    else:
        out += arrow_up(11, 2.5, 15.5, BLUE)
    return out


def chain():
    out = []
    for cx, cy in ((8, 14), (14, 8)):
        d = ('<g transform="translate(%s,%s) rotate(-45)">%s%s</g>'
             % (f(cx), f(cy), rect(-5, -2.6, 10, 5.2, 2.6, stroke=OL, sw=3.2),
                rect(-5, -2.6, 10, 5.2, 2.6, stroke=SILVER, sw=1.6)))
        out.append(d)
    return out


def door_close():
    return [rect(5.5, 2.5, 11, 17, 1, fill=BROWN, stroke=OL, sw=1), rect(7, 4, 8, 14, fill="#b8824f"),
            circle(13.2, 11, 0.9, fill=GOLD)] + badge(16.5, 16, 4.5, RED, "x")


def copy_pages():
    return [path("M3.5,2.5 L11.5,2.5 L13.5,4.5 L13.5,15.5 L3.5,15.5 Z", fill=SILVER, stroke=OL, sw=1),
            path("M8.5,6.5 L16.5,6.5 L18.5,8.5 L18.5,19.5 L8.5,19.5 Z", fill=WHITE, stroke=OL, sw=1),
            line(10.5, 11, 16.5, 11, SILVER_DARK, 1), line(10.5, 13.5, 16.5, 13.5, SILVER_DARK, 1),
            line(10.5, 16, 14.5, 16, SILVER_DARK, 1)]


def pen_nib():
    """A drawing pen's nib: the maker of the program, a design studio."""
    return [path("M11,20 L5.5,11 L8,3.5 L14,3.5 L16.5,11 Z", fill=GOLD, stroke=OL, sw=1),
            path("M8,3.5 L14,3.5 L13.4,1.8 L8.6,1.8 Z", fill=STEEL, stroke=OL, sw=0.8),
            line(11, 20, 11, 11.6, OL, 1, "butt"), circle(11, 10.4, 1.4, fill=OL),
            path("M7.4,6 L9.6,6", stroke=WHITE, sw=0.8, cap="round", opacity=0.7)]


# ---------------------------------------------------------------------------------------------
# The tray menu and action icons, index = image index of the action list.
def main_icons(doc_factory):
    """Returns [(slug, builder)] for indices 0..36; builder(doc) -> elements."""
    return [
        ("launch-legacy", lambda d: ship()),
        ("play", lambda d: play()),
        ("save", lambda d: floppy()),
        ("settings", lambda d: gear()),
        ("refresh", lambda d: refresh()),
        ("delete", lambda d: red_x_circle()),
        ("backup", lambda d: archive_box() + arrow_down(11, 1, 10.5)),
        ("restore", lambda d: archive_box() + arrow_up(11, 0.5, 10.5, CYAN)),
        ("exit", lambda d: power()),
        ("about", lambda d: info()),
        ("help", lambda d: question()),
        ("warning", lambda d: warning_triangle()),
        ("web", lambda d: globe()),
        ("launch-alliance", lambda d: hex_letter("A", BLUE)),
        ("launch-legends", lambda d: hex_letter("L", PURPLE)),
        ("launch-mercenary", lambda d: hex_letter("M", GREEN_DARK)),
        ("launch-renegades", lambda d: hex_letter("R", RED)),
        ("launch-via-steam", lambda d: steam_launch()),
        ("orbitra-osd", lambda d: osd()),
        ("show-window", lambda d: window_with_o(d)),
        ("mod-manager", lambda d: puzzle()),
        ("other-games", lambda d: vortex()),
        ("view-folder", lambda d: view_folder()),
        ("schedule", lambda d: clock()),
        ("pilot", lambda d: helmet()),
        ("cash", lambda d: coins()),
        ("starwraith-2", lambda d: digit_badge("2", "#1f4f8a")),
        ("starwraith-3", lambda d: digit_badge("3", "#7a2f8f")),
        ("arvoch-conflict", lambda d: conflict()),
        ("arvoch-alliance", lambda d: shield_star()),
        ("help-contents", lambda d: book(BLUE, "?")),
        ("help-guide", lambda d: book(GREEN_DARK, "star")),
        ("help-readme", lambda d: page(4)),
        ("tour-guide", lambda d: compass()),
        ("ship-configurator", lambda d: configurator()),
        ("news-viewer", lambda d: newspaper()),
        ("tools", lambda d: tools()),
    ]


# The Orbitra window's tool-bar pictures.
def orbitra_icons():
    return [
        ("make-backup", lambda d: archive_box() + badge(16.5, 5.5, 4.5, GREEN, "plus")),
        ("restore-backup", lambda d: archive_box() + badge(16.5, 5.5, 4.5, CYAN, "up")),
        ("delete-backup", lambda d: archive_box() + badge(16.5, 5.5, 4.5, RED, "x")),
        ("refresh", lambda d: refresh()),
        ("save", lambda d: floppy()),
        ("add-entry", lambda d: page(3) + badge(16, 16, 4.5, GREEN, "plus")),
        ("delete-entry", lambda d: page(3) + badge(16, 16, 4.5, RED, "minus")),
        ("database", lambda d: database()),
        ("spoiler-import", lambda d: eye_warning()),
        ("auto-collect", lambda d: radar()),
        ("pilot-add", lambda d: helmet() + badge(17, 17, 4.2, GREEN, "plus")),
        ("pilot-edit", lambda d: helmet() + badge(17, 17, 4.2, BLUE, "pencil")),
        ("pilot-delete", lambda d: helmet() + badge(17, 17, 4.2, RED, "x")),
        ("new", lambda d: new_doc()),
        ("open", lambda d: folder()),
        ("save-as", lambda d: floppy() + badge(17, 17, 4.2, GOLD_DARK, "pencil")),
        ("properties", lambda d: sliders()),
        ("import", lambda d: tray_arrow("in")),
        ("export", lambda d: tray_arrow("out")),
        ("help-contents", lambda d: book(BLUE, "?")),
        ("links", lambda d: chain()),
        ("close", lambda d: door_close()),
        ("settings", lambda d: gear()),
        ("about", lambda d: info()),
        ("copy", lambda d: copy_pages()),
    ]


# The about box's tree icons, index = the page number the node shows.
def about_icons():
    return [
        ("about-orbitra", lambda d: [circle(11, 11, 10, fill=NAVY_BAR)] + metallic_o(d, 11, 11, 8.2, 3.6)),
        ("application-details", lambda d: sliders()),
        ("with-thanks", lambda d: [path("M11,19 C5,14.5 2.5,11.5 2.5,7.8 C2.5,4.8 4.6,3 7,3 C8.8,3 10.2,4 11,5.6"
                                        " C11.8,4 13.2,3 15,3 C17.4,3 19.5,4.8 19.5,7.8 C19.5,11.5 17,14.5 11,19 Z",
                                        fill=RED, stroke=OL, sw=1),
                                   path("M5.5,7 C5.5,5.6 6.4,5 7.4,5", stroke=WHITE, sw=1, cap="round", opacity=0.7)]),
        ("feedback", lambda d: [rect(2.5, 5.5, 17, 12, 1, fill=WHITE, stroke=OL, sw=1),
                                path("M2.8,6 L11,12.5 L19.2,6", stroke=OL, sw=1),
                                path("M2.8,17 L8.6,11 M19.2,17 L13.4,11", stroke=SILVER_DARK, sw=0.8)]),
        ("links", lambda d: chain()),
        ("updates", lambda d: [circle(11, 11, 8.5, fill=GREEN, stroke=OL, sw=1)] + arrow_down(11, 5, 16.5, WHITE,
                                                                                              3.2)),
        ("about-evochron", lambda d: [circle(11, 11, 10, fill="#0a1f3a")] + ship(11, 11, 0.95)),
        ("about-maker", lambda d: pen_nib()),
    ]

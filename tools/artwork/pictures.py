"""Single pictures, rank insignia and the configurator's equipment and weapon pictures."""

import math

import glyphs
from svgkit import (BLUE, BLUE_DARK, CYAN, DEEP, GOLD, GOLD_DARK, GREEN, NAVY_BAR, OL, ORANGE, PURPLE, RED, SILVER,
                    SILVER_DARK, STEEL, WHITE, WINDOW, WINDOW_LIGHT, YELLOW, Doc, Rng, circle, ellipse, f, line,
                    path, poly, rect, star_points, text, text_width)


def starfield(doc, w, h, count, seed, y_max=None):
    rng = Rng(seed)
    out = []
    for _ in range(count):
        x = rng.uniform(0, w)
        y = rng.uniform(0, y_max if y_max else h)
        r = 0.35 + rng.next() ** 3 * 1.1
        o = 0.35 + rng.next() * 0.6
        out.append(circle(x, y, r, fill="#ffffff", opacity=o))
    return out


def app_icon(size=256):
    """The application and tray icon: a large metallic O on a dark ground, with a thin orbit."""
    d = Doc(size, size, (0, 0, 64, 64))
    ground = d.radial([(0, "#0d4a85"), (0.65, "#04274c"), (1, "#021a33")], 32, 26, 40)
    d.add(rect(1, 1, 62, 62, 12, fill=ground, stroke="#0b1b2e", sw=2))
    d.add(*starfield(d, 64, 64, 14, 7))
    # the orbit: a tilted ellipse that passes behind the ring at the top and in front at the bottom
    orbit = 'transform="rotate(-22 32 32)"'
    d.add(ellipse(32, 32, 29, 9, stroke="#7fdcff", sw=1.6, opacity=0.8, extra=orbit))
    d.add(*glyphs.metallic_o(d, 32, 32, 25, 12))
    d.add('<g %s>%s</g>' % (orbit, path("M3,32 A29,9 0 0 0 61,32", stroke="#7fdcff", sw=1.8, cap="round")))
    d.add(circle(32 + 29 * 0.927, 32 - 29 * 0.375 + 3.4, 2.8, fill="#ffb347", stroke=OL, sw=0.8))
    return d.text()


def wordmark(d, x, y, height, anchor="start", sub=None):
    """ORBITRA in metal letters, with an optional line below set to the same width."""
    metal = d.linear([(0, "#ffffff"), (0.45, "#c9d4e0"), (0.55, "#8fa1b6"), (1, "#e9f0f7")], 0, y, 0, y + height)
    out = [text("ORBITRA", x, y, height, metal, spacing=0.55, weight=1.5, outline=OL, outline_extra=height * 0.06,
                anchor=anchor)]
    if sub:
        width = text_width("ORBITRA", height, 0.55, 1.5)
        sub_height = width / text_width(sub, 1.0, 0.3, 1.3)
        out.append(text(sub, x, y + height * 1.45, sub_height, "#8fc8ff", spacing=0.3, weight=1.3, anchor=anchor))
    return out


def banner():
    w, h = 846, 84
    d = Doc(w, h)
    sky = d.linear([(0, "#021a33"), (0.55, NAVY_BAR), (1, WINDOW)], 0, 0, w, 0)
    d.add(rect(0, 0, w, h, fill=sky))
    d.add(*starfield(d, w, h, 120, 11))
    planet = d.radial([(0, "#2f86d6"), (0.6, "#0d4f94"), (1, "#062b52")], 760, 150, 150, 700, 100)
    d.add(circle(790, 190, 150, fill="#58b6ff", opacity=0.18), circle(790, 190, 144, fill=planet))
    d.add(path("M620,84 C660,30 900,10 846,40", stroke="#7fdcff", sw=1, opacity=0.5))
    d.add(path("M150,70 C400,40 640,28 846,22", stroke="#7fdcff", sw=0.8, opacity=0.35))
    # the mark, the name and what it is
    d.add(circle(44, 42, 33, fill="#021a33", opacity=0.6))
    d.add(*glyphs.metallic_o(d, 44, 42, 30, 13))
    d.add(*wordmark(d, 92, 20, 30, sub="EVOCHRON LEGACY SE COMPANION"))
    d.add(line(0, h - 1, w, h - 1, WINDOW_LIGHT, 2, "butt"))
    return d.text()


def splash():
    w, h = 512, 256
    d = Doc(w, h)
    sky = d.radial([(0, "#0b3f73"), (0.6, "#03284e"), (1, "#01142a")], 180, 90, 360)
    d.add(rect(0, 0, w, h, fill=sky))
    d.add(*starfield(d, w, 226, 90, 23))
    planet = d.radial([(0, "#3d9be6"), (0.55, "#1260a8"), (1, "#06305a")], 470, 230, 170, 430, 150)
    d.add(circle(520, 300, 170, fill="#58b6ff", opacity=0.15), circle(520, 300, 164, fill=planet))
    d.add(path("M20,200 C140,120 420,70 505,95", stroke="#7fdcff", sw=1.2, opacity=0.45))
    orbit = 'transform="rotate(-22 104 110)"'
    d.add(ellipse(104, 110, 84, 22, stroke="#7fdcff", sw=2, opacity=0.75, extra=orbit))
    d.add(*glyphs.metallic_o(d, 104, 110, 62, 26))
    d.add('<g %s>%s</g>' % (orbit, path("M20,110 A84,22 0 0 0 188,110", stroke="#7fdcff", sw=2.2, cap="round")))
    d.add(circle(104 + 84 * 0.927, 110 - 84 * 0.375 + 8, 5.5, fill="#ffb347", stroke=OL, sw=1))
    d.add(*wordmark(d, 200, 88, 30, sub="EVOCHRON LEGACY SE COMPANION"))
    # the status line sits at the bottom left (21, 237): keep that strip plain and dark
    d.add(rect(0, 226, w, 30, fill="#01142a", opacity=0.85), line(0, 226, w, 226, WINDOW_LIGHT, 1, "butt"))
    d.add(rect(0.5, 0.5, w - 1, h - 1, stroke=WINDOW_LIGHT, sw=1))
    return d.text()


def warning():
    d = Doc(128, 128)
    body = d.linear([(0, "#ffe27a"), (1, "#f5b400")], 0, 14, 0, 112)
    d.add(path("M64,12 C68,12 70,14 72,17.5 L116.5,97 C120,103 117,110 110,110 L18,110 C11,110 8,103 11.5,97"
               " L56,17.5 C58,14 60,12 64,12 Z", fill=body, stroke="#3a2a00", sw=4))
    d.add(path("M64,24 L108,102 L20,102 Z", stroke="#ffffff", sw=2, opacity=0.35))
    d.add(path("M58,44 L70,44 L67.5,80 L60.5,80 Z", fill="#2a1f00", stroke="#2a1f00", sw=2))
    d.add(circle(64, 92, 6.5, fill="#2a1f00"))
    return d.text()


def cargo_picture():
    d = Doc(48, 50)
    d.add(path("M4,16 L24,8 L44,16 L44,38 L24,46 L4,38 Z", fill="#c25a1c", stroke=OL, sw=1.4))
    d.add(path("M4,16 L24,24 L44,16 M24,24 L24,46", stroke=OL, sw=1.2))
    d.add(path("M4,16 L24,24 L24,46 L4,38 Z", fill="#e8792d"))
    d.add(path("M24,24 L44,16 L44,38 L24,46 Z", fill="#b14f16"))
    for i in range(1, 5):
        x = 4 + i * 4
        d.add(line(x, 16 + i * 1.6 + 1.5, x, 38 + i * 1.6 - 1.5, "#8f3d0f", 1))
        x2 = 24 + i * 4
        d.add(line(x2, 24 - i * 1.6 + 1.5, x2, 46 - i * 1.6 - 1.5, "#7c340c", 1))
    d.add(path("M4,16 L24,8 L44,16 L24,24 Z", fill="#f09a55", stroke=OL, sw=1.2))
    d.add(path("M4,16 L24,24 L44,16 M24,24 L24,46", stroke=OL, sw=1.2))
    d.add(path("M4,16 L24,8 L44,16 L44,38 L24,46 L4,38 Z", stroke=OL, sw=1.4))
    d.add(path("M12,12.8 L32,20.8", stroke="#ffffff", sw=1.2, opacity=0.5))
    return d.text()


def tile(d, size):
    face = d.linear([(0, "#0d5596"), (1, "#042f5a")], 0, 0, 0, size)
    return [rect(1, 1, size - 2, size - 2, size * 0.18, fill=face, stroke="#2a79c4", sw=1.2),
            rect(2.5, 2.5, size - 5, size * 0.42, size * 0.15, fill="#ffffff", opacity=0.06)]


def page_button(kind):
    """50 x 50 pictures of the Orbitra window's page buttons, for the navy page-button bar."""
    d = Doc(50, 50)
    d.add(*tile(d, 50))
    if kind == "btnBackup":
        inner = glyphs.archive_box() + glyphs.arrow_down(11, 1, 10.5)
    elif kind == "btnEcon":
        inner = [rect(3, 12, 3.6, 7, fill=BLUE, stroke=OL, sw=0.8), rect(8, 8, 3.6, 11, fill=CYAN, stroke=OL, sw=0.8),
                 rect(13, 10, 3.6, 9, fill=BLUE, stroke=OL, sw=0.8),
                 path("M2.5,9 L7.5,5.5 L12,7.5 L19.5,2.5", stroke=OL, sw=2.6, cap="round"),
                 path("M2.5,9 L7.5,5.5 L12,7.5 L19.5,2.5", stroke=GREEN, sw=1.4, cap="round"),
                 line(2, 19.5, 20, 19.5, SILVER, 1.2)]
    elif kind == "btnCargo":
        inner = ['<g transform="scale(0.4583,0.44)">%s</g>' % _cargo_inner()]
    elif kind == "btnPilotManager":
        inner = glyphs.helmet()
    elif kind == "btnAstroNavigation":
        inner = [ellipse(11, 11, 9.5, 4, stroke=CYAN, sw=0.9, extra='transform="rotate(-20 11 11)"'),
                 circle(11, 11, 5, fill=ORANGE, stroke=OL, sw=1),
                 path("M7.5,9.5 C9,11 13,11.5 15.6,10", stroke="#b0541a", sw=0.9),
                 circle(19.2, 8, 1.6, fill=SILVER, stroke=OL, sw=0.6),
                 path(poly(star_points(4, 4, 2.6, 0.8, 4)), fill=WHITE)]
    elif kind == "btnLoadOut":
        inner = glyphs.ship(11, 10.5, 1.0) + [rect(2.2, 13.6, 2, 3, 0.6, fill=RED), rect(17.8, 13.6, 2, 3, 0.6, fill=RED)]
    elif kind == "btnEarnLoss":
        inner = glyphs.coins()[:-2] + glyphs.arrow_up(16.5, 1, 9, GREEN, 2.4) + glyphs.arrow_down(5.5, 1, 9, RED, 2.4)
    else:
        raise ValueError(kind)
    d.add('<g transform="translate(7,7) scale(1.636)">%s</g>' % "".join(inner))
    return d.text()


def _cargo_inner():
    text_ = cargo_picture()
    return text_[text_.index(">", text_.index("<svg")) + 1:text_.rindex("</svg>")]


SIDE_BAR = {
    "btnClose1": lambda d: glyphs.ship(11, 10, 1.0),
    "btnClose2": lambda d: glyphs.helmet() + glyphs.badge(17, 17, 4.2, GREEN, "check"),
    "btnOrbitra": lambda d: glyphs.osd(),
    "btnClose": lambda d: glyphs.door_close(),
    "btnAboutOrbitra": lambda d: glyphs.info(),
    "btnSettings": lambda d: glyphs.gear(),
}


def side_bar(kind):
    d = Doc(32, 32, (0, 0, 22, 22))
    d.add(*SIDE_BAR[kind](d))
    return d.text()


def news_ion():
    d = Doc(64, 64)
    face = d.radial([(0, "#0e5aa0"), (1, "#032349")], 32, 28, 34)
    d.add(circle(32, 32, 30, fill=face, stroke="#2a79c4", sw=2))
    d.add(path("M32,26 L42,56 M32,26 L22,56 M25,46 L39,46 M28,36 L36,36 M25,46 L36,36 M39,46 L28,36",
               stroke=SILVER, sw=2.2, cap="round"))
    d.add(circle(32, 22, 4.5, fill=ORANGE, stroke=OL, sw=1.2))
    for r in (10, 16):
        for s in (1, -1):
            a0, a1 = (-50, 50) if s == 1 else (130, 230)
            x0 = 32 + r * math.cos(math.radians(a0))
            y0 = 22 + r * math.sin(math.radians(a0))
            x1 = 32 + r * math.cos(math.radians(a1))
            y1 = 22 + r * math.sin(math.radians(a1))
            d.add(path("M%s,%s A%s,%s 0 0 1 %s,%s" % (f(x0), f(y0), r, r, f(x1), f(y1)), stroke=CYAN, sw=2.4,
                       cap="round", opacity=1.0 if r == 10 else 0.7))
    return d.text()


def news_banner():
    w, h = 480, 64
    d = Doc(w, h)
    sky = d.linear([(0, "#021a33"), (0.6, NAVY_BAR), (1, WINDOW)], 0, 0, w, 0)
    d.add(rect(0, 0, w, h, fill=sky))
    d.add(*starfield(d, w, h, 60, 31))
    for i, r in enumerate((11, 19, 27)):
        for s in (1, -1):
            a = r * 0.7
            d.add(path("M%s,%s A%s,%s 0 0 %d %s,%s" % (f(440 + s * a), f(30 - a), r, r, 1 if s == 1 else 0,
                                                      f(440 + s * a), f(30 + a)),
                       stroke=CYAN, sw=2, cap="round", opacity=0.95 - i * 0.25))
    d.add(path("M440,32 L446,60 M440,32 L434,60 M436.5,50 L443.5,50", stroke=SILVER, sw=1.6, cap="round"))
    d.add(circle(440, 30, 4.5, fill=ORANGE, stroke=OL, sw=1))
    metal = d.linear([(0, "#ffffff"), (0.5, "#c9d4e0"), (1, "#8fa1b6")], 0, 14, 0, 36)
    d.add(text("IN-GAME NEWS", 20, 14, 22, metal, spacing=0.5, weight=1.5, outline=OL, outline_extra=1.4))
    d.add(text("CONTRACTS  EVENTS  TRADES  NOTICES", 21, 44, 7, "#8fc8ff", spacing=0.5, weight=1.3))
    d.add(line(0, h - 1, w, h - 1, WINDOW_LIGHT, 2, "butt"))
    return d.text()


# ---------------------------------------------------------------------------------------------
def _plate(d, fill, border, bw=1.2):
    return [rect(0.8, 0.8, 58.4, 18.4, 3, fill=fill, stroke=border, sw=bw)]


def _row(count, size, gap):
    total = count * size + (count - 1) * gap
    x0 = 30 - total / 2 + size / 2
    return [x0 + i * (size + gap) for i in range(count)]


def civil_rank(index):
    """Civilian insignia: one to five silver pips, then one to five gold stars on a gold-edged plate."""
    d = Doc(60, 20)
    if index < 5:
        d.add(*_plate(d, "#0d2d52", SILVER_DARK))
        for x in _row(index + 1, 6.4, 3.2):
            d.add(circle(x, 10, 3.2, fill=SILVER, stroke=OL, sw=0.8), circle(x - 0.9, 9.1, 1, fill=WHITE, opacity=0.8))
    else:
        n = index - 4
        plate = "#3a2a08" if index == 9 else "#0d2d52"
        d.add(*_plate(d, plate, GOLD, 1.6 if index == 9 else 1.2))
        size = 9.6 if n < 5 else 9.0
        for x in _row(n, size, 1.6):
            d.add(path(poly(star_points(x, 10.6, size / 2 + 0.4, size / 4.4)), fill=GOLD, stroke=OL, sw=0.7))
    return d.text()


def military_rank(index):
    """Military insignia: sleeve lace for the officers, silver stars for the flag ranks."""
    d = Doc(60, 20)
    lace = [[], ["t"], ["w"], ["w", "t"], ["w", "w"], ["w", "t", "w"], ["w", "w", "w"], ["w", "w", "w", "w"]]
    if index <= 6:
        stripes = [["t"], ["w"], ["w", "t"], ["w", "w"], ["w", "t", "w"], ["w", "w", "w"], ["w", "w", "w", "w"]][index]
        d.add(*_plate(d, "#1a2430", GOLD_DARK))
        heights = {"w": 2.8, "t": 1.3}
        total = sum(heights[s] for s in stripes) + 1.6 * (len(stripes) - 1)
        y = 10 - total / 2
        for s in stripes:
            d.add(rect(6, y, 48, heights[s], 0.4, fill=GOLD, stroke=OL, sw=0.4))
            y += heights[s] + 1.6
    else:
        n = {7: 1, 8: 3, 9: 5}[index]
        d.add(*_plate(d, "#1a2430", GOLD, 1.6))
        d.add(rect(3, 15, 54, 2.4, 0.4, fill=GOLD))
        for x in _row(n, 9.4, 1.4):
            d.add(path(poly(star_points(x, 8.4, 5, 2.1)), fill=SILVER, stroke=OL, sw=0.7))
    del lace
    return d.text()


# ---------------------------------------------------------------------------------------------
def _item_tile(d, accent):
    face = d.radial([(0, "#0c4a86"), (0.75, "#052a52"), (1, "#031d3a")], 50, 46, 62)
    return [rect(0.5, 0.5, 99, 99, 9, fill=face, stroke=accent, sw=1.2)]


def _scaled(items, s=3.6, dx=10.4, dy=10.4):
    return '<g transform="translate(%s,%s) scale(%s)">%s</g>' % (f(dx), f(dy), f(s), "".join(items))


EQUIPMENT = [
    ("shield-booster", lambda d: [circle(50, 52, 34, fill="#4fd1ff", opacity=0.15),
                                  circle(50, 52, 34, stroke=CYAN, sw=3, opacity=0.8),
                                  circle(50, 52, 26, stroke=CYAN, sw=1.5, opacity=0.5),
                                  _scaled(glyphs.ship(11, 11, 0.8, flame=None), 3.0, 17, 19)]),
    ("fuel-processor", lambda d: [rect(32, 18, 36, 66, 10, fill=STEEL, stroke=OL, sw=2),
                                  rect(38, 34, 24, 40, 4, fill="#ffb347", stroke=OL, sw=1.5),
                                  rect(38, 54, 24, 20, 4, fill=ORANGE),
                                  rect(42, 10, 16, 10, 2, fill=SILVER_DARK, stroke=OL, sw=1.5),
                                  line(32, 28, 68, 28, OL, 1.5, "butt")]),
    ("mining-beam", lambda d: [path("M58,76 L70,64 L84,70 L88,84 L74,92 L60,88 Z", fill="#8a7a6a", stroke=OL, sw=2),
                               path("M20,22 L66,72", stroke="#ff5b4f", sw=6, cap="round", opacity=0.5),
                               path("M20,22 L66,72", stroke="#ffd0c9", sw=2, cap="round"),
                               rect(10, 10, 18, 18, 4, fill=SILVER, stroke=OL, sw=2,
                                    extra='transform="rotate(45 19 19)"'),
                               circle(66, 72, 5, fill=YELLOW)]),
    ("tractor-beam", lambda d: [path("M30,20 L70,20 L86,86 L14,86 Z", fill=CYAN, opacity=0.18),
                                path("M30,20 L14,86 M70,20 L86,86", stroke=CYAN, sw=1.5, opacity=0.7),
                                rect(28, 10, 44, 12, 4, fill=SILVER, stroke=OL, sw=2)] + [
        ellipse(50, 40 + i * 14, 14 + i * 6, 3 + i, stroke=CYAN, sw=2, opacity=0.9 - i * 0.15) for i in range(3)] + [
        rect(40, 74, 20, 14, 2, fill="#c25a1c", stroke=OL, sw=1.5)]),
    ("scanner", lambda d: [_scaled(glyphs.radar(), 3.8, 8.2, 8.2)]),
    ("cloak", lambda d: [_scaled(glyphs.ship(11, 11, 1.0, flame=None), 3.6, 10.4, 10.4),
                         rect(6, 6, 88, 88, 8, fill="#031d3a", opacity=0.55),
                         _scaled(glyphs.ship(11, 11, 1.0, flame=None, body="none", glass="none"), 3.6, 10.4, 10.4)]),
    ("repair-system", lambda d: [_scaled(glyphs.wrench(11, 11, 1.0, 45, SILVER), 3.6, 10.4, 10.4),
                                 path(poly(star_points(74, 26, 12, 4, 4)), fill=YELLOW, stroke=OL, sw=1.2),
                                 path(poly(star_points(26, 76, 7, 2.4, 4)), fill=YELLOW)]),
    ("afterburner", lambda d: [ellipse(50, 70, 16, 26, fill=ORANGE, opacity=0.9), ellipse(50, 66, 9, 18, fill=YELLOW),
                               ellipse(50, 60, 4, 10, fill=WHITE),
                               rect(30, 14, 40, 34, 8, fill=STEEL, stroke=OL, sw=2),
                               rect(36, 40, 28, 10, 3, fill="#3a4552", stroke=OL, sw=1.5)]),
    ("jump-drive", lambda d: [ellipse(50, 50, 38, 38, stroke=PURPLE, sw=3, opacity=0.5),
                              ellipse(50, 50, 28, 28, stroke=PURPLE, sw=3, opacity=0.75),
                              ellipse(50, 50, 18, 18, stroke="#c9a7ff", sw=3),
                              circle(50, 50, 8, fill=WHITE),
                              path(poly(star_points(50, 50, 14, 3, 4)), fill=WHITE, opacity=0.8)]),
    ("cargo-expander", lambda d: [_scaled([_cargo_inner()], 1.5, 14, 12),
                                  _scaled(glyphs.badge(16.5, 16.5, 4.5, GREEN, "plus"), 3.6, 10.4, 10.4)]),
]

WEAPONS = [
    ("particle-cannon", lambda d: [rect(14, 58, 40, 16, 4, fill=STEEL, stroke=OL, sw=2),
                                   rect(52, 62, 20, 8, 2, fill=SILVER_DARK, stroke=OL, sw=1.5)] + [
        ellipse(78 + i * 0, 66 - 14 * i, 6 - i, 3, fill=["#7fdfff", "#b8f0ff", "#ffffff"][i],
                extra='transform="rotate(-30 %d %d)"' % (78, 66 - 14 * i)) for i in range(3)]),
    ("beam-laser", lambda d: [rect(10, 42, 30, 16, 4, fill=STEEL, stroke=OL, sw=2),
                              path("M40,50 L92,50", stroke="#ff3b3b", sw=8, cap="round", opacity=0.4),
                              path("M40,50 L92,50", stroke="#ffd6d6", sw=2.5, cap="round"),
                              circle(40, 50, 6, fill="#ff6b6b", stroke=OL, sw=1.5)]),
    ("missile", lambda d: ['<g transform="rotate(-45 50 50)">%s</g>' % "".join([
        ellipse(50, 90, 6, 12, fill=ORANGE, opacity=0.9), ellipse(50, 88, 3, 6, fill=YELLOW),
        path("M50,10 C56,18 57,24 57,30 L57,78 L43,78 L43,30 C43,24 44,18 50,10 Z", fill=SILVER, stroke=OL, sw=2),
        path("M43,62 L32,80 L43,78 Z M57,62 L68,80 L57,78 Z", fill=RED, stroke=OL, sw=1.5),
        path("M50,10 C56,18 57,24 57,28 L43,28 C43,24 44,18 50,10 Z", fill=RED, stroke=OL, sw=1.5)])]),
    ("torpedo", lambda d: ['<g transform="rotate(-45 50 50)">%s</g>' % "".join([
        ellipse(50, 92, 9, 10, fill="#7fdfff", opacity=0.9),
        path("M50,8 C62,14 64,26 64,34 L64,82 L36,82 L36,34 C36,26 38,14 50,8 Z", fill="#6b7560", stroke=OL, sw=2),
        path("M36,66 L24,86 L36,82 Z M64,66 L76,86 L64,82 Z", fill="#3f463a", stroke=OL, sw=1.5),
        rect(36, 40, 28, 6, fill=YELLOW), rect(36, 50, 28, 3, fill=OL)])]),
    ("mine", lambda d: [path(poly([(50 + r * math.cos(math.radians(a)), 52 + r * math.sin(math.radians(a)))
                                   for i, a in enumerate(range(0, 360, 15)) for r in [(36 if i % 2 == 0 else 24)]]),
                             fill="#3a4552", stroke=OL, sw=2),
                        circle(50, 52, 20, fill=STEEL, stroke=OL, sw=2), circle(50, 52, 7, fill=RED),
                        circle(50, 52, 3, fill="#ffd0c9")]),
    ("countermeasure", lambda d: [path("M20,80 C30,60 40,50 50,20", stroke=ORANGE, sw=3, cap="round", opacity=0.6),
                                  path("M50,80 C50,60 55,40 70,22", stroke=ORANGE, sw=3, cap="round", opacity=0.6),
                                  path("M80,80 C70,66 70,50 84,34", stroke=ORANGE, sw=3, cap="round", opacity=0.6)] + [
        circle(x, y, 7, fill=YELLOW, stroke=ORANGE, sw=2) for x, y in ((50, 20), (70, 22), (84, 34))] + [
        circle(x, y, 3, fill=WHITE) for x, y in ((50, 20), (70, 22), (84, 34))]),
    ("emp", lambda d: [circle(50, 50, 38, stroke=CYAN, sw=2, opacity=0.4),
                       circle(50, 50, 28, stroke=CYAN, sw=2.5, opacity=0.7),
                       path("M56,14 L36,54 L50,54 L42,86 L66,42 L52,42 Z", fill=YELLOW, stroke=OL, sw=2)]),
    ("rail-gun", lambda d: [rect(8, 44, 70, 6, 2, fill=SILVER, stroke=OL, sw=1.5),
                            rect(8, 54, 70, 6, 2, fill=SILVER, stroke=OL, sw=1.5),
                            rect(8, 38, 26, 28, 5, fill=STEEL, stroke=OL, sw=2)] + [
        rect(40 + i * 10, 41, 3, 22, 1, fill=BLUE, stroke=OL, sw=1) for i in range(4)] + [
        path("M80,52 L96,52", stroke="#7fdfff", sw=5, cap="round"), circle(96, 52, 3, fill=WHITE)]),
]


def item(kind, builder):
    d = Doc(100, 100)
    d.add(*_item_tile(d, "#2a79c4" if kind == "equipment" else "#c0504a"))
    d.add(*builder(d))
    return d.text()

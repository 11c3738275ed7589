"""Small helpers for writing Orbitra's SVG artwork by code.

Everything stays inside SVG Tiny 1.2 as Qt's SVG renderer reads it: paths, basic shapes,
linear and radial gradients, opacity and transforms. No filters, masks, clip paths, patterns
or text elements: letters are drawn with the stroke font below, so no font has to be present.
"""

import math
import re

# The palette. The page-button bar of the Orbitra window is NAVY_BAR; its window is WINDOW.
NAVY_BAR = "#03284e"
WINDOW = "#05407a"
WINDOW_LIGHT = "#075cb1"
DEEP = "#021a33"
OL = "#0b1b2e"  # outline of small icons: reads on light menus and dark lists alike
WHITE = "#f4f8fc"
SILVER = "#c9d4e0"
SILVER_DARK = "#8a9bb0"
STEEL = "#6b7a8c"
BLUE = "#3d8fe0"
BLUE_DARK = "#1f5fa8"
CYAN = "#4fd1ff"
GOLD = "#f5c542"
GOLD_DARK = "#c08a1e"
ORANGE = "#ff8c3a"
RED = "#e5484d"
GREEN = "#3fbf6a"
GREEN_DARK = "#23884a"
PURPLE = "#9b6cff"
YELLOW = "#ffd84d"
BROWN = "#9c6b3e"


def f(v):
    """Number as short text."""
    if abs(v - round(v)) < 1e-6:
        return str(int(round(v)))
    return ("%.2f" % v).rstrip("0").rstrip(".")


class Doc:
    """One SVG document: a body and the gradients it uses."""

    def __init__(self, width, height, view=None):
        self.width = width
        self.height = height
        self.view = view or (0, 0, width, height)
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, stem):
        self._ids += 1
        return "%s%d" % (stem, self._ids)

    def linear(self, stops, x1, y1, x2, y2, user=True):
        gid = self.uid("lg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        s = "".join(self._stop(o, c) for o, c in stops)
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
                         % (gid, f(x1), f(y1), f(x2), f(y2), units, s))
        return "url(#%s)" % gid

    def radial(self, stops, cx, cy, r, fx=None, fy=None):
        gid = self.uid("rg")
        s = "".join(self._stop(o, c) for o, c in stops)
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s" '
                         'gradientUnits="userSpaceOnUse">%s</radialGradient>'
                         % (gid, f(cx), f(cy), f(r), f(cx if fx is None else fx), f(cy if fy is None else fy), s))
        return "url(#%s)" % gid

    @staticmethod
    def _stop(offset, colour):
        if isinstance(colour, tuple):
            colour, opacity = colour
            return '<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(offset), colour, f(opacity))
        return '<stop offset="%s" stop-color="%s"/>' % (f(offset), colour)

    def add(self, *items):
        for item in items:
            if item:
                self.body.append(item)
        return self

    def text(self):
        vx, vy, vw, vh = self.view
        out = ['<?xml version="1.0" encoding="UTF-8"?>',
               '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
               'width="%s" height="%s" viewBox="%s %s %s %s">' % (f(self.width), f(self.height), f(vx), f(vy), f(vw), f(vh))]
        if self.defs:
            out.append("<defs>" + "".join(self.defs) + "</defs>")
        out.extend(self.body)
        out.append("</svg>")
        return "\n".join(out) + "\n"


def attrs(fill=None, stroke=None, sw=None, opacity=None, extra=None, cap=None, join="round"):
    a = []
    a.append('fill="%s"' % (fill if fill else "none"))
    if stroke:
        a.append('stroke="%s"' % stroke)
        a.append('stroke-width="%s"' % f(sw if sw is not None else 1))
        if join:
            a.append('stroke-linejoin="%s"' % join)
        if cap:
            a.append('stroke-linecap="%s"' % cap)
    if opacity is not None:
        a.append('opacity="%s"' % f(opacity))
    if extra:
        a.append(extra)
    return " ".join(a)


def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(**kw))


def rect(x, y, w, h, r=0, **kw):
    rr = ' rx="%s" ry="%s"' % (f(r), f(r)) if r else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s %s/>' % (f(x), f(y), f(w), f(h), rr, attrs(**kw))


def circle(cx, cy, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), attrs(**kw))


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(cx), f(cy), f(rx), f(ry), attrs(**kw))


def line(x1, y1, x2, y2, stroke, sw=1, cap="round", opacity=None):
    return path("M%s,%s L%s,%s" % (f(x1), f(y1), f(x2), f(y2)), stroke=stroke, sw=sw, cap=cap, opacity=opacity)


def poly(points, closed=True):
    d = "M" + " L".join("%s,%s" % (f(x), f(y)) for x, y in points)
    return d + (" Z" if closed else "")


def group(items, transform=None, opacity=None):
    a = []
    if transform:
        a.append('transform="%s"' % transform)
    if opacity is not None:
        a.append('opacity="%s"' % f(opacity))
    return "<g %s>%s</g>" % (" ".join(a), "".join(i for i in items if i))


def mirror_x(points, cx):
    return [(2 * cx - x, y) for x, y in points]


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def gear_path(cx, cy, r_out, r_in, teeth, hole=0.0):
    pts = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step - math.pi / 2
        for da, r in ((-0.30, r_in), (-0.18, r_out), (0.18, r_out), (0.30, r_in)):
            ang = a + da * step * 1.6
            pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    d = poly(pts)
    if hole:
        d += " M%s,%s A%s,%s 0 1 0 %s,%s A%s,%s 0 1 0 %s,%s Z" % (
            f(cx + hole), f(cy), f(hole), f(hole), f(cx - hole), f(cy), f(hole), f(hole), f(cx + hole), f(cy))
    return d


def arc_path(cx, cy, r, a0, a1):
    """Arc from angle a0 to a1 (degrees, clockwise on screen)."""
    x0 = cx + r * math.cos(math.radians(a0))
    y0 = cy + r * math.sin(math.radians(a0))
    x1 = cx + r * math.cos(math.radians(a1))
    y1 = cy + r * math.sin(math.radians(a1))
    large = 1 if (a1 - a0) % 360 > 180 else 0
    return "M%s,%s A%s,%s 0 %d 1 %s,%s" % (f(x0), f(y0), f(r), f(r), large, f(x1), f(y1))


class Rng:
    """Tiny deterministic generator so star fields come out the same every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1103515245 * self.state + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF

    def uniform(self, a, b):
        return a + (b - a) * self.next()


# ---------------------------------------------------------------------------------------------
# Stroke font: capitals and a few digits drawn as centre lines in a box 10 units high.
# Each glyph: (advance width, path data). Drawn with a round-capped stroke.
GLYPHS = {
    "A": (8, "M0,10 L4,0 L8,10 M1.5,6.4 L6.5,6.4"),
    "B": (7, "M0,5 L4.3,5 A2.5,2.5 0 0 0 4.3,0 L0,0 L0,10 L4.6,10 A2.5,2.5 0 0 0 4.6,5"),
    "C": (8.6, "M8.54,1.46 A5,5 0 1 0 8.54,8.54"),
    "D": (8, "M0,0 L0,10 L3,10 A5,5 0 0 0 3,0 Z"),
    "E": (6.5, "M6.5,0 L0,0 L0,10 L6.5,10 M0,5 L5.2,5"),
    "F": (6.5, "M6.5,0 L0,0 L0,10 M0,5 L5.2,5"),
    "G": (9.6, "M8.54,1.46 A5,5 0 1 0 10,5.4 L5.6,5.4"),
    "H": (7, "M0,0 L0,10 M7,0 L7,10 M0,5 L7,5"),
    "I": (0, "M0,0 L0,10"),
    "J": (6, "M6,0 L6,7 A3,3 0 0 1 0,7"),
    "K": (7, "M0,0 L0,10 M7,0 L0,6.2 M2.4,4.1 L7,10"),
    "L": (6, "M0,0 L0,10 L6,10"),
    "M": (9, "M0,10 L0,0 L4.5,7 L9,0 L9,10"),
    "N": (7.5, "M0,10 L0,0 L7.5,10 L7.5,0"),
    "O": (10, "M10,5 A5,5 0 1 0 0,5 A5,5 0 1 0 10,5 Z"),
    "P": (7, "M0,10 L0,0 L4.2,0 A2.75,2.75 0 0 1 4.2,5.5 L0,5.5"),
    "Q": (10, "M10,5 A5,5 0 1 0 0,5 A5,5 0 1 0 10,5 Z M6.5,6.5 L10,10"),
    "R": (7, "M0,10 L0,0 L4.2,0 A2.75,2.75 0 0 1 4.2,5.5 L0,5.5 M3.6,5.5 L7,10"),
    "S": (7.2, "M7,1.6 C5.9,-0.4 0.6,-0.4 0.6,2.6 C0.6,5.6 7.2,4.4 7.2,7.5 C7.2,10.6 1.2,10.6 0,8.4"),
    "T": (8, "M0,0 L8,0 M4,0 L4,10"),
    "U": (7, "M0,0 L0,6.5 A3.5,3.5 0 0 0 7,6.5 L7,0"),
    "V": (8, "M0,0 L4,10 L8,0"),
    "W": (11, "M0,0 L2.6,10 L5.5,2.6 L8.4,10 L11,0"),
    "X": (7.5, "M0,0 L7.5,10 M7.5,0 L0,10"),
    "Y": (8, "M0,0 L4,5 L8,0 M4,5 L4,10"),
    "Z": (7, "M0,0 L7,0 L0,10 L7,10"),
    "0": (7, "M3.5,0 C-1.2,0 -1.2,10 3.5,10 C8.2,10 8.2,0 3.5,0 Z"),
    "1": (4, "M0.5,2 L3,0 L3,10"),
    "2": (7, "M0.4,2.4 C1,-0.6 7,-0.8 7,2.8 C7,5.4 0,7.4 0,10 L7,10"),
    "3": (7, "M0.4,1.2 C2.2,-0.6 7,-0.4 6.6,2.6 C6.3,4.6 4,5 2.6,5 C5,5 7.2,5.6 7,7.6 C6.8,10.6 1.6,10.6 0,8.8"),
    "-": (4, "M0,5.6 L4,5.6"),
    ".": (0, "M0,9.6 L0,10"),
    " ": (4, ""),
}


def text_width(s, height, spacing=0.35, sw_units=1.2):
    scale = height / 10.0
    w = 0.0
    for i, ch in enumerate(s):
        adv = GLYPHS[ch][0]
        w += adv
        if i < len(s) - 1:
            w += sw_units + spacing * 10
    return w * scale


def text_path(s, x, y, height, spacing=0.35, sw_units=1.2):
    """Path data of the text with its top-left at x, y; letters are height pixels tall."""
    scale = height / 10.0
    parts = []
    pen = 0.0
    for ch in s:
        adv, d = GLYPHS[ch]
        if d:
            parts.append((pen, d))
        pen += adv + sw_units + spacing * 10
    out = []
    for off, d in parts:
        out.append(_transform_path(d, lambda px, py, o=off: (x + (px + o) * scale, y + py * scale), scale))
    return " ".join(out)


def _transform_path(d, fn, scale):
    """Moves and scales the absolute path data of a glyph (M, L, C, A, Z only)."""
    tokens = re.findall(r"[A-Za-z]|-?\d*\.?\d+(?:e-?\d+)?", d)
    out = []
    i = 0
    cmd = None
    while i < len(tokens):
        t = tokens[i]
        if t.isalpha():
            cmd = t
            out.append(cmd)
            i += 1
            if cmd == "Z":
                continue
        if cmd in ("M", "L"):
            x, y = fn(float(tokens[i]), float(tokens[i + 1]))
            out.append("%s,%s" % (f(x), f(y)))
            i += 2
        elif cmd == "C":
            for _ in range(3):
                x, y = fn(float(tokens[i]), float(tokens[i + 1]))
                out.append("%s,%s" % (f(x), f(y)))
                i += 2
        elif cmd == "A":
            rx, ry, rot, large, sweep = tokens[i:i + 5]
            x, y = fn(float(tokens[i + 5]), float(tokens[i + 6]))
            out.append("%s,%s %s %s %s %s,%s" % (f(float(rx) * scale), f(float(ry) * scale), rot, large, sweep,
                                                f(x), f(y)))
            i += 7
        else:
            raise ValueError("unsupported path data in glyph: %r" % d)
    return " ".join(out)


def text(s, x, y, height, colour, spacing=0.35, weight=1.2, outline=None, outline_extra=1.6, anchor="start"):
    """Stroke-drawn text as SVG elements; weight is the stroke in glyph units."""
    if anchor == "middle":
        x -= text_width(s, height, spacing, weight) / 2
    elif anchor == "end":
        x -= text_width(s, height, spacing, weight)
    d = text_path(s, x, y, height, spacing, weight)
    sw = weight * height / 10.0
    items = []
    if outline:
        items.append(path(d, stroke=outline, sw=sw + outline_extra, cap="round"))
    items.append(path(d, stroke=colour, sw=sw, cap="round"))
    return "".join(items)

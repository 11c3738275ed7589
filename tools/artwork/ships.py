"""The 32 hull pictures (128 x 128), top-down silhouettes built from a few parts.

Each hull is a parameter set: fuselage length and width, nose shape, wing sets, engines, side
pods and extras. Civilian frames wear a light silver livery with blue trim; the military frames
a dark olive livery with red trim and roundels, amber canopies and blue plasma exhausts.
"""

import math

from svgkit import OL, Doc, circle, ellipse, f, line, path, poly, rect

CIVILIAN = {"hull": "#cfd9e4", "wing": "#a9b8c8", "line": "#5d6f84", "trim": "#2fa4ff", "glass": "#59d0ff",
            "engine": "#6b7a8c", "flame": ("#fff2c4", "#ffb347", "#ff7a1a")}
MILITARY = {"hull": "#7d8a6a", "wing": "#646f53", "line": "#2e3526", "trim": "#e0443a", "glass": "#ffc14d",
            "engine": "#3f463a", "flame": ("#e8fbff", "#7fdfff", "#2a8cff")}

C = 64  # centre line


def H(nose, tail, bw, nose_shape="sharp", wings=(), engines=2, eng_w=5.0, pods=(), canopy=1.0, extras=(),
      hardpoints=0, tail_taper=0.7):
    return dict(nose=nose, tail=tail, bw=bw, nose_shape=nose_shape, wings=wings, engines=engines, eng_w=eng_w,
                pods=pods, canopy=canopy, extras=extras, hardpoints=hardpoints, tail_taper=tail_taper)


def W(y, root, span, sweep, tip, kind="wing"):
    """Right wing: root leading edge at y, root chord, half span (from centre), sweep of the tip's
    leading edge (negative: forward swept), tip chord."""
    return (y, root, span, sweep, tip, kind)


def P(x, y0, y1, w):
    """Right side pod centred at C + x from y0 to y1, w wide."""
    return (x, y0, y1, w)


# In picture order: 0-9 the first civilian frames, 10-21 the military frames, 22-31 the rest.
HULLS = [
    ("talon", False, H(30, 96, 7, wings=[W(58, 26, 34, 18, 5)], engines=1, eng_w=6)),
    ("osprey", False, H(26, 100, 9, wings=[W(56, 30, 40, 16, 8)], engines=2, pods=[P(38, 64, 86, 5)])),
    ("saber", False, H(22, 100, 8, wings=[W(60, 24, 44, 18, 6), W(36, 8, 16, 4, 3, "canard")], engines=2)),
    ("falcon", False, H(16, 106, 10, wings=[W(54, 30, 50, 22, 8), W(92, 12, 24, 6, 6)], engines=2)),
    ("raptor", False, H(26, 98, 14, "round", wings=[W(58, 22, 40, 4, 14)], engines=2,
                        pods=[P(24, 50, 94, 7)])),
    ("phoenix", False, H(22, 102, 17, "round", wings=[W(56, 26, 54, 6, 14)], engines=3,
                         pods=[P(28, 46, 98, 8)])),
    ("eagle", False, H(14, 112, 16, "blunt", wings=[W(50, 40, 52, 12, 20)], engines=4, eng_w=5)),
    ("renegade", False, H(12, 114, 17, "blunt", wings=[W(52, 40, 56, 10, 22), W(28, 10, 26, 4, 6, "canard")],
                          engines=4, pods=[P(30, 34, 64, 6)])),
    ("centurion", False, H(8, 118, 20, "blunt", wings=[W(70, 30, 58, 8, 16)], engines=4, eng_w=6,
                           pods=[P(34, 26, 108, 10)], extras=("segments",))),
    ("leviathan", False, H(6, 120, 22, "blunt", wings=[W(62, 40, 60, 4, 26)], engines=4, eng_w=6,
                           pods=[P(44, 14, 116, 11)], extras=("segments", "pod_engines"))),
    # military
    ("pulsar", True, H(16, 106, 6, wings=[W(62, 16, 46, 4, 10)], engines=1, eng_w=6, hardpoints=4)),
    ("shadow", True, H(20, 104, 9, wings=[W(34, 66, 50, 52, 10)], engines=2)),
    ("evoch", True, H(18, 104, 8, wings=[W(66, 22, 46, -14, 8), W(34, 10, 18, 2, 4, "canard")], engines=2)),
    ("lamprey", True, H(18, 106, 11, wings=[W(66, 24, 48, -12, 10), W(34, 10, 20, 2, 5, "canard")], engines=2,
                        pods=[P(20, 46, 90, 6)])),
    ("avenger", True, H(8, 114, 10, wings=[W(56, 32, 52, 26, 8), W(94, 14, 26, 8, 6)], engines=2, eng_w=7)),
    ("predator", True, H(12, 116, 18, "blunt", wings=[W(44, 56, 58, 40, 10)], engines=4,
                         pods=[P(26, 38, 100, 8)])),
    ("razor", True, H(24, 100, 7, wings=[W(56, 14, 40, 2, 10), W(78, 14, 40, 2, 10)], engines=1, eng_w=6)),
    ("wraith", True, H(14, 108, 9, wings=[W(56, 30, 50, 24, 8)], engines=2, hardpoints=4, extras=("twin_fins",))),
    ("nighthawk", True, H(14, 108, 10, wings=[W(64, 24, 50, -14, 9), W(32, 12, 22, 2, 5, "canard"),
                                                W(96, 10, 22, 6, 6)], engines=3)),
    ("firestar", True, H(10, 110, 9, wings=[W(40, 30, 28, 20, 16), W(62, 36, 50, 22, 8)], engines=2)),
    ("shrike", True, H(6, 114, 11, wings=[W(60, 30, 56, 30, 8)], engines=3, pods=[P(24, 54, 104, 5)],
                       extras=("twin_fins",))),
    ("chimera", True, H(10, 116, 15, wings=[W(40, 30, 34, 18, 16), W(64, 36, 60, 26, 10),
                                             W(26, 10, 24, 4, 6, "canard")], engines=4, pods=[P(26, 50, 104, 7)])),
    # the remaining civilian frames
    ("arrow", False, H(14, 104, 6, wings=[W(28, 72, 42, 62, 12)], engines=1, eng_w=6)),
    ("scorpion", False, H(30, 104, 11, "round", wings=[W(60, 24, 44, 10, 10)], engines=2,
                          extras=("prongs",))),
    ("hunter", False, H(8, 116, 7, wings=[W(74, 26, 40, 24, 6)], engines=2, eng_w=4)),
    ("typhoon", False, H(14, 108, 12, wings=[W(58, 30, 50, 20, 10), W(32, 10, 22, 4, 5, "canard")], engines=2,
                         extras=("core",))),
    ("venture", False, H(14, 112, 16, "blunt", wings=[W(60, 20, 44, 2, 16)], engines=3, extras=("segments",))),
    ("sentinel", False, H(18, 106, 12, wings=[W(56, 22, 52, 2, 18)], engines=2, pods=[P(52, 48, 84, 6)])),
    ("guardian", False, H(16, 108, 14, "blunt", wings=[W(54, 26, 54, 4, 20)], engines=3, pods=[P(54, 42, 88, 7)],
                          extras=("plates",))),
    ("paladin", False, H(12, 110, 14, wings=[W(54, 34, 54, 22, 10)], engines=4, pods=[P(26, 40, 100, 7)],
                         extras=("twin_fins",))),
    ("titan", False, H(8, 118, 19, "blunt", wings=[W(62, 34, 54, 26, 10), W(24, 10, 28, 6, 6, "canard")],
                       engines=4, eng_w=6, pods=[P(26, 72, 110, 8)], extras=("segments",))),
    ("starmaster", False, H(18, 108, 11, "round", wings=[W(60, 18, 30, 6, 10)], engines=3, extras=("ring",))),
]


def halfwidth(p, t):
    """Half width of the fuselage at t in 0..1 from nose to tail."""
    bw = p["bw"]
    shape = p["nose_shape"]
    if shape == "sharp":
        grow = min(1.0, t / 0.5)
        w = bw * math.sin(grow * math.pi / 2) ** 1.3
    elif shape == "round":
        grow = min(1.0, t / 0.3)
        w = bw * math.sqrt(1 - (1 - grow) ** 2)
    else:  # blunt
        grow = min(1.0, t / 0.22)
        w = bw * (0.45 + 0.55 * math.sqrt(1 - (1 - grow) ** 2))
    if t > 0.75:
        k = (t - 0.75) / 0.25
        w *= 1 - (1 - p["tail_taper"]) * k
    return max(w, 0.0)


def fuselage(p):
    right = []
    n = 28
    for i in range(n + 1):
        t = i / n
        y = p["nose"] + (p["tail"] - p["nose"]) * t
        right.append((C + halfwidth(p, t), y))
    if p["nose_shape"] == "blunt":
        start = [(C, p["nose"] - 1.5)]
    else:
        start = [(C, p["nose"])]
    left = [(2 * C - x, y) for x, y in reversed(right)]
    return poly(start + right + left)


def width_at(p, y):
    t = (y - p["nose"]) / (p["tail"] - p["nose"])
    return halfwidth(p, min(max(t, 0.0), 1.0))


def wing_shape(p, w):
    y, root, span, sweep, tip, kind = w
    rx = max(1.0, width_at(p, y + root / 2) - 1.5)
    pts = [(C + rx, y), (C + span, y + sweep), (C + span, y + sweep + tip), (C + rx, y + root)]
    return pts


def mirror(pts):
    return [(2 * C - x, y) for x, y in pts]


def engine_positions(p):
    n = p["engines"]
    bw = p["bw"]
    if n == 1:
        return [0.0]
    if n == 2:
        return [-bw * 0.45, bw * 0.45]
    if n == 3:
        return [-bw * 0.62, 0.0, bw * 0.62]
    return [-bw * 0.78, -bw * 0.27, bw * 0.27, bw * 0.78]


def hull_svg(name, military, p):
    liv = MILITARY if military else CIVILIAN
    doc = Doc(128, 128)
    # The tile: deep navy with a soft centre glow and a faint grid, as on a hangar display.
    glow = doc.radial([(0, "#0c4a86"), (0.7, "#052a52"), (1, "#031d3a")], 64, 60, 80)
    doc.add(rect(0.5, 0.5, 127, 127, 10, fill=glow, stroke="#1b5a96", sw=1))
    for g in range(16, 128, 16):
        doc.add(line(g, 6, g, 122, "#ffffff", 0.5, "butt", opacity=0.06),
                line(6, g, 122, g, "#ffffff", 0.5, "butt", opacity=0.06))
    if military:
        # a red corner chevron marks the navy frames at a glance
        doc.add(path("M10,6 L22,6 L10,18 Z", fill=liv["trim"], opacity=0.9))

    ship_start = len(doc.body)
    wings = []
    for w in p["wings"]:
        pts = wing_shape(p, w)
        wings.append((pts, w[5]))
    # engines sit under the hull
    tail = p["tail"]
    ew = p["eng_w"]
    engines = []
    for x in engine_positions(p):
        engines.append((C + x, tail - 10, ew))
    pod_engines = []
    if "pod_engines" in p["extras"]:
        for x, y0, y1, wd in p["pods"]:
            pod_engines.append((C + x, y1 - 6, wd * 0.8))
            pod_engines.append((C - x, y1 - 6, wd * 0.8))

    def silhouette(fill_hull, fill_wing, fill_engine, stroke, sw):
        out = []
        for ex, ey, w in engines + pod_engines:
            out.append(rect(ex - w / 2, ey, w, 14, w / 2.5, fill=fill_engine, stroke=stroke, sw=sw))
        for pts, kind in wings:
            out.append(path(poly(pts), fill=fill_wing, stroke=stroke, sw=sw))
            out.append(path(poly(mirror(pts)), fill=fill_wing, stroke=stroke, sw=sw))
        if "ring" in p["extras"]:
            out.append(circle(C, 64, 40, stroke=stroke or fill_wing, sw=(9 + 2 * sw) if stroke else 9))
            if stroke:
                out.append(circle(C, 64, 40, stroke=fill_wing, sw=9))
        for x, y0, y1, wd in p["pods"]:
            for px in (C + x, C - x):
                out.append(rect(px - wd / 2, y0, wd, y1 - y0, wd / 2, fill=fill_hull, stroke=stroke, sw=sw))
        if "prongs" in p["extras"]:
            for s in (1, -1):
                pts = [(C + s * 4, 40), (C + s * 16, 30), (C + s * 18, 14), (C + s * 13, 12), (C + s * 12, 26),
                       (C + s * 6, 32)]
                out.append(path(poly(pts), fill=fill_hull, stroke=stroke, sw=sw))
        out.append(path(fuselage(p), fill=fill_hull, stroke=stroke, sw=sw))
        return out

    # drop shadow, then the ship
    doc.add('<g transform="translate(3,5)" opacity="0.45">%s</g>'
            % "".join(silhouette("#000814", "#000814", "#000814", None, 0)))
    for ex, ey, w in engines + pod_engines:
        flame = doc.radial([(0, liv["flame"][0]), (0.45, liv["flame"][1]), (1, (liv["flame"][2], 0.0))],
                           ex, ey + 16, w * 1.6)
        doc.add(ellipse(ex, ey + 17, w * 0.9, w * 1.6, fill=flame))
    doc.add(*silhouette(liv["hull"], liv["wing"], liv["engine"], OL, 1.2))

    # trim on the wings: a stripe near the tip, and roundels on military wings
    for pts, kind in wings:
        (ax, ay), (bx, by), (cx_, cy_), (dx, dy) = pts
        span = bx - ax
        if span < 10:
            continue
        t0, t1 = 0.72, 0.86
        stripe = [(ax + (bx - ax) * t0, ay + (by - ay) * t0), (ax + (bx - ax) * t1, ay + (by - ay) * t1),
                  (dx + (cx_ - dx) * t1, dy + (cy_ - dy) * t1), (dx + (cx_ - dx) * t0, dy + (cy_ - dy) * t0)]
        doc.add(path(poly(stripe), fill=liv["trim"]), path(poly(mirror(stripe)), fill=liv["trim"]))
        if military and kind == "wing" and span > 24:
            mx = ax + span * 0.45
            my = (ay + (by - ay) * 0.45 + dy + (cy_ - dy) * 0.45) / 2
            r = min(4.0, abs((dy + (cy_ - dy) * 0.45) - (ay + (by - ay) * 0.45)) / 2 - 1)
            if r >= 2:
                for sx in (mx, 2 * C - mx):
                    doc.add(circle(sx, my, r, fill=liv["trim"], stroke=OL, sw=0.6), circle(sx, my, r * 0.45,
                                                                                        fill="#f2f2e6"))
        if p["hardpoints"] and kind == "wing":
            for i in range(p["hardpoints"]):
                t = 0.3 + 0.55 * i / max(1, p["hardpoints"] - 1)
                hx = ax + span * t
                hy = (ay + (by - ay) * t + dy + (cy_ - dy) * t) / 2 + 3
                for sx in (hx, 2 * C - hx):
                    doc.add(rect(sx - 0.9, hy - 3, 1.8, 6, 0.8, fill="#2b2f33", stroke=OL, sw=0.4))

    # body details
    nose, tail, bw = p["nose"], p["tail"], p["bw"]
    length = tail - nose
    if "segments" in p["extras"]:
        for i in range(4):
            y = nose + length * (0.38 + i * 0.11)
            w = width_at(p, y) - 3
            doc.add(rect(C - w, y, 2 * w, length * 0.08, 1.5, fill=liv["wing"], stroke=liv["line"], sw=0.7))
    if "plates" in p["extras"]:
        for s in (1, -1):
            doc.add(path(poly([(C + s * 6, nose + length * 0.3), (C + s * (bw - 2), nose + length * 0.4),
                               (C + s * (bw - 2), nose + length * 0.7), (C + s * 6, nose + length * 0.75)]),
                         fill=liv["wing"], stroke=liv["line"], sw=0.7))
    if "core" in p["extras"]:
        doc.add(circle(C, nose + length * 0.55, bw * 0.6, fill="#123a63", stroke=OL, sw=1),
                circle(C, nose + length * 0.55, bw * 0.35, fill=liv["trim"]))
    if "twin_fins" in p["extras"]:
        for s in (1, -1):
            doc.add(path(poly([(C + s * bw * 0.55, tail - 26), (C + s * bw * 0.75, tail - 26),
                               (C + s * bw * 0.95, tail + 2), (C + s * bw * 0.65, tail + 2)]),
                         fill=liv["wing"], stroke=OL, sw=0.9))
    else:
        doc.add(line(C, tail - 22, C, tail - 2, liv["line"], 1.6))
    # a centre spine and trim stripes along the body
    doc.add(line(C, nose + length * 0.34, C, tail - 24, liv["line"], 0.7, opacity=0.8))
    sy0, sy1 = nose + length * 0.36, nose + length * 0.62
    for s in (1, -1):
        x = C + s * max(2.0, width_at(p, (sy0 + sy1) / 2) * 0.55)
        doc.add(line(x, sy0, x, sy1, liv["trim"], 1.4))
    # cockpit canopy
    cy = nose + length * 0.2 + (3 if p["nose_shape"] == "blunt" else 0)
    rx = min(max(2.4, width_at(p, cy) * 0.5), 5.5) * p["canopy"]
    ry = rx * 2.2
    doc.add(ellipse(C, cy + ry * 0.4, rx, ry, fill=liv["glass"], stroke=OL, sw=1),
            ellipse(C - rx * 0.35, cy + ry * 0.1, rx * 0.28, ry * 0.45, fill="#ffffff", opacity=0.55))

    # Fit the ship, exhaust included, into the tile and centre it vertically.
    top = min(p["nose"] - 2, 12 if "prongs" in p["extras"] else 999)
    bottom = p["tail"] + 7 + 1.6 * ew
    for x, y0, y1, wd in p["pods"]:
        bottom = max(bottom, y1 + (1.3 * wd + 6 if "pod_engines" in p["extras"] else 1))
    half = max([p["bw"]] + [w[2] for w in p["wings"]] + [x + wd / 2 for x, _a, _b, wd in p["pods"]] +
               ([44.5] if "ring" in p["extras"] else []) + ([18] if "prongs" in p["extras"] else []))
    scale = min(1.0, 108.0 / (bottom - top), 54.0 / (half + 1))
    centre = (top + bottom) / 2
    ship = doc.body[ship_start:]
    del doc.body[ship_start:]
    doc.add('<g transform="translate(64,65) scale(%s) translate(-64,%s)">%s</g>' % (f(scale), f(-centre), "".join(ship)))
    return doc.text()

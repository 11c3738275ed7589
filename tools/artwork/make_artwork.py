#!/usr/bin/env python3
"""Writes all of Orbitra's SVG artwork and src/resources/resources.qrc.

Standard library only. The output is committed, so the build needs no Python; run this again
after changing a drawing:

    python3 tools/artwork/make_artwork.py

Layout under src/resources/:
    app/orbitra.svg                      application, tray and window icon (scalable)
    lists/<image list>/NN-<what>.svg     one file per image-list index
    pictures/<name>.svg                  single pictures, named after the control that shows them
The resource file gives every list entry the alias <image list>/NN.svg under the prefix /orbitra,
so the C++ side finds an index without knowing the drawing's name.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import commodities  # noqa: E402
import glyphs  # noqa: E402
import pictures  # noqa: E402
import ships  # noqa: E402
from svgkit import Doc  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "src", "resources")


def icon22(builder, size=22):
    d = Doc(size, size, (0, 0, 22, 22))
    d.add(*builder(d))
    return d.text()


def build():
    files = {}  # relative path -> text
    lists = {}  # list name -> [relative path]

    def add_list(name, entries):
        lists[name] = []
        for i, (slug, svg) in enumerate(entries):
            rel = "lists/%s/%02d-%s.svg" % (name, i, slug)
            files[rel] = svg
            lists[name].append(rel)

    files["app/orbitra.svg"] = pictures.app_icon()
    add_list("ilMain_22px", [(slug, icon22(b)) for slug, b in glyphs.main_icons(Doc)])
    add_list("ilOrbitra_22px", [(slug, icon22(b)) for slug, b in glyphs.orbitra_icons()])
    add_list("ilAbout_32px", [(slug, icon22(b, 32)) for slug, b in glyphs.about_icons()])
    add_list("ilCommoditity_22px", [(slug, icon22(lambda d, fn=fn: fn())) for slug, fn in commodities.COMMODITIES])
    civ = ["rookie", "novice", "competant", "skilled", "advanced", "expert", "master", "superior", "veteran",
           "legend"]
    mil = ["trainee", "ensign", "lieutenant-jg", "lieutenant", "lieutenant-commander", "commander", "captain",
           "commodore", "admiral", "fleet-admiral"]
    add_list("ilCivRank", [(slug, pictures.civil_rank(i)) for i, slug in enumerate(civ)])
    add_list("ilMilRank", [(slug, pictures.military_rank(i)) for i, slug in enumerate(mil)])
    add_list("ilHull_128px", [(name, ships.hull_svg(name, mil_, p)) for name, mil_, p in ships.HULLS])
    add_list("ilEquipment_100px", [(slug, pictures.item("equipment", b)) for slug, b in pictures.EQUIPMENT])
    add_list("ilWeapons_100px", [(slug, pictures.item("weapon", b)) for slug, b in pictures.WEAPONS])

    singles = {
        "banner": pictures.banner(),
        "splash": pictures.splash(),
        "warning": pictures.warning(),
        "cargo": pictures.cargo_picture(),
        "newsIon": pictures.news_ion(),
        "newsBanner": pictures.news_banner(),
    }
    for name in ("btnBackup", "btnEcon", "btnCargo", "btnPilotManager", "btnAstroNavigation", "btnLoadOut",
                 "btnEarnLoss"):
        singles[name] = pictures.page_button(name)
    for name in pictures.SIDE_BAR:
        singles[name] = pictures.side_bar(name)
    for name, svg in singles.items():
        files["pictures/%s.svg" % name] = svg
    return files, lists, sorted(singles)


def qrc(lists, singles):
    out = ['<!DOCTYPE RCC><RCC version="1.0">', '<!-- Written by tools/artwork/make_artwork.py -->',
           '<qresource prefix="/orbitra">']
    out.append('  <file alias="orbitra.svg">app/orbitra.svg</file>')
    for name in sorted(lists):
        for i, rel in enumerate(lists[name]):
            out.append('  <file alias="%s/%02d.svg">%s</file>' % (name, i, rel))
    for name in singles:
        out.append('  <file alias="pictures/%s.svg">pictures/%s.svg</file>' % (name, name))
    # the about box heads its dialog with the program's own icon
    out.append('  <file alias="pictures/aboutHeading.svg">app/orbitra.svg</file>')
    out.append('  <file alias="pictures/orbitra.svg">app/orbitra.svg</file>')
    out.append("</qresource>")
    out.append("</RCC>")
    return "\n".join(out) + "\n"


def main():
    files, lists, singles = build()
    # start from a clean tree so a renamed drawing leaves no stale file behind
    for sub in ("app", "lists", "pictures"):
        top = os.path.join(OUT, sub)
        if os.path.isdir(top):
            for dirpath, _dirs, names in os.walk(top):
                for n in names:
                    if n.endswith(".svg"):
                        os.remove(os.path.join(dirpath, n))
    for rel, svg in files.items():
        path = os.path.join(OUT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as fh:
            fh.write(svg)
    with open(os.path.join(OUT, "resources.qrc"), "w", encoding="utf-8", newline="\n") as fh:
        fh.write(qrc(lists, singles))
    for name in sorted(lists):
        print("%-20s %d" % (name, len(lists[name])))
    print("pictures             %d" % len(singles))


if __name__ == "__main__":
    main()

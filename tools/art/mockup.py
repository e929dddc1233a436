#!/usr/bin/env python3
"""Composes a board screen mock-up from the art, laid out the way the game
lays out a 1080 x 2340 phone without a banner, and renders it to PNG.

Usage: mockup.py [out_dir]   (default /work/art-preview)
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "art"))

GOLD = 0.76326
SH = 7.6326
SW = SH * 1080 / 2340
K = 450.0 / SW                   # mock-up px per world unit
CANVAS_W, CANVAS_H = 400.0, 400.0 * 2340 / 1080
CU = 450.0 / CANVAS_W            # mock-up px per canvas unit
RATIO = 0.866

# The level: "0" no cell, "1" stone, "." empty target, a digit-letter maps
# to a colour index (A = 0 ...), "p" a preview of the held block.
GRID = [
    "00.AA.100",
    "0.AABB..0",
    "CC.1BDD..",
    "CEE.pDD1.",
    ".EE.ppFF.",
    "00.1.pF00",
]
PANEL_BLOCKS = [  # (colour, [(x, y) panel cells])
    (7, [(1, 1), (1, 2), (2, 1)]),
    (8, [(4, 0), (4, 1), (5, 1), (5, 2)]),
    (9, [(8, 1), (8, 2), (9, 2), (8, 3)]),
    (10, [(12, 1), (13, 1), (12, 2)]),
    (11, [(1, 4), (2, 4), (2, 5), (3, 5)]),
    (12, [(6, 4), (6, 5), (7, 5)]),
    (13, [(9, 4), (10, 4), (10, 5), (9, 5), (11, 5)]),
]
HELD = (6, [(0, 0), (0, 1), (1, 0), (1, 1)])      # colour, shape in board cells
HELD_HOME = [(12, 4), (13, 4), (12, 5), (13, 5)]  # its empty slots in the panel


def load(name):
    with open(os.path.join(ART, name), encoding="utf-8") as fh:
        text = fh.read()
    pre = re.sub(r"\W", "_", name)
    text = re.sub(r'id="([^"]+)"', lambda m: 'id="%s_%s"' % (pre, m.group(1)), text)
    text = re.sub(r"url\(#([^)]+)\)", lambda m: "url(#%s_%s)" % (pre, m.group(1)), text)
    vb = re.search(r'viewBox="([^"]+)"', text).group(1)
    inner = re.sub(r"^.*?<svg[^>]*>", "", text, flags=re.S).rsplit("</svg>", 1)[0]
    return ('<symbol id="%s" viewBox="%s" preserveAspectRatio="none">%s</symbol>\n'
            % (pre, vb, inner)), pre


class Sheet:
    def __init__(self):
        self.defs = {}
        self.body = []

    def use(self, name, x, y, w, h, opacity=1.0):
        if name not in self.defs:
            self.defs[name] = load(name)
        sym = self.defs[name][1]
        op = "" if opacity == 1.0 else ' opacity="%.2f"' % opacity
        self.body.append('<use href="#%s" x="%.2f" y="%.2f" width="%.2f" height="%.2f"%s/>\n'
                         % (sym, x, y, w, h, op))

    def world(self, name, wx, wy, w, h, opacity=1.0):
        """Sprite centred on world (wx, wy), w x h world units."""
        self.use(name, (wx + SW / 2 - w / 2) * K, (SH / 2 - wy - h / 2) * K, w * K, h * K, opacity)

    def canvas(self, name, cx, cy, w, h):
        """UI image centred at canvas (cx, cy), origin bottom-left."""
        self.use(name, (cx - w / 2) * CU, (CANVAS_H - cy - h / 2) * CU, w * CU, h * CU)

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="450" height="975" viewBox="0 0 450 975">\n'
                "<defs>" + "".join(d for d, _ in self.defs.values()) + "</defs>\n"
                + "".join(self.body) + "</svg>\n")


def main(argv):
    out = argv[0] if argv else "/work/art-preview"
    os.makedirs(out, exist_ok=True)
    s = Sheet()
    ad = 0.0
    u = SH - ad
    bottom_h = 0.075 * u + 0.35 * SW / u
    top_h = 0.05 * u
    panel_h = SW / u + 0.2 * u
    alv = min(SW / (GOLD * 10), (SH - top_h - panel_h - bottom_h - ad) / 7 / RATIO)
    grid_h = RATIO * alv * 7
    grid_w = GOLD * alv * 10
    psize = panel_h / 7.5 / RATIO
    pcols = int(SW / (psize * GOLD) - 1)
    pmargin = psize * GOLD * 0.5 + (SW - psize * pcols * GOLD) * 0.5
    ppos = ad + bottom_h + panel_h * 0.5 - SH * 0.5
    top_edge = top_h + (SH - top_h - panel_h - bottom_h - grid_h - ad) * 0.5

    s.world("board/bg.svg", 0, 0, SW, SH)
    s.world("board/panel.svg", 0, ppos, SW, panel_h)

    def cell_pos(x, y):
        wx = (SW - grid_w) * 0.5 + alv * GOLD - SW * 0.5 + x * alv * GOLD
        wy = SH * 0.5 - top_edge - alv * RATIO * 0.75 - RATIO * alv * ((0.5 if x % 2 else 0) + y)
        return wx, wy

    cw, ch = alv, alv * RATIO
    for y, row in enumerate(GRID):
        for x, c in enumerate(row):
            if c == "0":
                continue
            wx, wy = cell_pos(x, y)
            if c == "1":
                s.world("board/stone.svg", wx, wy, cw, ch)
                continue
            s.world("board/cell.svg", wx, wy, cw, ch)
            s.world("board/cell_outline.svg", wx, wy, cw, ch)
            if c == "p":
                s.world("board/block_%02d.svg" % HELD[0], wx, wy, cw, ch, 0.5)
            elif c.isalpha():
                s.world("board/block_%02d.svg" % (ord(c) - ord("A")), wx, wy, cw, ch)

    def panel_pos(x, y):
        wx = pmargin - SW * 0.5 + x * psize * GOLD
        wy = ppos + panel_h * 0.5 - RATIO * psize * (0.5 + (0.5 if x % 2 else 0) + y)
        return wx, wy

    pw, ph = psize, psize * RATIO
    for colour, cells in PANEL_BLOCKS:
        for x, y in cells:
            wx, wy = panel_pos(x, y)
            s.world("board/black_alv.svg", wx, wy, pw, ph, 0.7)
    for x, y in HELD_HOME:
        wx, wy = panel_pos(x, y)
        s.world("board/black_alv.svg", wx, wy, pw, ph, 0.7)
    for colour, cells in PANEL_BLOCKS:
        for x, y in cells:
            wx, wy = panel_pos(x, y)
            s.world("board/block_%02d.svg" % colour, wx, wy, pw, ph)

    # the held block, at board size, a little above the finger
    hx, hy = cell_pos(6, 4)
    hx, hy = hx + 0.25, hy - 0.55
    for x, y in HELD[1]:
        wx = hx + x * cw * GOLD
        wy = hy - ch * ((0.5 if x % 2 else 0) + y)
        s.world("board/block_%02d.svg" % HELD[0], wx, wy, cw, ch)
        s.world("board/cell_outline.svg", wx, wy, cw, ch)

    # canvas: level label in the top band, bottom menu with its four buttons
    bottom = bottom_h / SH * CANVAS_H
    top = top_h / SH * CANVAS_H
    bp = min(bottom - 12 * CANVAS_H / CANVAS_W, 53.0)
    menu_y = bp * 0.5 + 0.01125 * CANVAS_H
    s.canvas("ui/level_label.svg", 200, CANVAS_H - top * 0.5 - 4, 175, top)
    s.canvas("ui/bottom_bar.svg", 200, menu_y, 300, bp + 14)
    for i, name in enumerate(("btn_menu", "btn_settings", "btn_hint", "btn_reset")):
        s.canvas("ui/%s.svg" % name, 200 + (i - 1.5) * 68, menu_y, bp, bp)

    svg_path = os.path.join(out, "board_mockup.svg")
    with open(svg_path, "w", encoding="utf-8") as fh:
        fh.write(s.text())
    png = os.path.join(out, "board_mockup.png")
    subprocess.run(["rsvg-convert", "-w", "900", "-o", png, svg_path], check=True)
    print(png)


if __name__ == "__main__":
    main(sys.argv[1:])

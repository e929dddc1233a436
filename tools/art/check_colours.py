#!/usr/bin/env python3
"""Checks that the block colours stay apart for colour-blind players.

Reads the base fill of every assets/art/board/block_NN.svg (the element with
id="base"), simulates protanopia, deuteranopia and tritanopia with the
Machado, Oliveira and Fernandes (2009) full-severity matrices on linear RGB,
and prints CIEDE2000 distances between the simulated colours: the minimum
over all pairs and the minimum between neighbours in the list (levels take
the colours as a rotated run, so neighbours often sit side by side).

Usage: check_colours.py [--min-deutan N] [--min-protan N] [colour ...]
With colours given (#rrggbb) those are checked instead of the files.
Exits with 1 when a given minimum is not reached.
"""
import glob
import math
import os
import re
import sys

MACHADO = {
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779),
                   (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}


def hex_to_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def simulate(rgb, kind):
    """sRGB (0..1) in, linear RGB out; kind None means normal vision."""
    lin = [to_linear(c) for c in rgb]
    if kind is None:
        return lin
    m = MACHADO[kind]
    return [min(1.0, max(0.0, sum(m[r][k] * lin[k] for k in range(3))))
            for r in range(3)]


def linear_to_lab(lin):
    r, g, b = lin
    x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b
    y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b
    z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b
    x, z = x / 0.95047, z / 1.08883

    def f(t):
        return t ** (1.0 / 3.0) if t > 216.0 / 24389.0 else (24389.0 / 27.0 * t + 16.0) / 116.0

    fx, fy, fz = f(x), f(y), f(z)
    return (116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz))


def lab(rgb, kind=None):
    return linear_to_lab(simulate(rgb, kind))


def ciede2000(lab1, lab2):
    l1, a1, b1 = lab1
    l2, a2, b2 = lab2
    c1 = math.hypot(a1, b1)
    c2 = math.hypot(a2, b2)
    cbar7 = ((c1 + c2) / 2.0) ** 7
    g = 0.5 * (1.0 - math.sqrt(cbar7 / (cbar7 + 25.0 ** 7)))
    a1p, a2p = (1.0 + g) * a1, (1.0 + g) * a2
    c1p, c2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1p = math.degrees(math.atan2(b1, a1p)) % 360.0 if c1p else 0.0
    h2p = math.degrees(math.atan2(b2, a2p)) % 360.0 if c2p else 0.0
    dlp = l2 - l1
    dcp = c2p - c1p
    if c1p * c2p == 0.0:
        dhp = 0.0
    else:
        dhp = h2p - h1p
        if dhp > 180.0:
            dhp -= 360.0
        elif dhp < -180.0:
            dhp += 360.0
    dHp = 2.0 * math.sqrt(c1p * c2p) * math.sin(math.radians(dhp / 2.0))
    lbar = (l1 + l2) / 2.0
    cbarp = (c1p + c2p) / 2.0
    if c1p * c2p == 0.0:
        hbarp = h1p + h2p
    elif abs(h1p - h2p) <= 180.0:
        hbarp = (h1p + h2p) / 2.0
    elif h1p + h2p < 360.0:
        hbarp = (h1p + h2p + 360.0) / 2.0
    else:
        hbarp = (h1p + h2p - 360.0) / 2.0
    t = (1.0 - 0.17 * math.cos(math.radians(hbarp - 30.0))
         + 0.24 * math.cos(math.radians(2.0 * hbarp))
         + 0.32 * math.cos(math.radians(3.0 * hbarp + 6.0))
         - 0.20 * math.cos(math.radians(4.0 * hbarp - 63.0)))
    dtheta = 30.0 * math.exp(-(((hbarp - 275.0) / 25.0) ** 2))
    cbarp7 = cbarp ** 7
    rc = 2.0 * math.sqrt(cbarp7 / (cbarp7 + 25.0 ** 7))
    sl = 1.0 + 0.015 * (lbar - 50.0) ** 2 / math.sqrt(20.0 + (lbar - 50.0) ** 2)
    sc = 1.0 + 0.045 * cbarp
    sh = 1.0 + 0.015 * cbarp * t
    rt = -math.sin(math.radians(2.0 * dtheta)) * rc
    return math.sqrt((dlp / sl) ** 2 + (dcp / sc) ** 2 + (dHp / sh) ** 2
                     + rt * (dcp / sc) * (dHp / sh))


VIEWS = (("normal", None), ("deuteranopia", "deuteranopia"),
         ("protanopia", "protanopia"), ("tritanopia", "tritanopia"))


def report(colours):
    """Returns {view: (min pair, (i, j), min neighbour)}."""
    result = {}
    n = len(colours)
    rgbs = [hex_to_rgb(c) for c in colours]
    for name, kind in VIEWS:
        labs = [lab(c, kind) for c in rgbs]
        best = (float("inf"), None)
        for i in range(n):
            for j in range(i + 1, n):
                d = ciede2000(labs[i], labs[j])
                if d < best[0]:
                    best = (d, (i, j))
        neighbour = min(ciede2000(labs[i], labs[(i + 1) % n]) for i in range(n)) if n > 1 else 0.0
        result[name] = (best[0], best[1], neighbour)
    return result


def read_palette(board_dir):
    colours = []
    for path in sorted(glob.glob(os.path.join(board_dir, "block_[0-9][0-9].svg"))):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        m = re.search(r'<[^>]*\bid="base"[^>]*>', text)
        fill = re.search(r'fill="(#[0-9a-fA-F]{6})"', m.group(0)) if m else None
        if not fill:
            sys.exit("%s: no element with id=\"base\" and a #rrggbb fill" % path)
        colours.append(fill.group(1).lower())
    return colours


def self_test():
    # Reference pairs from Sharma, Wu and Dalal's CIEDE2000 test data.
    pairs = (((50.0, 2.6772, -79.7751), (50.0, 0.0, -82.7485), 2.0425),
             ((50.0, -1.3802, -84.2814), (50.0, 0.0, -82.7485), 1.0000),
             ((50.0, 0.0, 0.0), (50.0, -1.0, 2.0), 2.3669),
             ((50.0, 2.49, -0.001), (50.0, -2.49, 0.0009), 7.1792),
             ((2.0776, 0.0795, -1.135), (0.9033, -0.0636, -0.5514), 0.9082),
             ((36.4612, 47.858, 18.3852), (36.2715, 50.5065, 21.2231), 1.4146),
             ((22.7233, 20.0904, -46.694), (23.0331, 14.973, -42.5619), 2.0373),
             ((61.2901, 3.7196, -5.3901), (61.4292, 2.248, -4.962), 1.8731),
             ((90.8027, -2.0831, 1.441), (91.1528, -1.6435, 0.0447), 1.4441))
    for a, b, want in pairs:
        got = ciede2000(a, b)
        if abs(got - want) > 1e-4:
            sys.exit("CIEDE2000 self-test failed: %r %r gave %.4f, want %.4f" % (a, b, got, want))


def main(argv):
    self_test()
    limits = {}
    colours = []
    args = list(argv)
    while args:
        a = args.pop(0)
        if a in ("--min-deutan", "--min-protan"):
            limits["deuteranopia" if a == "--min-deutan" else "protanopia"] = float(args.pop(0))
        elif a.startswith("#"):
            colours.append(a.lower())
        else:
            sys.exit(__doc__)
    if not colours:
        here = os.path.dirname(os.path.abspath(__file__))
        colours = read_palette(os.path.join(here, "..", "..", "assets", "art", "board"))
    if len(colours) < 2:
        sys.exit("need at least two colours")
    print("colours (%d): %s" % (len(colours), " ".join(colours)))
    res = report(colours)
    failed = False
    for name, _ in VIEWS:
        d, (i, j), nb = res[name]
        print("%-13s min CIEDE2000 %6.2f (colours %d and %d)   min between neighbours %6.2f"
              % (name, d, i, j, nb))
        if name in limits and d < limits[name]:
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Searches for a block palette that stays apart under colour blindness.

Annealing over 8-bit sRGB: the score is the smallest CIEDE2000 distance over
all pairs, taken as the worst of normal vision, deuteranopia and protanopia
(tritanopia counts at a lower weight), with every colour kept saturated and
out of the very dark and very light ends so the tiles still read as glossy
colours on the board. Then orders the palette so that neighbours in the list
(a level's colours are a rotated run of it) differ most.

Usage: pick_colours.py [--count N] [--seconds S] [--seed K] [--hue-window D]
                       [--min-sat S] [--min-value V] [#rrggbb ...]
Colours given are the start; with --hue-window each one may only drift that
many degrees (CIE LCh hue) from its start, which keeps a chosen set of hues.
A colour written with a trailing "!" (#ffd21f!) is kept exactly.
"""
import math
import random
import sys
import time

import check_colours as cc

MIN_L, MAX_L, MIN_C = 30.0, 90.0, 34.0
LIMITS = {"value": 0.55, "sat": 0.5}   # HSV: no murky or washed-out tiles
TRITAN_WEIGHT = 0.7


def views(rgb8):
    rgb = tuple(v / 255.0 for v in rgb8)
    hi, lo = max(rgb), min(rgb)
    vivid = hi >= LIMITS["value"] and (hi - lo) >= LIMITS["sat"] * hi
    return tuple(cc.lab(rgb, k) for k in (None, "deuteranopia", "protanopia", "tritanopia")) + (vivid,)


def hue(v):
    return math.degrees(math.atan2(v[0][2], v[0][1])) % 360.0


def allowed(v, centre=None, window=None):
    L, a, b = v[0]
    if not v[4]:
        return False
    if not (MIN_L <= L <= MAX_L and math.hypot(a, b) >= MIN_C):
        return False
    if centre is None or window is None:
        return True
    return abs((hue(v) - centre + 180.0) % 360.0 - 180.0) <= window


def dist(v1, v2):
    return min(cc.ciede2000(v1[0], v2[0]), cc.ciede2000(v1[1], v2[1]),
               cc.ciede2000(v1[2], v2[2]), cc.ciede2000(v1[3], v2[3]) / TRITAN_WEIGHT)


def score(d):
    n = len(d)
    vals = sorted(d[i][j] for i in range(n) for j in range(i + 1, n))
    # The minimum rules; the next few break ties so the search keeps moving.
    return vals[0] + 0.05 * sum(vals[1:6])


def search(n, seconds, seed, start, window):
    rnd = random.Random(seed)
    cols = [tuple(int(start[i].lstrip("#")[k:k + 2], 16) for k in (0, 2, 4)) if i < len(start) else None
            for i in range(n)]
    fixed = [i < len(start) and start[i].endswith("!") for i in range(n)]
    start = [c.rstrip("!") for c in start]
    cols = [tuple(int(start[i].lstrip("#")[k:k + 2], 16) for k in (0, 2, 4)) if i < len(start) else None
            for i in range(n)]
    centres = [hue(views(c)) if c is not None else None for c in cols]
    movable = [i for i in range(n) if not fixed[i]]
    vs = [None] * n
    for i in range(n):
        if cols[i] is not None and not allowed(views(cols[i])):
            sys.exit("start colour %d is outside the allowed lightness or chroma" % i)
        while cols[i] is None or not allowed(views(cols[i])):
            cols[i] = tuple(rnd.randrange(256) for _ in range(3))
        vs[i] = views(cols[i])
    d = [[dist(vs[i], vs[j]) if i != j else 0.0 for j in range(n)] for i in range(n)]
    cur = score(d)
    best = (cur, list(cols))
    t0 = time.time()
    temp = 1.0
    while time.time() - t0 < seconds:
        frac = (time.time() - t0) / seconds
        temp = 1.5 * (1.0 - frac) + 0.01
        i = rnd.choice(movable)
        step = max(2, int(40 * (1.0 - frac)))
        cand = tuple(min(255, max(0, c + rnd.randint(-step, step))) for c in cols[i])
        v = views(cand)
        if not allowed(v, centres[i], window):
            continue
        row = [dist(v, vs[j]) if j != i else 0.0 for j in range(n)]
        old = d[i]
        d[i] = row
        for j in range(n):
            d[j][i] = row[j]
        s = score(d)
        if s >= cur or rnd.random() < math.exp((s - cur) / temp):
            cols[i], vs[i], cur = cand, v, s
            if s > best[0]:
                best = (s, list(cols))
        else:
            d[i] = old
            for j in range(n):
                d[j][i] = old[j]
    return best[1]


def order(cols):
    """Cycle that maximises the smallest neighbour distance, then the one two apart."""
    n = len(cols)
    vs = [views(c) for c in cols]
    d = [[dist(vs[i], vs[j]) for j in range(n)] for i in range(n)]

    def cost(p):
        return (min(d[p[k]][p[(k + 1) % n]] for k in range(n)),
                min(d[p[k]][p[(k + 2) % n]] for k in range(n)))

    rnd = random.Random(1)
    best = None
    for _ in range(300):
        p = list(range(n))
        rnd.shuffle(p)
        c = cost(p)
        improved = True
        while improved:
            improved = False
            for a in range(n):
                for b in range(a + 1, n):
                    q = p[:]
                    q[a], q[b] = q[b], q[a]
                    cq = cost(q)
                    if cq > c:
                        p, c, improved = q, cq, True
        if best is None or c > best[0]:
            best = (c, p)
    return [cols[k] for k in best[1]]


def main(argv):
    opts = {"--count": 14, "--seconds": 60.0, "--seed": 0, "--hue-window": None,
            "--min-sat": LIMITS["sat"], "--min-value": LIMITS["value"]}
    start = []
    args = list(argv)
    while args:
        a = args.pop(0)
        if a in opts:
            opts[a] = float(args.pop(0))
        elif a.startswith("#"):
            start.append(a)
        else:
            sys.exit(__doc__)
    LIMITS["sat"], LIMITS["value"] = opts["--min-sat"], opts["--min-value"]
    n = max(int(opts["--count"]), len(start))
    cols = order(search(n, opts["--seconds"], int(opts["--seed"]), start, opts["--hue-window"]))
    hexes = ["#%02x%02x%02x" % c for c in cols]
    print(" ".join(hexes))
    for name, (m, pair, nb) in cc.report(hexes).items():
        print("%-13s min %6.2f %s  neighbours %6.2f" % (name, m, pair, nb))


if __name__ == "__main__":
    main(sys.argv[1:])

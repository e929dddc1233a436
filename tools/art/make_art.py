#!/usr/bin/env python3
"""Writes the board, bottom-menu and menu-screen SVG art into assets/art/.

Every hexagon sprite is the same 100 x 86.6 px flat-topped hexagon, so cells,
stones, slot markers and block tiles line up exactly. The visible tile is a
little smaller than the bounds and its corners are rounded: neighbouring
cells then show an even seam instead of touching edges.

Usage: make_art.py            (writes the files next to the repo's assets)
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
BOARD = os.path.join(ROOT, "assets", "art", "board")
UI = os.path.join(ROOT, "assets", "art", "ui")

# Block colours found with pick_colours.py and ordered so that neighbours
# differ most; check_colours.py reads them back from the files.
PALETTE = [
    "#6a248e", "#fd5c8b", "#990c08", "#f4e610", "#1d9377", "#1001f0", "#ffa97e",
    "#5e9bff", "#91194d", "#6ba20d", "#2afae3", "#3e6ae4", "#cb2c50", "#2fcadd",
]

W, H = 100.0, 86.6
CX, CY = W / 2.0, H / 2.0
TILE_R = 47.5      # circumradius of the visible tile (bounds are 50)
CORNER = 7.0       # corner rounding of the tile


def f(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def hex_points(r, cx=CX, cy=CY, sy=1.0):
    return [(cx + r * math.cos(math.radians(a)), cy + sy * r * math.sin(math.radians(a)))
            for a in range(0, 360, 60)]


def rounded_poly(pts, corner):
    """Closed path through pts with each corner cut by a quadratic curve."""
    n = len(pts)
    out = []
    for i in range(n):
        p, v, q = pts[i - 1], pts[i], pts[(i + 1) % n]
        lp = math.hypot(p[0] - v[0], p[1] - v[1])
        lq = math.hypot(q[0] - v[0], q[1] - v[1])
        t1, t2 = min(0.5, corner / lp), min(0.5, corner / lq)
        a = (v[0] + (p[0] - v[0]) * t1, v[1] + (p[1] - v[1]) * t1)
        b = (v[0] + (q[0] - v[0]) * t2, v[1] + (q[1] - v[1]) * t2)
        out.append(("M" if i == 0 else "L") + f(a[0]) + " " + f(a[1]))
        out.append("Q" + f(v[0]) + " " + f(v[1]) + " " + f(b[0]) + " " + f(b[1]))
    return "".join(out) + "Z"


def hex_path(r, corner=CORNER, cx=CX, cy=CY):
    return rounded_poly(hex_points(r, cx, cy), corner * r / TILE_R)


def svg(w, h, body, extra=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s"%s>\n'
            % (f(w), f(h), f(w), f(h), extra) + body + "</svg>\n")


# Hexagon sprites are drawn in the 100 x 86.6 box but shown 2.35463 units wide: the game's
# touch radii for cells (2.1 in the panel, 1.177315 on the board) are in these units.
HEX_SHOWN_W = 235.463
HEX_SHOWN_H = 203.911


def svg_hex(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n'
            % (f(HEX_SHOWN_W), f(HEX_SHOWN_H), f(W), f(H)) + body + "</svg>\n")


def write(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w", encoding="utf-8") as fh:
        fh.write(text)


def lin_grad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>'
                % (f(o), c, "" if a == 1 else ' stop-opacity="%s"' % f(a)) for o, c, a in stops)
    return ('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
            % (gid, f(x1), f(y1), f(x2), f(y2), s))


def rad_grad(gid, stops, cx=0.5, cy=0.5, r=0.5, extra=""):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>'
                % (f(o), c, "" if a == 1 else ' stop-opacity="%s"' % f(a)) for o, c, a in stops)
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>'
            % (gid, f(cx), f(cy), f(r), extra, s))


# ---------------------------------------------------------------- hexagons

def cell():
    # A recessed slot: darker at the top inner edge, lighter towards the
    # bottom, translucent so the background still breathes through.
    tile = hex_path(TILE_R)
    inner = hex_path(TILE_R - 5)
    body = ("<defs>"
            + lin_grad("cf", [(0, "#1b1446", 0.42), (0.55, "#ffffff", 0.16), (1, "#ffffff", 0.3)])
            + lin_grad("ci", [(0, "#ffffff", 0.05), (1, "#ffffff", 0.14)])
            + "</defs>\n"
            + '<path d="%s" fill="url(#cf)"/>\n' % tile
            + '<path d="%s" fill="url(#ci)"/>\n' % inner)
    return svg_hex(body)


def cell_outline():
    r = TILE_R - 2.6
    body = ('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.9" stroke-width="5" '
            'stroke-linejoin="round"/>\n' % hex_path(r))
    return svg_hex(body)


def black_alv():
    body = ("<defs>"
            + lin_grad("kf", [(0, "#06040f", 1), (1, "#1a1533", 1)])
            + "</defs>\n"
            + '<path d="%s" fill="url(#kf)"/>\n' % hex_path(TILE_R)
            + '<path d="%s" fill="none" stroke="#000000" stroke-opacity="0.5" stroke-width="3"/>\n'
            % hex_path(TILE_R - 4.5))
    return svg_hex(body)


def stone():
    # A rock set into the slot: a faceted dome, light from the top left.
    outer = hex_points(TILE_R)
    c = (CX - 4, CY - 5)           # the facets meet off centre: looks hewn
    mids = [((outer[i][0] + outer[(i + 1) % 6][0]) / 2, (outer[i][1] + outer[(i + 1) % 6][1]) / 2)
            for i in range(6)]
    # inner ring pulled towards the centre so each facet slopes
    ring = [(c[0] + (p[0] - c[0]) * 0.55, c[1] + (p[1] - c[1]) * 0.55) for p in outer]
    shades = ["#7d8597", "#5f6677", "#4a5061", "#5a6072", "#8e96a8", "#a4abbb"]
    body = ["<defs>",
            lin_grad("sf", [(0, "#b2b8c6", 1), (1, "#4b5162", 1)], 0.2, 0, 0.8, 1),
            '<clipPath id="sc"><path d="%s"/></clipPath>' % hex_path(TILE_R),
            "</defs>\n",
            '<path d="%s" fill="url(#sf)"/>\n' % hex_path(TILE_R),
            '<g clip-path="url(#sc)">\n']
    for i in range(6):
        a, b = outer[i], outer[(i + 1) % 6]
        ra, rb = ring[i], ring[(i + 1) % 6]
        pts = " ".join(f(x) + "," + f(y) for x, y in (a, b, rb, ra))
        body.append('<polygon points="%s" fill="%s"/>\n' % (pts, shades[i]))
    top = " ".join(f(x) + "," + f(y) for x, y in ring)
    body.append('<polygon points="%s" fill="#969eb0"/>\n' % top)
    # a lit cap and a crack
    body.append('<polygon points="%s" fill="#ffffff" fill-opacity="0.18"/>\n'
                % " ".join(f(x) + "," + f(y) for x, y in ring[3:6] + [c]))
    # a crack running in from the cap's lower right corner
    p0 = ring[1]
    crack = [p0, (p0[0] - 7, p0[1] - 6), (p0[0] - 9, p0[1] - 14), (p0[0] - 17, p0[1] - 19)]
    d = "M" + "L".join(f(x) + " " + f(y) for x, y in crack)
    body.append('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.3" stroke-width="1.6" '
                'stroke-linecap="round" stroke-linejoin="round" transform="translate(1 1.2)"/>\n' % d)
    body.append('<path d="%s" fill="none" stroke="#353a48" stroke-width="2" '
                'stroke-linecap="round" stroke-linejoin="round"/>\n' % d)
    body.append("</g>\n")
    body.append('<path d="%s" fill="none" stroke="#2b2f3b" stroke-opacity="0.7" stroke-width="2.5"/>\n'
                % hex_path(TILE_R - 1.2))
    return svg_hex("".join(body))


def block(colour):
    tile = hex_path(TILE_R)
    face = hex_path(TILE_R - 8.5)
    # glossy highlight: a soft lens across the upper half of the face
    hl = ("M%s %sQ%s %s %s %sQ%s %s %s %sZ"
          % (f(CX - 27), f(CY - 8), f(CX - 22), f(CY - 31), f(CX + 16), f(CY - 30),
             f(CX - 6), f(CY - 22), f(CX - 27), f(CY - 8)))
    body = ("<defs>"
            + lin_grad("bv", [(0, "#ffffff", 0.55), (0.3, "#ffffff", 0.12), (0.62, "#000000", 0.05),
                              (1, "#000000", 0.42)])
            + lin_grad("fc", [(0, "#ffffff", 0.2), (0.5, "#ffffff", 0), (1, "#000000", 0.12)])
            + lin_grad("hl", [(0, "#ffffff", 0.75), (1, "#ffffff", 0.05)], 0, 0, 1, 1)
            + "</defs>\n"
            + '<path id="base" d="%s" fill="%s"/>\n' % (tile, colour)
            + '<path d="%s" fill="url(#bv)"/>\n' % tile
            + '<path d="%s" fill="%s"/>\n' % (face, colour)
            + '<path d="%s" fill="url(#fc)"/>\n' % face
            + '<path d="%s" fill="url(#hl)"/>\n' % hl)
    return svg_hex(body)


# ---------------------------------------------------------------- backgrounds

def honeycomb(size, opacity, w, h):
    """Thin hexagon outlines over the whole background, fading out at the top and bottom.

    Drawn as plain paths, one per row, rather than an SVG pattern with a mask: the rasteriser
    redraws a pattern tile by tile, which costs over a second at phone resolution."""
    r = size
    dx, dy = 1.5 * r, math.sqrt(3) * r
    rows = []
    y0 = -dy
    while y0 < h + dy:
        d = []
        x, col = 0.0, 0
        while x < w + 2 * r:
            cy = y0 + (dy / 2 if col % 2 else 0)
            d.append("M" + " L".join(f(px) + " " + f(py) for px, py in hex_points(r * 0.92, x, cy)) + "Z")
            x += dx
            col += 1
        # the fade of the old mask: clear at the edges, full from 30 % to 70 % of the height
        t = min(max((y0 + dy / 2) / h, 0), 1)
        fade = min(t / 0.3, 1, (1 - t) / 0.3)
        if fade > 0.02:
            rows.append('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="%s" stroke-width="1.5"/>\n'
                        % ("".join(d), f(opacity * fade)))
        y0 += dy
    return "".join(rows)


def background(start=False):
    w, h = 450, 975
    if start:
        sky = [(0, "#2c2f8f", 1), (0.5, "#3a2a86", 1), (1, "#14113f", 1)]
    else:
        sky = [(0, "#23206e", 1), (0.45, "#1f2f7a", 1), (1, "#0f3d5c", 1)]
    parts = ["<defs>",
             lin_grad("sky", sky),
             rad_grad("g1", [(0, "#7b6cff", 0.45), (1, "#7b6cff", 0)], 0.5, 0.5, 0.5),
             rad_grad("g2", [(0, "#2fd3c6", 0.35), (1, "#2fd3c6", 0)], 0.5, 0.5, 0.5),
             rad_grad("g3", [(0, "#ff7ab6", 0.22), (1, "#ff7ab6", 0)], 0.5, 0.5, 0.5),
             "</defs>\n",
             '<rect width="%d" height="%d" fill="url(#sky)"/>\n' % (w, h)]
    if start:
        parts += ['<ellipse cx="225" cy="330" rx="380" ry="360" fill="url(#g1)"/>\n',
                  '<ellipse cx="60" cy="820" rx="260" ry="240" fill="url(#g2)"/>\n',
                  '<ellipse cx="420" cy="80" rx="220" ry="200" fill="url(#g3)"/>\n']
    else:
        parts += ['<ellipse cx="120" cy="260" rx="330" ry="300" fill="url(#g1)"/>\n',
                  '<ellipse cx="420" cy="760" rx="300" ry="280" fill="url(#g2)"/>\n',
                  '<ellipse cx="430" cy="60" rx="200" ry="180" fill="url(#g3)"/>\n']
    parts.append(honeycomb(26, 0.07, w, h))
    # a few large soft hexagons drifting in the light, like out-of-focus tiles
    bokeh = [(70, 120, 60, 0.045), (395, 345, 44, 0.04), (40, 610, 36, 0.04), (380, 905, 70, 0.04)]
    if start:
        bokeh = [(380, 150, 64, 0.05), (60, 420, 42, 0.04), (410, 640, 36, 0.04), (90, 900, 72, 0.04)]
    for x, y, r, o in bokeh:
        parts.append('<path d="%s" fill="#ffffff" fill-opacity="%s"/>\n'
                     % (rounded_poly(hex_points(r, x, y), r * 0.15), f(o)))
    return svg(w, h, "".join(parts), ' preserveAspectRatio="none"')


def panel():
    w, h = 450, 220
    body = ("<defs>"
            + lin_grad("pf", [(0, "#0b0a2a", 0.42), (1, "#0b0a2a", 0.6)])
            + lin_grad("ps", [(0, "#000000", 0), (1, "#000000", 0.25)])
            + "</defs>\n"
            + '<rect width="%d" height="%d" fill="url(#pf)"/>\n' % (w, h)
            + '<rect width="%d" height="10" fill="#ffffff" fill-opacity="0.06"/>\n' % w
            + '<rect width="%d" height="2.5" fill="#ffffff" fill-opacity="0.35"/>\n' % w)
    return svg(w, h, body, ' preserveAspectRatio="none"')


# ---------------------------------------------------------------- buttons

ICON = "#3b3680"


def round_button(icon, accent=None, face=None, rim=None):
    face = face or [(0, "#ffffff", 1), (1, "#dfe3f6", 1)]
    rim = rim or [(0, "#aeb4dc", 1), (1, "#8088c0", 1)]
    body = ["<defs>",
            lin_grad("bf", face),
            lin_grad("bl", rim),
            "</defs>\n",
            '<circle cx="60" cy="64" r="55" fill="#0a0826" fill-opacity="0.25"/>\n',
            '<circle cx="60" cy="62" r="54" fill="url(#bl)"/>\n',
            '<circle cx="60" cy="57" r="52" fill="url(#bf)"/>\n',
            '<path d="M22 46A40 34 0 0 1 98 46A46 40 0 0 0 22 46Z" fill="#ffffff" fill-opacity="0.8"/>\n',
            icon]
    return svg(120, 120, "".join(body))


def icon_reset():
    # clockwise circular arrow with a gap at the upper right, head at its end
    r, cx, cy = 21, 60, 59
    a_start, a_end = math.radians(25), math.radians(-45)
    x0, y0 = cx + r * math.cos(a_start), cy + r * math.sin(a_start)
    x1, y1 = cx + r * math.cos(a_end), cy + r * math.sin(a_end)
    arc = ('<path d="M%s %sA%d %d 0 1 1 %s %s" fill="none" stroke="%s" stroke-width="9" '
           'stroke-linecap="round"/>\n' % (f(x0), f(y0), r, r, f(x1), f(y1), ICON))
    tx, ty = -math.sin(a_end), math.cos(a_end)   # clockwise tangent at the end
    nx, ny = math.cos(a_end), math.sin(a_end)
    tip = (x1 + tx * 12, y1 + ty * 12)
    b1 = (x1 + nx * 12 - tx * 2, y1 + ny * 12 - ty * 2)
    b2 = (x1 - nx * 12 - tx * 2, y1 - ny * 12 - ty * 2)
    head = ('<path d="M%s %sL%s %sL%s %sZ" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n'
            % (f(tip[0]), f(tip[1]), f(b1[0]), f(b1[1]), f(b2[0]), f(b2[1]), ICON, ICON))
    return arc + head


def icon_hint():
    bulb = ('<path d="M60 30C47 30 39 40 39 50C39 58 43 62 47 67C49 69.5 50 72 50 75L70 75C70 72 71 69.5 73 67'
            'C77 62 81 58 81 50C81 40 73 30 60 30Z" fill="#ffd23f" stroke="%s" stroke-width="5" '
            'stroke-linejoin="round"/>\n' % ICON)
    shine = '<path d="M49 49C49 43 53 39 58 38" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>\n'
    base = ('<path d="M51 81H69M53 88H67" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>\n'
            % ICON)
    return bulb + shine + base


def hint_glow():
    # A soft golden halo laid behind the hint button while it calls for attention.
    body = ("<defs>" + rad_grad("hg", [(0, "#fff3a0", 0.95), (0.55, "#ffd23f", 0.55), (1, "#ffb020", 0)]) + "</defs>\n"
            '<circle cx="80" cy="80" r="80" fill="url(#hg)"/>\n')
    return svg(160, 160, body)


def counter_badge():
    body = ('<circle cx="24" cy="26" r="22" fill="#0a0826" fill-opacity="0.3"/>\n'
            '<circle cx="24" cy="24" r="21" fill="#ff4f7a" stroke="#ffffff" stroke-width="3"/>\n')
    return svg(48, 48, body)


def hint_bar(fill):
    colour = "#ffd23f" if fill else "#1b1747"
    body = '<rect x="1" y="1" width="78" height="10" rx="5" fill="%s" stroke="#ffffff" stroke-opacity="%s" stroke-width="%s"/>\n' % (
        colour, "0" if fill else "0.8", "0" if fill else "2")
    return svg(80, 12, body)


def icon_settings():
    cx, cy, teeth = 60, 58, 8
    pts = []
    for k in range(teeth * 4):
        a = math.radians(k * 360.0 / (teeth * 4) - 90 + 360.0 / (teeth * 8))
        r = 30 if (k % 4) in (1, 2) else 23
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    gear = rounded_poly(pts, 1.4)
    hole = ("M%s %sA10 10 0 1 0 %s %sA10 10 0 1 0 %s %sZ"
            % (f(cx - 10), f(cy), f(cx + 10), f(cy), f(cx - 10), f(cy)))
    return '<path d="%s%s" fill="%s" fill-rule="evenodd"/>\n' % (gear, hole, ICON)


def icon_menu():
    out = []
    for row in range(3):
        for col in range(3):
            x = 37 + col * 17
            y = 35 + row * 17
            out.append('<rect x="%d" y="%d" width="13" height="13" rx="3.5"/>' % (x, y))
    return '<g fill="%s">%s</g>\n' % (ICON, "".join(out))


def level_label():
    w, h = 350, 80
    body = ("<defs>"
            + lin_grad("lf", [(0, "#3d3794", 0.92), (1, "#221d63", 0.92)])
            + "</defs>\n"
            + '<rect x="4" y="8" width="342" height="70" rx="35" fill="#07051d" fill-opacity="0.3"/>\n'
            + '<rect x="4" y="3" width="342" height="70" rx="35" fill="url(#lf)" stroke="#ffffff" '
              'stroke-opacity="0.55" stroke-width="3"/>\n'
            + '<rect x="30" y="9" width="290" height="20" rx="10" fill="#ffffff" fill-opacity="0.12"/>\n')
    return svg(w, h, body)


def bottom_bar():
    w, h = 400, 90
    body = ("<defs>"
            + lin_grad("tf", [(0, "#ffffff", 0.16), (1, "#ffffff", 0.06)])
            + "</defs>\n"
            + '<rect x="2" y="2" width="396" height="86" rx="43" fill="#0a0826" fill-opacity="0.35"/>\n'
            + '<rect x="2" y="2" width="396" height="86" rx="43" fill="url(#tf)" stroke="#ffffff" '
              'stroke-opacity="0.22" stroke-width="2.5"/>\n')
    return svg(w, h, body, ' preserveAspectRatio="none"')


# ---------------------------------------------------------------- win screen

WIN = os.path.join(ROOT, "assets", "art", "win")


def star_path(cx, cy, r_out, r_in, corner):
    pts = []
    for k in range(10):
        a = math.radians(-90 + k * 36)
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return rounded_poly(pts, corner)


STAR = star_path(50, 53, 48, 24, 5)


def win_body():
    # A deep violet card with a bright rim; everything on it is white or gold.
    w, h = 340, 480
    body = ("<defs>"
            + lin_grad("wf", [(0, "#6a5ee6", 1), (0.42, "#4b40c2", 1), (1, "#2a2480", 1)])
            + rad_grad("wg", [(0, "#b9b2ff", 0.55), (1, "#b9b2ff", 0)], 0.5, 0.5, 0.5)
            + '<clipPath id="wc"><rect x="6" y="4" width="328" height="466" rx="34"/></clipPath>'
            + "</defs>\n"
            + '<rect x="6" y="12" width="328" height="466" rx="34" fill="#07051d" fill-opacity="0.4"/>\n'
            + '<rect x="6" y="4" width="328" height="466" rx="34" fill="url(#wf)"/>\n'
            + '<g clip-path="url(#wc)">\n'
            # a glow behind the stars
            + '<ellipse cx="170" cy="70" rx="190" ry="110" fill="url(#wg)"/>\n'
            + "</g>\n"
            + '<rect x="6" y="4" width="328" height="466" rx="34" fill="none" stroke="#ffffff" '
              'stroke-opacity="0.9" stroke-width="4"/>\n')
    return svg(w, h, body)


def star_slot():
    body = ('<path d="%s" fill="#0d0a3a" fill-opacity="0.35" stroke="#ffffff" stroke-opacity="0.45" '
            'stroke-width="3.5" stroke-linejoin="round"/>\n' % STAR)
    return svg(100, 100, body)


def star_gold():
    lens = "M30 42Q36 27 49 20Q43 33 41 45Q35 48 30 42Z"
    body = ("<defs>"
            + lin_grad("sg", [(0, "#fff4a3", 1), (0.45, "#ffcd2e", 1), (1, "#f08a0c", 1)])
            + "</defs>\n"
            + '<path d="%s" fill="#b25a00" transform="translate(0 3)"/>\n' % STAR
            + '<path d="%s" fill="url(#sg)" stroke="#e07800" stroke-width="3" stroke-linejoin="round"/>\n' % STAR
            + '<path d="%s" fill="#ffffff" fill-opacity="0.7"/>\n' % lens)
    return svg(100, 100, body)


def star_white():
    return svg(100, 100, '<path d="%s" fill="#ffffff"/>\n' % STAR)


def crown():
    w, h = 120, 100
    outline = "M12 34L34 58L60 18L86 58L108 34L100 82H20Z"
    body = ("<defs>"
            + lin_grad("cg", [(0, "#fff3a0", 1), (0.5, "#ffc928", 1), (1, "#e8860a", 1)])
            + lin_grad("cb", [(0, "#f7a818", 1), (1, "#c86a00", 1)])
            + "</defs>\n"
            + '<path d="%s" fill="#a55000" transform="translate(0 4)" stroke="#a55000" stroke-width="6" '
              'stroke-linejoin="round"/>\n' % outline
            + '<path d="%s" fill="url(#cg)" stroke="#d87400" stroke-width="5" stroke-linejoin="round"/>\n' % outline
            + '<rect x="18" y="72" width="84" height="14" rx="5" fill="url(#cb)"/>\n'
            + '<circle cx="12" cy="32" r="7" fill="#ffe27a" stroke="#d87400" stroke-width="3"/>\n'
            + '<circle cx="60" cy="15" r="7.5" fill="#ffe27a" stroke="#d87400" stroke-width="3"/>\n'
            + '<circle cx="108" cy="32" r="7" fill="#ffe27a" stroke="#d87400" stroke-width="3"/>\n'
            + '<circle cx="60" cy="60" r="8" fill="#ff4f7a" stroke="#b0123f" stroke-width="2.5"/>\n'
            + '<circle cx="36" cy="64" r="5.5" fill="#35c7ff" stroke="#1272a8" stroke-width="2"/>\n'
            + '<circle cx="84" cy="64" r="5.5" fill="#35c7ff" stroke="#1272a8" stroke-width="2"/>\n'
            + '<path d="M26 44L34 54" stroke="#ffffff" stroke-opacity="0.7" stroke-width="4" stroke-linecap="round"/>\n'
            + '<circle cx="57.5" cy="57.5" r="2.2" fill="#ffffff" fill-opacity="0.8"/>\n')
    return svg(w, h, body)


def continue_button():
    w, h = 240, 80
    body = ("<defs>"
            + lin_grad("gf", [(0, "#8ef06a", 1), (1, "#2fb24a", 1)])
            + "</defs>\n"
            + '<rect x="4" y="10" width="232" height="66" rx="33" fill="#13702a"/>\n'
            + '<rect x="4" y="4" width="232" height="66" rx="33" fill="url(#gf)" stroke="#ffffff" '
              'stroke-opacity="0.85" stroke-width="3"/>\n'
            + '<rect x="26" y="10" width="188" height="20" rx="10" fill="#ffffff" fill-opacity="0.3"/>\n')
    return svg(w, h, body)


def stat_tile():
    w, h = 100, 84
    body = ('<rect x="2" y="2" width="96" height="80" rx="16" fill="#0d0a3a" fill-opacity="0.28" '
            'stroke="#ffffff" stroke-opacity="0.3" stroke-width="2.5"/>\n')
    return svg(w, h, body, ' preserveAspectRatio="none"')


def clock():
    body = ('<circle cx="30" cy="31" r="23" fill="#ffffff" stroke="%s" stroke-width="5"/>\n'
            '<path d="M30 18V31L39 37" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round" '
            'stroke-linejoin="round"/>\n'
            '<path d="M22 5H38" stroke="%s" stroke-width="5" stroke-linecap="round"/>\n' % (ICON, ICON, ICON))
    return svg(60, 60, body)


def unlock_ribbon():
    w, h = 320, 96
    lock = ('<g transform="translate(18 14)">'
            '<path d="M16 30V20A14 14 0 0 1 44 20" fill="none" stroke="#ffffff" stroke-width="7" '
            'stroke-linecap="round"/>'
            '<rect x="6" y="30" width="44" height="36" rx="9" fill="#ffffff"/>'
            '<circle cx="28" cy="46" r="5" fill="#e2466f"/><rect x="25.5" y="46" width="5" height="11" rx="2.5" '
            'fill="#e2466f"/></g>\n')
    body = ("<defs>"
            + lin_grad("uf", [(0, "#ff8a5c", 1), (1, "#e2466f", 1)], 0, 0, 1, 0)
            + "</defs>\n"
            + '<rect x="4" y="10" width="312" height="80" rx="24" fill="#07051d" fill-opacity="0.3"/>\n'
            + '<rect x="4" y="4" width="312" height="80" rx="24" fill="url(#uf)" stroke="#ffffff" '
              'stroke-opacity="0.9" stroke-width="3.5"/>\n'
            + '<rect x="80" y="10" width="220" height="18" rx="9" fill="#ffffff" fill-opacity="0.18"/>\n'
            + lock)
    return svg(w, h, body)


# ---------------------------------------------------------------- menus

MENUS = os.path.join(ROOT, "assets", "art", "menus")


def menu_background():
    # The board's sky with the light gathered higher up, where the titles are.
    w, h = 450, 975
    parts = ["<defs>",
             lin_grad("sky", [(0, "#2a2580", 1), (0.5, "#222f7e", 1), (1, "#113a5e", 1)]),
             rad_grad("g1", [(0, "#8a7bff", 0.42), (1, "#8a7bff", 0)], 0.5, 0.5, 0.5),
             rad_grad("g2", [(0, "#2fd3c6", 0.3), (1, "#2fd3c6", 0)], 0.5, 0.5, 0.5),
             rad_grad("g3", [(0, "#ff7ab6", 0.24), (1, "#ff7ab6", 0)], 0.5, 0.5, 0.5),
             "</defs>\n",
             '<rect width="%d" height="%d" fill="url(#sky)"/>\n' % (w, h),
             '<ellipse cx="225" cy="210" rx="360" ry="300" fill="url(#g1)"/>\n',
             '<ellipse cx="30" cy="760" rx="280" ry="260" fill="url(#g2)"/>\n',
             '<ellipse cx="440" cy="540" rx="220" ry="220" fill="url(#g3)"/>\n',
             honeycomb(26, 0.065, w, h)]
    for x, y, r, o in [(60, 150, 58, 0.045), (400, 420, 46, 0.04), (50, 660, 34, 0.04), (395, 880, 66, 0.04)]:
        parts.append('<path d="%s" fill="#ffffff" fill-opacity="%s"/>\n'
                     % (rounded_poly(hex_points(r, x, y), r * 0.15), f(o)))
    return svg(w, h, "".join(parts), ' preserveAspectRatio="none"')


def launch_backdrop():
    # What the start-up screen shows, held for the first frames of the main menu: the start
    # sky and the emblem, so the menu fades in from it without a jump.
    w, h = 450, 975
    body = background(True)
    cluster = emblem_paths(225, 430, 44)
    return body.replace("</svg>\n", cluster + "</svg>\n")


def emblem_paths(cx, cy, r):
    """Seven glossy hexagons in a flower: the game's emblem."""
    colours = ["#fd5c8b", "#f4e610", "#2afae3", "#5e9bff", "#6ba20d", "#ffa97e", "#6a248e"]
    dx, dy = 1.5 * r, math.sqrt(3) * r
    places = [(0, 0), (0, -dy), (dx, -dy / 2), (dx, dy / 2), (0, dy), (-dx, dy / 2), (-dx, -dy / 2)]
    out = ['<g>']
    for (px, py), c in zip(places, colours):
        x, y = cx + px, cy + py
        out.append('<path d="%s" fill="#07051d" fill-opacity="0.35" transform="translate(0 5)"/>'
                   % rounded_poly(hex_points(r * 0.9, x, y), r * 0.16))
        out.append('<path d="%s" fill="%s"/>' % (rounded_poly(hex_points(r * 0.9, x, y), r * 0.16), c))
        out.append('<path d="%s" fill="#ffffff" fill-opacity="0.28"/>'
                   % rounded_poly(hex_points(r * 0.62, x - r * 0.08, y - r * 0.12), r * 0.12))
    out.append('</g>\n')
    return "".join(out)


def emblem():
    return svg(240, 220, emblem_paths(120, 108, 34))


VIGNETTE_STOPS = [(0, "#05041a", 0), (0.55, "#05041a", 0.15), (1, "#05041a", 0.9)]


def vignette():
    body = ("<defs>" + rad_grad("v", VIGNETTE_STOPS, 0.5, 0.5, 0.75) + "</defs>\n"
            + '<rect width="450" height="975" fill="url(#v)"/>\n')
    return svg(450, 975, body, ' preserveAspectRatio="none"')


def shaded_background():
    # The background with the vignette laid over it at half opacity, as the screens show it at
    # rest (ShadedBackground): one picture instead of a full-screen blend every frame.
    stops = [(o, c, a * 0.5) for o, c, a in VIGNETTE_STOPS]
    overlay = ("<defs>" + rad_grad("vs", stops, 0.5, 0.5, 0.75) + "</defs>\n"
               + '<rect width="450" height="975" fill="url(#vs)"/>\n')
    return menu_background().replace("</svg>\n", overlay + "</svg>\n")


def pill(w, h, top, bottom, rim, rim_opacity=0.85, shade="#07051d", gloss=0.3):
    r = (h - 10) / 2.0
    body = ("<defs>"
            + lin_grad("pf", [(0, top, 1), (1, bottom, 1)])
            + "</defs>\n"
            + '<rect x="4" y="9" width="%s" height="%s" rx="%s" fill="%s" fill-opacity="0.45"/>\n'
            % (f(w - 8), f(h - 12), f(r), shade)
            + '<rect x="4" y="3" width="%s" height="%s" rx="%s" fill="url(#pf)" stroke="%s" '
              'stroke-opacity="%s" stroke-width="3"/>\n' % (f(w - 8), f(h - 12), f(r), rim, f(rim_opacity))
            + '<rect x="%s" y="8" width="%s" height="%s" rx="%s" fill="#ffffff" fill-opacity="%s"/>\n'
            % (f(r * 0.8), f(w - 2 * r * 0.8), f((h - 12) * 0.3), f((h - 12) * 0.15), f(gloss)))
    return svg(w, h, body)


def play_button():
    w, h = 260, 120
    body = pill(w, h, "#8ef06a", "#2fb24a", "#ffffff").replace("</svg>\n", "")
    body = body.replace('fill="#07051d" fill-opacity="0.45"', 'fill="#13702a" fill-opacity="1"')
    tri = "M112 33L158 55L112 77Z"
    body += ('<path d="%s" fill="#13702a" fill-opacity="0.5" stroke="#13702a" stroke-opacity="0.5" '
             'stroke-width="12" stroke-linejoin="round" transform="translate(0 4)"/>\n' % tri)
    body += ('<path d="%s" fill="#ffffff" stroke="#ffffff" stroke-width="12" stroke-linejoin="round"/>\n' % tri)
    return body + "</svg>\n"


def icon_question():
    q = ("M47 47C47 38 53 32 61 32C69 32 75 37 75 45C75 52 70 55 65 58C62 60 61 62 61 66")
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round" '
            'stroke-linejoin="round"/>\n<circle cx="61" cy="81" r="6.5" fill="%s"/>\n' % (q, ICON, ICON))


def icon_close():
    return ('<path d="M42 39L78 75M78 39L42 75" fill="none" stroke="%s" stroke-width="11" '
            'stroke-linecap="round"/>\n' % ICON)


def icon_chevron(left):
    d = "M68 34L46 57L68 80" if left else "M52 34L74 57L52 80"
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round" '
            'stroke-linejoin="round"/>\n' % (d, ICON))


def icon_back():
    return ('<path d="M80 57H42M58 38L39 57L58 76" fill="none" stroke="%s" stroke-width="11" '
            'stroke-linecap="round" stroke-linejoin="round"/>\n' % ICON)


def dot(light):
    if light:
        body = ("<defs>" + rad_grad("dg", [(0, "#ffffff", 0.75), (1, "#ffffff", 0)], 0.5, 0.5, 0.5) + "</defs>\n"
                + '<circle cx="20" cy="20" r="20" fill="url(#dg)"/>\n'
                + '<circle cx="20" cy="20" r="10.5" fill="#ffffff"/>\n')
    else:
        body = '<circle cx="20" cy="20" r="9" fill="#ffffff"/>\n'
    return svg(40, 40, body)


def pack_card(light):
    # White to lavender so that a tint gives its own colour; the lit card (a pack under way)
    # has a warm rim and a soft golden glow on its left.
    w, h = 360, 76
    top, bottom = ("#ffffff", "#fff1cf") if light else ("#ffffff", "#dcd8f5")
    rim = "#ffc94a" if light else "#ffffff"
    parts = ["<defs>",
             lin_grad("cf", [(0, top, 1), (1, bottom, 1)]),
             rad_grad("cg", [(0, "#ffd96a", 0.55), (1, "#ffd96a", 0)], 0.5, 0.5, 0.5),
             '<clipPath id="cc"><rect x="3" y="3" width="354" height="64" rx="20"/></clipPath>',
             "</defs>\n",
             '<rect x="3" y="9" width="354" height="64" rx="20" fill="#07051d" fill-opacity="0.35"/>\n',
             '<rect x="3" y="3" width="354" height="64" rx="20" fill="url(#cf)"/>\n',
             '<g clip-path="url(#cc)">\n']
    if light:
        parts.append('<ellipse cx="40" cy="35" rx="120" ry="70" fill="url(#cg)"/>\n')
    parts.append('<rect x="3" y="3" width="354" height="22" fill="#ffffff" fill-opacity="0.5"/>\n')
    parts.append("</g>\n")
    parts.append('<rect x="3" y="3" width="354" height="64" rx="20" fill="none" stroke="%s" stroke-opacity="0.95" '
                 'stroke-width="%s"/>\n' % (rim, "4" if light else "2.5"))
    return svg(w, h, "".join(parts), ' preserveAspectRatio="none"')


def pack_emblem():
    body = ("<defs>" + lin_grad("ef", [(0, "#5b53d6", 1), (1, "#2f2a8c", 1)]) + "</defs>\n"
            + '<path d="%s" fill="#07051d" fill-opacity="0.3" transform="translate(0 4)"/>\n' % hex_path(TILE_R)
            + '<path d="%s" fill="url(#ef)" stroke="#ffffff" stroke-opacity="0.9" stroke-width="4"/>\n'
            % hex_path(TILE_R - 2)
            + '<path d="%s" fill="#ffffff" fill-opacity="0.18"/>\n' % hex_path(TILE_R - 16, cy=CY - 8))
    return svg(W, H, body)


def progress_pill():
    return pill(100, 48, "#4f47c9", "#2b267f", "#ffffff", 0.8, gloss=0.18)


def lock_badge():
    return pill(120, 52, "#ffffff", "#efe6f5", "#ffffff", 0.9, gloss=0.25)


def padlock(colour="#ffffff", shade="#2b267f"):
    body = ('<path d="M24 30V22A16 16 0 0 1 56 22V30" fill="none" stroke="%s" stroke-opacity="0.45" stroke-width="9" '
            'stroke-linecap="round" transform="translate(0 3)"/>\n' % shade
            + '<path d="M24 30V22A16 16 0 0 1 56 22V30" fill="none" stroke="%s" stroke-width="9" '
              'stroke-linecap="round"/>\n' % colour
            + '<rect x="12" y="30" width="56" height="42" rx="11" fill="%s" fill-opacity="0.45" '
              'transform="translate(0 3)"/>\n' % shade
            + '<rect x="12" y="30" width="56" height="42" rx="11" fill="%s"/>\n' % colour
            + '<circle cx="40" cy="48" r="6" fill="%s"/><rect x="37" y="48" width="6" height="13" rx="3" fill="%s"/>\n'
            % (shade, shade))
    return svg(80, 80, body)


def level_hex(kind):
    faces = {
        "done": ("#ffd45a", "#ee8a12", "#fff4c4", 1.0),
        "todo": ("#4fe0ff", "#1479d6", "#ffffff", 1.0),
        "locked1": ("#5c58a8", "#3a3680", "#8f8ad8", 0.6),
        "locked2": ("#a35bc2", "#6b2f8f", "#d49be9", 0.6),
    }
    top, bottom, rim, rim_o = faces[kind]
    parts = ["<defs>", lin_grad("lf", [(0, top, 1), (1, bottom, 1)]),
             rad_grad("lg", [(0, "#ffffff", 0.9), (1, "#ffffff", 0)], 0.5, 0.5, 0.5), "</defs>\n"]
    parts.append('<path d="%s" fill="url(#lf)" stroke="%s" stroke-opacity="%s" stroke-width="5"/>\n'
                 % (hex_path(TILE_R - 3), rim, f(rim_o)))
    parts.append('<path d="%s" fill="#ffffff" fill-opacity="%s"/>\n'
                 % (hex_path(TILE_R - 15, cy=CY - 9), "0.35" if kind in ("done", "todo") else "0.12"))
    if kind == "todo":
        parts.append('<path d="%s" fill="none" stroke="#ffffff" stroke-width="3" stroke-opacity="0.85"/>\n'
                     % hex_path(TILE_R - 10))
    return svg(W, H, "".join(parts))


def bar(top):
    # A strip of frosted indigo with a bright rim on the side that faces the pages.
    w, h = 410, 110
    edge_y = 107 if top else 3
    parts = ["<defs>",
             lin_grad("bf", [(0, "#1c1760", 1), (1, "#2c2585", 1)] if top else
                      [(0, "#2c2585", 1), (1, "#130f48", 1)]),
             "</defs>\n",
             '<rect width="%d" height="%d" fill="url(#bf)"/>\n' % (w, h),
             '<rect y="%s" width="%d" height="3" fill="#ffffff" fill-opacity="0.45"/>\n' % (f(edge_y - 1.5), w),
             '<rect y="%s" width="%d" height="10" fill="#ffffff" fill-opacity="0.06"/>\n'
             % (f(edge_y - 11 if top else edge_y + 1.5), w)]
    return svg(w, h, "".join(parts), ' preserveAspectRatio="none"')


def card():
    # The settings card: the win screen's violet card, shorter.
    w, h = 340, 420
    body = ("<defs>"
            + lin_grad("wf", [(0, "#6a5ee6", 1), (0.42, "#4b40c2", 1), (1, "#2a2480", 1)])
            + rad_grad("wg", [(0, "#b9b2ff", 0.5), (1, "#b9b2ff", 0)], 0.5, 0.5, 0.5)
            + '<clipPath id="wc"><rect x="6" y="4" width="328" height="406" rx="34"/></clipPath>'
            + "</defs>\n"
            + '<rect x="6" y="12" width="328" height="406" rx="34" fill="#07051d" fill-opacity="0.4"/>\n'
            + '<rect x="6" y="4" width="328" height="406" rx="34" fill="url(#wf)"/>\n'
            + '<g clip-path="url(#wc)"><ellipse cx="170" cy="40" rx="190" ry="90" fill="url(#wg)"/></g>\n'
            + '<rect x="6" y="4" width="328" height="406" rx="34" fill="none" stroke="#ffffff" '
              'stroke-opacity="0.9" stroke-width="4"/>\n')
    return svg(w, h, body, ' preserveAspectRatio="none"')


def white_pill():
    return pill(240, 70, "#ffffff", "#dfe3f6", "#8088c0", 0.6, shade="#0a0826", gloss=0.7)


def star_counter():
    return pill(150, 60, "#2b267f", "#1b175c", "#ffffff", 0.7, gloss=0.12)


def globe():
    body = ('<circle cx="30" cy="30" r="22" fill="none" stroke="%s" stroke-width="5"/>\n'
            '<ellipse cx="30" cy="30" rx="10" ry="22" fill="none" stroke="%s" stroke-width="4"/>\n'
            '<path d="M9 23H51M9 37H51" fill="none" stroke="%s" stroke-width="4"/>\n' % (ICON, ICON, ICON))
    return svg(60, 60, body)


def debug_mark(ok):
    colour = "#2fb24a" if ok else "#e2466f"
    mark = ('<path d="M18 31L27 40L43 21" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" '
            'stroke-linejoin="round"/>' if ok else
            '<path d="M21 21L39 39M39 21L21 39" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>')
    return svg(60, 60, '<circle cx="30" cy="30" r="26" fill="%s"/>\n%s\n' % (colour, mark))


def write_menus():
    write(MENUS, "bg.svg", menu_background())
    write(MENUS, "launch.svg", launch_backdrop())
    write(MENUS, "emblem.svg", emblem())
    write(MENUS, "vignette.svg", vignette())
    write(MENUS, "bg_shaded.svg", shaded_background())
    write(MENUS, "btn_play.svg", play_button())
    write(MENUS, "btn_tuto.svg", round_button(icon_question()))
    write(MENUS, "btn_close.svg", round_button(icon_close()))
    write(MENUS, "btn_back.svg", round_button(icon_back()))
    write(MENUS, "arrow_left.svg", round_button(icon_chevron(True)))
    write(MENUS, "arrow_right.svg", round_button(icon_chevron(False)))
    write(MENUS, "circle_white.svg", dot(False))
    write(MENUS, "circle_white_light.svg", dot(True))
    write(MENUS, "panel_classic.svg", pack_card(False))
    write(MENUS, "panel_light.svg", pack_card(True))
    write(MENUS, "pack_emblem.svg", pack_emblem())
    write(MENUS, "progress_pill.svg", progress_pill())
    write(MENUS, "lock_badge.svg", lock_badge())
    write(MENUS, "padlock.svg", padlock())
    for kind in ("done", "todo", "locked1", "locked2"):
        write(MENUS, "level_%s.svg" % kind, level_hex(kind))
    write(MENUS, "top_bar.svg", bar(True))
    write(MENUS, "bottom_bar.svg", bar(False))
    write(MENUS, "card.svg", card())
    write(MENUS, "btn_pill.svg", white_pill())
    write(MENUS, "star_counter.svg", star_counter())
    write(MENUS, "globe.svg", globe())
    write(MENUS, "debug_valid.svg", debug_mark(True))
    write(MENUS, "debug_unvalid.svg", debug_mark(False))



# ---------------------------------------------------------------- tutorial pages

TUTORIAL = os.path.join(ROOT, "assets", "art", "tutorial")


def mini_hex(x, y, r, fill, stroke="none", opacity=1.0, sw=0):
    return ('<path d="%s" fill="%s" fill-opacity="%s" stroke="%s" stroke-width="%s"/>'
            % (rounded_poly(hex_points(r * 0.94, x, y), r * 0.16), fill, f(opacity), stroke, f(sw)))


def mini_board(cx, cy, r, cells, filled):
    """A small board: `cells` as (col, row) in the game's layout, some filled with colours."""
    dx, dy = 1.5 * r, math.sqrt(3) * r
    out = []
    for (c, rw) in cells:
        x = cx + c * dx
        y = cy + rw * dy + (dy / 2 if c % 2 else 0)
        colour = filled.get((c, rw))
        if colour:
            out.append(mini_hex(x, y + 2.5, r, "#07051d", opacity=0.35))
            out.append(mini_hex(x, y, r, colour))
            out.append(mini_hex(x - r * 0.08, y - r * 0.14, r * 0.6, "#ffffff", opacity=0.28))
        else:
            out.append(mini_hex(x, y, r, "#ffffff", "#ffffff", 0.12, 2))
    return "".join(out)


def page_frame(body):
    return svg(270, 180, '<rect x="2" y="2" width="266" height="176" rx="22" fill="#0d0a3a" fill-opacity="0.35" '
                         'stroke="#ffffff" stroke-opacity="0.35" stroke-width="2.5"/>\n' + body + "\n")


BOARD_CELLS = [(c, r) for c in range(-2, 3) for r in range(-1, 1)]


def tutorial_page1():
    # Blocks from the panel fill the board: two placed, one on its way with an arrow.
    filled = {(-2, -1): "#fd5c8b", (-2, 0): "#fd5c8b", (-1, -1): "#fd5c8b",
              (0, -1): "#5e9bff", (0, 0): "#5e9bff", (1, -1): "#5e9bff"}
    body = mini_board(104, 74, 21, BOARD_CELLS, filled)
    body += mini_board(234, 142, 14, [(0, 0), (0, -1), (1, -1)], {(0, 0): "#f4e610", (0, -1): "#f4e610", (1, -1): "#f4e610"})
    body += ('<path d="M216 116Q198 104 186 94" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>'
             '<path d="M182 106L184 90L199 93" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" '
             'stroke-linejoin="round"/>')
    return page_frame(body)


def tutorial_page2():
    # The board full, and one block left over: it was never needed.
    colours = ["#fd5c8b", "#5e9bff", "#f4e610", "#2afae3", "#ffa97e"]
    filled = {cell: colours[(cell[0] + 2) % len(colours)] for cell in BOARD_CELLS}
    body = mini_board(98, 74, 21, BOARD_CELLS, filled)
    body += mini_board(230, 122, 15, [(0, 0), (0, -1)], {(0, 0): "#6ba20d", (0, -1): "#6ba20d"})
    body += ('<circle cx="230" cy="122" r="33" fill="none" stroke="#ffffff" stroke-width="5" stroke-opacity="0.9"/>'
             '<path d="M207 145L253 99" stroke="#ffffff" stroke-width="5" stroke-opacity="0.9" stroke-linecap="round"/>')
    return page_frame(body)


def tutorial_page3():
    # A hint shows where the next block goes: a ghost block on the board and the hint button.
    filled = {(-2, -1): "#fd5c8b", (-2, 0): "#fd5c8b", (-1, -1): "#fd5c8b"}
    body = mini_board(98, 74, 21, BOARD_CELLS, filled)
    dx, dy = 1.5 * 21, math.sqrt(3) * 21
    for (c, rw) in [(0, -1), (0, 0), (1, -1)]:
        x = 98 + c * dx
        y = 74 + rw * dy + (dy / 2 if c % 2 else 0)
        body += mini_hex(x, y, 21, "#ffd23f", "#ffffff", 0.55, 2.5)
    bulb = ('<g transform="translate(184 84) scale(0.62)">' + round_button(icon_hint())
            .split(">", 1)[1].rsplit("</svg>", 1)[0] + "</g>")
    return page_frame(body + bulb)


def finger():
    # A white pointing hand with a soft outline, tip at the upper left.
    hand = ("M22 8C26 8 29 11 29 15V38C30 35 33 33 36 33C39 33 42 35 42 39C43 37 46 35 49 35C52 35 55 38 55 41"
            "C56 39 58 38 61 38C64 38 67 41 67 45V60C67 74 58 84 45 84H40C31 84 25 79 21 72L9 51C7 47 8 43 12 41"
            "C15 39 19 40 21 43L15 47V15C15 11 18 8 22 8Z")
    body = ('<path d="%s" fill="#07051d" fill-opacity="0.3" transform="translate(2 4)"/>' % hand
            + '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (hand, ICON))
    return svg(80, 92, body + "\n")


def write_tutorial():
    write(TUTORIAL, "page1.svg", tutorial_page1())
    write(TUTORIAL, "page2.svg", tutorial_page2())
    write(TUTORIAL, "page3.svg", tutorial_page3())
    write(TUTORIAL, "finger.svg", finger())


def main():
    write(BOARD, "bg.svg", background(False))
    write(BOARD, "bg_start.svg", background(True))
    write(BOARD, "panel.svg", panel())
    write(BOARD, "cell.svg", cell())
    write(BOARD, "cell_outline.svg", cell_outline())
    write(BOARD, "stone.svg", stone())
    write(BOARD, "black_alv.svg", black_alv())
    for i, c in enumerate(PALETTE):
        write(BOARD, "block_%02d.svg" % i, block(c))
    write(UI, "btn_reset.svg", round_button(icon_reset()))
    write(UI, "btn_hint.svg", round_button(icon_hint()))
    write(UI, "btn_hint_unlocked.svg", round_button(icon_hint(), face=[(0, "#bfe9ff", 1), (1, "#5fb6ff", 1)],
                                                     rim=[(0, "#3a86d8", 1), (1, "#1f5aa8", 1)]))
    write(UI, "hint_glow.svg", hint_glow())
    write(UI, "counter_badge.svg", counter_badge())
    write(UI, "hint_bar_back.svg", hint_bar(False))
    write(UI, "hint_bar_fill.svg", hint_bar(True))
    write(UI, "btn_settings.svg", round_button(icon_settings()))
    write(UI, "btn_menu.svg", round_button(icon_menu()))
    write(UI, "level_label.svg", level_label())
    write(UI, "bottom_bar.svg", bottom_bar())
    write(WIN, "body.svg", win_body())
    write(WIN, "star_slot.svg", star_slot())
    write(WIN, "star.svg", star_gold())
    write(WIN, "star_white.svg", star_white())
    write(WIN, "crown.svg", crown())
    write(WIN, "btn_continue.svg", continue_button())
    write(WIN, "tile.svg", stat_tile())
    write(WIN, "clock.svg", clock())
    write(WIN, "unlock.svg", unlock_ribbon())
    write_menus()
    write_tutorial()


if __name__ == "__main__":
    main()

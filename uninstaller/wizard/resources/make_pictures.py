#!/usr/bin/env python3
"""Draws Dellwyn's pictures and writes them beside this script.

    dellwyn.ico       program icon (window class), 32x32 and 16x16,
                      32-bit with AND mask: an open box with a teal arrow
                      leaving it
    banner.bmp        500x63 wizard banner, 24-bit; white and calm on the
                      left (the page title is drawn over it), on the right
                      the box with pages flying out of it along a dotted arc
    work00.ico        32x32 open box, the fixed picture at the left of the
                      progress animation
    work01.ico ..     32x32 frames 1..23 of the progress animation: a page
    work23.ico        that rises out of the box, tumbles along an arc to the
                      right, bounces once and comes to rest lying flat

All icons are 32-bit with an AND mask and a transparent background.  The
canvas, the colour helpers and the file writers are the ones of the sign
controller's picture script (controller/resources/make_pictures.py).

Pure standard-library Python; the output is the same byte for byte on every
run, so the committed files can be checked with a plain rebuild and diff.

    python3 uninstaller/wizard/resources/make_pictures.py [output-directory]
"""

import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))


def _load_controller_pictures():
    # Loaded by path under its own name (this script is called make_pictures.py
    # too), and without leaving a bytecode cache in the controller's folder.
    path = os.path.join(ROOT, "controller", "resources", "make_pictures.py")
    found = importlib.util.spec_from_file_location("controller_pictures", path)
    module = importlib.util.module_from_spec(found)
    keep, sys.dont_write_bytecode = sys.dont_write_bytecode, True
    try:
        found.loader.exec_module(module)
    finally:
        sys.dont_write_bytecode = keep
    return module


_pics = _load_controller_pictures()
Canvas = _pics.Canvas
mix = _pics.mix
vgrad = _pics.vgrad
bmp24_bytes = _pics.bmp24_bytes
ico_bytes = _pics.ico_bytes

# ---------------------------------------------------------------------------
# Palette
# ---------------------------------------------------------------------------

INK = (18, 36, 98)            # outlines
FACE_LIT = ((104, 152, 220), (74, 122, 194))
FACE_SHADE = ((60, 102, 172), (42, 76, 142))
FLAP_LIT = (132, 176, 234)
FLAP_SHADE = (86, 130, 200)
FLAP_INNER = ((178, 206, 242), (146, 182, 232))
HOLLOW = (22, 40, 92)
WALL_BACK_R = (44, 72, 136)
WALL_BACK_L = (32, 56, 116)
TEAL = (0, 150, 156)
TEAL_LIGHT = (96, 206, 204)
TEAL_DARK = (0, 92, 104)
PAPER = (255, 255, 255)
PAPER_BACK = (222, 230, 242)
PAPER_FOLD = (196, 210, 234)
PAPER_LINE = (110, 146, 206)
SHADOW = (20, 30, 60)


# ---------------------------------------------------------------------------
# Geometry helpers
# ---------------------------------------------------------------------------

def convex(pts):
    """Inside test for a convex polygon given in either winding order."""
    n = len(pts)

    def inside(x, y):
        sign = 0
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
            if cross != 0:
                s = 1 if cross > 0 else -1
                if sign == 0:
                    sign = s
                elif s != sign:
                    return False
        return True
    return inside


def bbox(pts):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return (min(xs), min(ys), max(xs), max(ys))


def outline(cv, pts, width, color):
    cv.polyline(list(pts) + [pts[0]], width, color)


def shape(cv, pts, color, width=1.0):
    """A filled polygon with an outline."""
    cv.polygon(pts, color)
    outline(cv, pts, width, INK)


def add(p, d, k=1.0):
    return (p[0] + d[0] * k, p[1] + d[1] * k)


# ---------------------------------------------------------------------------
# The open box
# ---------------------------------------------------------------------------
#
# Box coordinates: the rim is the rhombus B(ack), R(ight), F(ront), L(eft),
# 26 wide; the walls are 12 high.  The two back flaps stand up and outward,
# the two front flaps hang outward over the walls.

RIM_B, RIM_R, RIM_F, RIM_L = (13.0, 0.0), (26.0, 5.5), (13.0, 11.0), (0.0, 5.5)
WALL = 12.0
FLAP_BACK_L, FLAP_BACK_R = (-3.4, -7.0), (3.4, -7.0)
FLAP_FRONT_L, FLAP_FRONT_R = (-3.6, 5.4), (3.6, 5.4)
BOX_W, BOX_TOP, BOX_BOTTOM = 26.0, -7.0, 23.0
BOX_SIDE = max(-FLAP_BACK_L[0], -FLAP_FRONT_L[0])    # flaps beyond the walls


class Box:
    """The box placed at (ox, oy) with the scale s (box units to pixels)."""

    def __init__(self, ox, oy, s):
        self.ox, self.oy, self.s = ox, oy, s

    def p(self, pt):
        return (self.ox + pt[0] * self.s, self.oy + pt[1] * self.s)

    def d(self, v):
        return (v[0] * self.s, v[1] * self.s)

    def rim(self):
        return [self.p(q) for q in (RIM_B, RIM_R, RIM_F, RIM_L)]

    def opening_centre(self):
        return self.p((13.0, 5.5))

    def shadow(self, cv):
        b, r, f, l = self.rim()
        down = (0, WALL * self.s)
        foot = [add(q, down) for q in (b, r, f, l)]
        shift = (2.0 * self.s, 0.6 * self.s)
        cv.polygon([add(q, shift) for q in foot], SHADOW + (60,))

    def back(self, cv):
        """Back flaps and the inside of the box."""
        b, r, f, l = self.rim()
        w = max(0.8, 0.9 * self.s)
        shape(cv, [b, l, add(l, self.d(FLAP_BACK_L)), add(b, self.d(FLAP_BACK_L))],
              FLAP_INNER[0], width=w)
        shape(cv, [b, r, add(r, self.d(FLAP_BACK_R)), add(b, self.d(FLAP_BACK_R))],
              FLAP_INNER[1], width=w)
        # the hollow: the inner faces of the two back walls, then the bottom
        down = (0, WALL * self.s)
        opening = convex([b, r, f, l])
        box = bbox([b, r, f, l])
        cv.fill(opening, box, HOLLOW)
        wall_r = convex([b, r, add(r, down), add(b, down)])
        wall_l = convex([b, l, add(l, down), add(b, down)])
        top, bottom = b[1], f[1]
        cv.fill(lambda x, y: opening(x, y) and wall_r(x, y), box,
                vgrad(top, bottom, mix(WALL_BACK_R, (255, 255, 255), 0.15), WALL_BACK_R))
        cv.fill(lambda x, y: opening(x, y) and wall_l(x, y), box,
                vgrad(top, bottom, WALL_BACK_L, HOLLOW))
        outline(cv, [b, r, f, l], w, INK)

    def front(self, cv):
        """The two front walls and the hanging front flaps."""
        b, r, f, l = self.rim()
        w = max(0.8, 0.9 * self.s)
        down = (0, WALL * self.s)
        top, bottom = l[1], add(f, down)[1]
        shape(cv, [l, f, add(f, down), add(l, down)],
              vgrad(top, bottom, *FACE_LIT), width=w)
        shape(cv, [f, r, add(r, down), add(f, down)],
              vgrad(top, bottom, *FACE_SHADE), width=w)
        fl, fr = self.d(FLAP_FRONT_L), self.d(FLAP_FRONT_R)
        shape(cv, [l, f, add(f, fl), add(l, fl)], FLAP_LIT, width=w)
        shape(cv, [f, r, add(r, fr), add(f, fr)], FLAP_SHADE, width=w)
        # a soft light along the rim
        cv.line(l[0] + w, l[1], f[0] - w, f[1] - 0.2 * w, 0.6 * self.s, (255, 255, 255, 90))

    def draw(self, cv, shadow=True):
        if shadow:
            self.shadow(cv)
        self.back(cv)
        self.front(cv)


def box_in(w, h, margin=0.5):
    """The largest box that fits a w x h area, centred."""
    s = min((w - 2 * margin) / (BOX_W + 2 * BOX_SIDE),
            (h - 2 * margin) / (BOX_BOTTOM - BOX_TOP))
    bw = (BOX_W + 2 * BOX_SIDE) * s
    bh = (BOX_BOTTOM - BOX_TOP) * s
    ox = (w - bw) / 2 + BOX_SIDE * s
    oy = (h - bh) / 2 - BOX_TOP * s
    return Box(ox, oy, s)


# ---------------------------------------------------------------------------
# A page
# ---------------------------------------------------------------------------

PAGE_W, PAGE_H, PAGE_FOLD = 12.0, 15.0, 4.0


def page_axes(rot, turn=0.0, lie=0.0):
    """Screen vectors of one pixel along the page's width and height.

    rot turns the page in the picture plane (degrees), turn spins it about
    its upright axis (degrees, 0 = front, 180 = back) and lie (0..1) lays it
    down on the floor, seen from the same angle as the box.
    """
    c = math.cos(math.radians(turn))
    a = math.radians(rot)
    eu = (c * math.cos(a), c * math.sin(a))
    ev = (-math.sin(a), math.cos(a))
    # lying flat: width along the box's right edge, height towards the viewer
    flat_u = (0.92, 0.39)
    flat_v = (-0.80, 0.34)
    eu = mix(eu, flat_u, lie)
    ev = mix(ev, flat_v, lie)
    return eu, ev


def page(cv, cx, cy, eu, ev, scale=1.0):
    """A sheet with a folded corner centred at (cx,cy) on the axes eu, ev."""
    w, h, k = PAGE_W * scale, PAGE_H * scale, PAGE_FOLD * scale

    def at(u, v):
        return (cx + u * eu[0] + v * ev[0], cy + u * eu[1] + v * ev[1])

    front = eu[0] * ev[1] - eu[1] * ev[0] > 0
    body = [at(-w / 2, -h / 2), at(w / 2 - k, -h / 2), at(w / 2, -h / 2 + k),
            at(w / 2, h / 2), at(-w / 2, h / 2)]
    lw = 0.9 * max(1.0, scale * 0.8)
    cv.polygon(body, PAPER if front else PAPER_BACK)
    if front:
        for i, v in enumerate((-h / 2 + 4.6 * scale, -h / 2 + 7.4 * scale,
                               -h / 2 + 10.2 * scale, -h / 2 + 13.0 * scale)):
            right = w / 2 - 2.4 * scale - (2.2 * scale if i == 0 else 0)
            if i == 3:
                right -= 3.0 * scale
            a, b = at(-w / 2 + 2.4 * scale, v), at(right, v)
            cv.line(a[0], a[1], b[0], b[1], 0.9 * scale, PAPER_LINE)
    fold = [at(w / 2 - k, -h / 2), at(w / 2 - k, -h / 2 + k), at(w / 2, -h / 2 + k)]
    cv.polygon(fold, PAPER_FOLD)
    outline(cv, body, lw, INK)
    cv.polyline(fold, lw * 0.8, INK)


# ---------------------------------------------------------------------------
# Program icon
# ---------------------------------------------------------------------------

def leaving_arrow(cv, start, corner, head, half):
    """A straight arrow pointing up and to the right, away from the box.

    It runs from `start` to a head whose right angle sits at `corner`, with
    legs of length `head`; `half` is half the width of the shaft.
    """
    tx, ty = corner
    a, b = (tx - head, ty), (tx, ty + head)
    m = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    k = half / math.sqrt(2)
    n = (k, k)                                   # across the shaft, lower right
    pts = [add(start, n), add(m, n), b, corner, a, add(m, n, -1), add(start, n, -1)]
    cv.polygon(pts, TEAL)
    # light along the upper left edges, then a darker rim all round
    inset = 1.0 / math.sqrt(2)
    hl = [add(add(start, n, -1), (inset, inset)), add(add(m, n, -1), (inset, inset)),
          (a[0] + 2.2, a[1] + 0.8), (tx - 0.8, ty + 0.8)]
    cv.polyline(hl, 1.0, TEAL_LIGHT)
    outline(cv, pts, 1.0, TEAL_DARK)


def icon32():
    cv = Canvas(32, 32)
    s = 0.76
    box = Box(0.9 + BOX_SIDE * s, 31.3 - BOX_BOTTOM * s, s)
    box.shadow(cv)
    box.back(cv)
    cx, cy = box.opening_centre()
    leaving_arrow(cv, (cx - 1.0, cy + 2.0), (30.4, 1.6), 11.0, 2.5)
    box.front(cv)
    return cv


# The small icon is drawn pixel by pixel so that it stays sharp.
ICON16 = [
    ".........dtttttt",
    "..........dtTTTT",
    "....kk.....dtTTT",
    "..kkak......dtTT",
    "kkaaaak....dtTTT",
    "kaaaaakkk.dtTTdT",
    "kaaakkhhhdtTTd.d",
    ".kkkhhhhdtTTd...",
    ".khhhhhdtTTdwwk.",
    ".kkkhhdtTTdkkk..",
    ".kllkktTTkkrrk..",
    ".kLLLLkkkRRRRk..",
    ".kLLLLLkRRRRRk..",
    "..kkLLLkRRRkk...",
    "....kkLkRkk.....",
    "......kkk.......",
]


def icon16():
    cv = Canvas(16, 16)
    cv.pixmap(0, 0, ICON16, {
        "k": INK, "a": FLAP_INNER[0], "h": HOLLOW, "w": WALL_BACK_R,
        "L": FACE_LIT[1], "l": FLAP_LIT, "R": FACE_SHADE[1], "r": FLAP_SHADE,
        "T": TEAL, "t": TEAL_LIGHT, "d": TEAL_DARK})
    return cv


# ---------------------------------------------------------------------------
# Progress animation
# ---------------------------------------------------------------------------

# Where the strip draws frame n (top-left corner of its 32x32 icon).
FRAME_AT = [(0, 16), (0, 16), (7, 13), (12, 10), (21, 8), (28, 3), (39, 3),
            (45, 3), (57, 3), (63, 3), (75, 0), (85, 0), (93, 0), (108, 0),
            (117, 3), (130, 5), (141, 6), (153, 13), (165, 16), (171, 18),
            (177, 21), (181, 8), (189, 26), (189, 28)]


# The page in each frame: its turn in the picture plane (degrees, clockwise),
# its spin about its upright axis (degrees; 90..270 shows its back), how far
# it lies down (0 upright .. 1 flat) and its centre in the icon.  It rises out
# of the box, tumbles once over along the arc, strikes the floor on a corner,
# bounces and comes to rest lying flat.
FLIGHT = [
    None,
    (-6.0, 0.0, 0.0, 15.0, 10.5),
    (6.0, 0.0, 0.0, 16.0, 14.5),
    (18.0, 0.0, 0.0, 16.0, 16.0),
    (34.0, 0.0, 0.0, 16.0, 16.0),
    (52.0, 20.0, 0.0, 16.0, 16.0),
    (72.0, 40.0, 0.0, 16.0, 16.0),
    (92.0, 62.0, 0.0, 16.0, 16.0),
    (112.0, 118.0, 0.0, 16.0, 16.0),
    (132.0, 150.0, 0.0, 16.0, 16.0),
    (152.0, 190.0, 0.0, 16.0, 16.0),
    (172.0, 230.0, 0.0, 16.0, 16.0),
    (192.0, 296.0, 0.0, 16.0, 16.0),
    (212.0, 320.0, 0.0, 16.0, 16.0),
    (232.0, 340.0, 0.0, 16.0, 16.0),
    (252.0, 352.0, 0.0, 16.0, 16.0),
    (272.0, 360.0, 0.0, 16.0, 16.0),
    (292.0, 360.0, 0.0, 16.0, 16.0),
    (314.0, 360.0, 0.0, 16.0, 16.0),
    (336.0, 360.0, 0.0, 16.0, 16.0),
    (-14.0, 0.0, 0.0, 16.0, 15.0),
    (12.0, 0.0, 0.35, 16.0, 16.0),
    (2.0, 0.0, 0.8, 16.0, 16.0),
    (0.0, 0.0, 1.0, 16.0, 16.0),
]

# The frame in which the page bounces off the floor.
BOUNCE = 21

# Frames in which the page is still partly inside the box.
IN_BOX = (1, 2, 3)


def work_box():
    return box_in(32, 32, 1.2)


def work00():
    cv = Canvas(32, 32)
    work_box().draw(cv)
    return cv


def flight_direction(n):
    """Unit vector of the page's motion at frame n, on the strip."""
    def centre(k):
        k = max(1, min(23, k))
        fx, fy = FRAME_AT[k]
        return (fx + FLIGHT[k][3], fy + FLIGHT[k][4])
    a, b = centre(n - 1), centre(n + 1)
    d = math.hypot(b[0] - a[0], b[1] - a[1]) or 1.0
    return ((b[0] - a[0]) / d, (b[1] - a[1]) / d)


def page_corners(cx, cy, eu, ev):
    return [(cx + u * eu[0] + v * ev[0], cy + u * eu[1] + v * ev[1])
            for u in (-PAGE_W / 2, PAGE_W / 2) for v in (-PAGE_H / 2, PAGE_H / 2)]


def speed_lines(cv, cx, cy, eu, ev, direction):
    """Three short fading strokes trailing behind the page."""
    ux, uy = direction
    back = max(-((x - cx) * ux + (y - cy) * uy) for x, y in page_corners(cx, cy, eu, ev))
    for off, ln in ((-3.5, 3.5), (0.0, 5.0), (3.5, 3.5)):
        sx = cx - ux * (back + 1.2) - uy * off
        sy = cy - uy * (back + 1.2) + ux * off
        steps = 4
        for i in range(steps):
            t0, t1 = i / steps, (i + 1) / steps
            cv.line(sx - ux * ln * t0, sy - uy * ln * t0,
                    sx - ux * ln * t1, sy - uy * ln * t1, 1.0,
                    PAPER_LINE + (int(190 * (1 - t0)),))


def over(dst, src):
    """Paint canvas src over canvas dst (same size), straight alpha."""
    for p, q in zip(dst.px, src.px):
        a = q[3] / 255.0
        if a <= 0:
            continue
        da = p[3] / 255.0
        oa = a + da * (1 - a)
        for c in range(3):
            p[c] = (q[c] * a + p[c] * da * (1 - a)) / oa
        p[3] = oa * 255.0


def work_frame(n):
    rot, turn, lie, cx, cy = FLIGHT[n]
    eu, ev = page_axes(rot, turn, lie)
    cv = Canvas(32, 32)
    if 4 <= n <= 19:
        speed_lines(cv, cx, cy, eu, ev, flight_direction(n))
    if n == BOUNCE:
        speed_lines(cv, cx, cy, eu, ev, (0.29, -0.96))
    if n >= BOUNCE + 1:
        # resting on the floor: a soft shadow under the page
        cv.fill(lambda x, y: ((x - cx - 0.5) / 11.0) ** 2 + ((y - cy - 2.5) / 4.0) ** 2 <= 1,
                (cx - 11, cy - 2, cx + 12, cy + 7), SHADOW + (38,))
    page(cv, cx, cy, eu, ev)
    if n == BOUNCE - 1:
        # the corner striking the floor
        x, y = max(page_corners(cx, cy, eu, ev), key=lambda q: q[1])
        for ang in (150.0, 190.0, -10.0, 30.0):
            ux, uy = math.cos(math.radians(ang)), -math.sin(math.radians(ang))
            cv.line(x + ux * 2.0, y + uy * 2.0 + 1.0, x + ux * 4.5, y + uy * 4.5 + 1.0,
                    1.0, PAPER_LINE + (200,))
    if n in IN_BOX:
        # The strip has drawn the box already: its front, painted again where
        # it covers the page, hides the part that is still inside.
        fx, fy = FRAME_AT[n]
        bx, by = FRAME_AT[0]
        wb = work_box()
        front = Canvas(32, 32)
        Box(wb.ox + bx - fx, wb.oy + by - fy, wb.s).front(front)
        for p, q in zip(cv.px, front.px):
            if p[3] == 0:
                q[3] = 0.0
        over(cv, front)
    return cv


# ---------------------------------------------------------------------------
# Wizard banner
# ---------------------------------------------------------------------------

BANNER_TINT = (220, 232, 247)


def smoothstep(a, b, x):
    t = max(0.0, min(1.0, (x - a) / float(b - a)))
    return t * t * (3 - 2 * t)


def banner():
    w, h = 500, 63
    cv = Canvas(w, h, (255, 255, 255, 255))
    # white where the page title goes, easing into a pale blue on the right
    cv.rect(0, 0, w, h, lambda x, y: mix((255, 255, 255), BANNER_TINT,
                                         smoothstep(250, 470, x)))
    # two wide, faint rings sweeping across the right part
    for r, alpha in ((150, 60), (112, 45)):
        cx, cy = 560, 120
        cv.fill(lambda x, y, r=r: r - 10 <= math.hypot(x - cx, y - cy) <= r,
                (cx - r, 0, w, h), (255, 255, 255, alpha))
    # the box, a page on its way out and one that has landed, joined by a
    # dotted arc
    s = 1.5
    box = Box(318, 23.5, s)
    box.draw(cv)
    ox, oy = box.opening_centre()
    path = _pics.bezier((ox + 2, oy - 4), (ox + 34, oy - 30), (ox + 100, oy - 32),
                        (ox + 132, oy + 12), 60)
    for i in range(4, 56, 3):
        x, y = path[i]
        cv.circle(x, y, 0.85, PAPER_LINE + (int(70 + 110 * i / 60),))
    x, y = path[18]
    page(cv, x, y, *page_axes(40.0, 20.0), scale=1.15)
    x, y = path[38]
    page(cv, x, y, *page_axes(128.0, 150.0), scale=1.05)
    lx, ly = path[-1]
    flat = page_axes(0.0, 0.0, 1.0)
    cv.fill(lambda x, y: ((x - lx - 1) / 15.0) ** 2 + ((y - ly - 3.5) / 5.5) ** 2 <= 1,
            (lx - 16, ly - 3, lx + 17, ly + 10), SHADOW + (40,))
    page(cv, lx, ly, *flat, scale=1.15)
    # a quiet line along the bottom edge
    cv.rect(0, h - 1, w, h, lambda x, y: mix((222, 228, 236), (64, 150, 172),
                                             smoothstep(160, 500, x)))
    return cv


# ---------------------------------------------------------------------------

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    files = {
        "dellwyn.ico": ico_bytes([icon32().rgba_rows(), icon16().rgba_rows()]),
        "banner.bmp": bmp24_bytes(banner().rgb_rows()),
        "work00.ico": ico_bytes([work00().rgba_rows()]),
    }
    for n in range(1, 24):
        files["work%02d.ico" % n] = ico_bytes([work_frame(n).rgba_rows()])
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print("%-12s %6d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()

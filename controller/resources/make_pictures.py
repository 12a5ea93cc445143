#!/usr/bin/env python3
"""Draws Korvel's pictures and writes them beside this script.

    korvel.ico        program icon, 32x32 and 16x16, 32-bit with AND mask
    menu_images.bmp   48x16 strip: Help, European characters, COM port
                      (magenta RGB(255,0,255) is the transparent colour)
    plug.bmp          45x41 serial plug on the window colour RGB(212,208,200)
    about.bmp         63x55 picture for the About box

Pure standard-library Python; the output is the same byte for byte on every
run, so the committed files can be checked with a plain rebuild and diff.

    python3 controller/resources/make_pictures.py [output-directory]
"""

import math
import os
import struct
import sys

# ---------------------------------------------------------------------------
# A tiny RGBA canvas with antialiased shape filling (by supersampling)
# ---------------------------------------------------------------------------

SS = 4  # samples per pixel along each axis


class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        """A w x h canvas filled with bg, an (r,g,b,a) tuple."""
        self.w, self.h = w, h
        self.px = [[float(c) for c in bg] for _ in range(w * h)]

    # -- pixel level --------------------------------------------------------
    def blend(self, x, y, color, cov):
        """Paint `color` (r,g,b[,a]) over pixel (x,y) with coverage 0..1."""
        if cov <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        r, g, b = color[0], color[1], color[2]
        a = (color[3] / 255.0 if len(color) > 3 else 1.0) * min(cov, 1.0)
        p = self.px[y * self.w + x]
        da = p[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            p[0] = p[1] = p[2] = p[3] = 0.0
            return
        for i, c in enumerate((r, g, b)):
            p[i] = (c * a + p[i] * da * (1 - a)) / oa
        p[3] = oa * 255.0

    def put(self, x, y, color):
        self.blend(x, y, color, 1.0)

    # -- shapes -------------------------------------------------------------
    def fill(self, inside, bbox, color, aa=True):
        """Fill the set {(x,y): inside(x,y)} within bbox (x0,y0,x1,y1).

        `color` is an (r,g,b[,a]) tuple or a function (x,y) -> tuple that is
        evaluated at the pixel centre (for gradients).  With aa=False a pixel
        is painted fully when at least half of its samples are inside.
        """
        x0, y0, x1, y1 = bbox
        x0 = max(0, int(math.floor(x0)))
        y0 = max(0, int(math.floor(y0)))
        x1 = min(self.w, int(math.ceil(x1)))
        y1 = min(self.h, int(math.ceil(y1)))
        n = SS * SS
        offs = [(i + 0.5) / SS for i in range(SS)]
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for oy in offs:
                    for ox in offs:
                        if inside(px + ox, py + oy):
                            hits += 1
                if not hits:
                    continue
                cov = hits / n
                if not aa:
                    cov = 1.0 if cov >= 0.5 else 0.0
                c = color(px + 0.5, py + 0.5) if callable(color) else color
                self.blend(px, py, c, cov)

    def rect(self, x0, y0, x1, y1, color, aa=True):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1,
                  (x0, y0, x1, y1), color, aa)

    def rrect(self, x0, y0, x1, y1, r, color, aa=True):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.fill(inside, (x0, y0, x1, y1), color, aa)

    def circle(self, cx, cy, r, color, aa=True):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                  (cx - r, cy - r, cx + r, cy + r), color, aa)

    def polygon(self, pts, color, aa=True):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), color, aa)

    def line(self, xa, ya, xb, yb, width, color, aa=True):
        """A thick segment with round ends."""
        hw = width / 2.0
        dx, dy = xb - xa, yb - ya
        ll = dx * dx + dy * dy

        def inside(x, y):
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / ll))
            qx, qy = xa + t * dx - x, ya + t * dy - y
            return qx * qx + qy * qy <= hw * hw
        self.fill(inside, (min(xa, xb) - hw, min(ya, yb) - hw,
                           max(xa, xb) + hw, max(ya, yb) + hw), color, aa)

    def polyline(self, pts, width, color):
        for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
            self.line(xa, ya, xb, yb, width, color)

    def glow(self, cx, cy, radius, color, strength):
        """A soft round halo (no supersampling needed)."""
        for py in range(max(0, int(cy - radius)), min(self.h, int(cy + radius) + 1)):
            for px in range(max(0, int(cx - radius)), min(self.w, int(cx + radius) + 1)):
                d = math.hypot(px + 0.5 - cx, py + 0.5 - cy) / radius
                if d < 1:
                    self.blend(px, py, color, strength * (1 - d) ** 2)

    def pixmap(self, x0, y0, rows, palette):
        """Paint a character map; characters missing from palette are skipped."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in palette:
                    self.put(x0 + i, y0 + j, palette[ch])

    # -- output -------------------------------------------------------------
    def rgb_rows(self, bg=(0, 0, 0)):
        """Rows of opaque (r,g,b) bytes, top row first, composed over bg."""
        out = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                a /= 255.0
                row.append(tuple(clamp(c * a + k * (1 - a))
                                 for c, k in zip((r, g, b), bg)))
            out.append(row)
        return out

    def rgba_rows(self):
        return [[tuple(clamp(c) for c in self.px[y * self.w + x])
                 for x in range(self.w)] for y in range(self.h)]


def clamp(v):
    return max(0, min(255, int(math.floor(v + 0.5))))


def mix(c1, c2, t):
    t = max(0.0, min(1.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def vgrad(y0, y1, c0, c1):
    """Vertical gradient colour function."""
    return lambda x, y: mix(c0, c1, (y - y0) / float(y1 - y0))


def hgrad(x0, x1, c0, c1):
    return lambda x, y: mix(c0, c1, (x - x0) / float(x1 - x0))


# ---------------------------------------------------------------------------
# File writers
# ---------------------------------------------------------------------------

def bmp24_bytes(rows):
    """A bottom-up 24-bit BITMAPINFOHEADER bitmap from rows of (r,g,b)."""
    h = len(rows)
    w = len(rows[0])
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels),
                       2835, 2835, 0, 0)
    offset = 14 + len(info)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + bytes(pixels)


def ico_image_bytes(rgba_rows):
    """One 32-bit icon image: header with doubled height, XOR bits, AND mask."""
    h = len(rgba_rows)
    w = len(rgba_rows[0])
    xor = bytearray()
    mask = bytearray()
    mstride = ((w + 31) // 32) * 4
    for row in reversed(rgba_rows):
        mrow = bytearray(mstride)
        for x, (r, g, b, a) in enumerate(row):
            transparent = a < 128
            if a == 0:
                r = g = b = 0
            xor += bytes((b, g, r, a))
            if transparent:
                mrow[x // 8] |= 0x80 >> (x % 8)
        mask += mrow
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0,
                       len(xor) + len(mask), 0, 0, 0, 0)
    return info + bytes(xor) + bytes(mask)


def ico_bytes(images):
    """An ICONDIR holding the given RGBA images (largest first)."""
    blobs = [ico_image_bytes(rows) for rows in images]
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for rows, blob in zip(images, blobs):
        w, h = len(rows[0]), len(rows)
        entries += struct.pack("<BBBBHHII", w & 0xFF, h & 0xFF, 0, 0, 1, 32,
                               len(blob), offset)
        offset += len(blob)
    return head + entries + b"".join(blobs)


# ---------------------------------------------------------------------------
# Colours shared by the pictures
# ---------------------------------------------------------------------------

AMBER = (255, 178, 28)
AMBER_HOT = (255, 236, 160)
RED = (255, 58, 36)
RED_HOT = (255, 190, 170)
UNLIT = (44, 40, 38)
PANEL = (16, 16, 19)
WINDOW_GREY = (212, 208, 200)
MAGENTA = (255, 0, 255)


def leds(cv, dots):
    """Glowing LEDs, given as (x, y, radius, colour, hot colour, glow).

    All halos go down first so that no halo tints a neighbouring dot."""
    for x, y, r, color, hot, strength in dots:
        cv.glow(x, y, r * 2.6, color, strength)
    for x, y, r, color, hot, strength in dots:
        cv.circle(x, y, r, color)
        cv.circle(x - r * 0.25, y - r * 0.25, r * 0.45, hot + (200,))


# ---------------------------------------------------------------------------
# Program icon
# ---------------------------------------------------------------------------

def icon32():
    cv = Canvas(32, 32)
    # hangers
    for x in (8.5, 23.5):
        cv.line(x, 0.6, x, 4.5, 1.3, (120, 124, 132))
    # frame and panel
    cv.rrect(0, 3, 32, 32, 4, vgrad(3, 32, (128, 132, 142), (52, 54, 62)))
    cv.rrect(1, 4, 31, 31, 3, vgrad(4, 31, (84, 88, 98), (36, 38, 44)))
    cv.rrect(2.5, 5.5, 29.5, 29.5, 2, PANEL)
    # unlit LED grid
    for gy in range(7, 29, 3):
        for gx in range(4, 29, 3):
            cv.circle(gx + 0.5, gy + 0.5, 0.55, UNLIT)
    # clock face: twelve LEDs, bigger at 12, 3, 6 and 9
    cx, cy, rad = 16.0, 17.5, 9.0
    dots = []
    for i in range(12):
        ang = math.radians(i * 30)
        x = cx + rad * math.sin(ang)
        y = cy - rad * math.cos(ang)
        if i % 3 == 0:
            dots.append((x, y, 1.55, AMBER, AMBER_HOT, 0.45))
        else:
            dots.append((x, y, 1.05, AMBER, AMBER_HOT, 0.3))
    # hands at four o'clock: a long minute hand up, a short hour hand
    for i in range(1, 5):
        dots.append((cx, cy - 1.85 * i, 0.85, RED, RED_HOT, 0.3))
    ang = math.radians(120)
    for i in range(1, 3):
        dots.append((cx + 1.9 * i * math.sin(ang), cy - 1.9 * i * math.cos(ang),
                     0.85, RED, RED_HOT, 0.3))
    dots.append((cx, cy, 1.2, RED, RED_HOT, 0.35))
    leds(cv, dots)
    return cv


def icon16():
    """The 16x16 image is drawn pixel by pixel so that it stays sharp."""
    cv = Canvas(16, 16)
    rows = [
        "...h.......h....",
        ".fffffffffffff..",
    ] + ["fppppppppppppps."] * 13 + [
        ".ssssssssssssss.",
    ]
    pal = {"h": (104, 108, 118), "f": (118, 122, 134), "s": (50, 52, 60),
           "p": PANEL}
    cv.pixmap(0, 0, rows, pal)
    # clock face around pixel (7,8) with radius 5
    ticks = [(7, 3), (12, 8), (7, 13), (2, 8)]
    hours = [(9, 4), (11, 6), (11, 10), (9, 12),
             (5, 12), (3, 10), (3, 6), (5, 4)]
    for x, y in ticks:
        cv.put(x, y, (255, 200, 70))
    for x, y in hours:
        cv.put(x, y, (222, 134, 18))
    # hands: three o'clock
    red = (255, 64, 40)
    for x, y in ((7, 5), (7, 6), (7, 7), (8, 8), (9, 8)):
        cv.put(x, y, red)
    cv.put(7, 8, (255, 160, 130))
    return cv


# ---------------------------------------------------------------------------
# Menu images (16x16 each, magenta is transparent, no antialiasing)
# ---------------------------------------------------------------------------

HELP_BOOK = [
    "................",
    "...kkkkkkkkkkk..",
    "..kdbBBBBBBBBBk.",
    "..kdbBBWWWWBBBk.",
    "..kdbBWWBBWWBBk.",
    "..kdbBBBBBWWBBk.",
    "..kdbBBBBWWBBBk.",
    "..kdbBBBWWBBBBk.",
    "..kdbBBBWWBBBBk.",
    "..kdbBBBBBBBBBk.",
    "..kdbBBBWWBBBBk.",
    "..kdbBBBWWBBBBk.",
    "..kdkkkkkkkkkkk.",
    "..kdwwwwwwwwwwk.",
    "...kkkkkkkkkkkk.",
    "................",
]

EURO = [
    "................",
    "......eeeeee....",
    "....eeeeeeeeee..",
    "...eee......ee..",
    "..eee...........",
    "..ee............",
    "eeeeeeeeee......",
    "..ee............",
    "..ee............",
    "eeeeeeeeee......",
    "..ee............",
    "..eee...........",
    "...eee......ee..",
    "....eeeeeeeeee..",
    "......eeeeee....",
    "................",
]

COM_PORT = [
    "................",
    "................",
    ".kkkkkkkkkkkkk..",
    "kwwwwwwwwwwwwwk.",
    "kfmkkkkkkkkkmfk.",
    "kfmkdddddddkmfk.",
    "kfmkydydydykmfk.",
    "khfkdddddddkfhk.",
    "khfskdddddksfhk.",
    "kfffkydydykfffk.",
    "kfffkdddddkfffk.",
    "kffffkkkkkffffk.",
    "kfffffffffffffk.",
    "ksssssssssssssk.",
    ".kkkkkkkkkkkkk..",
    "................",
]


def menu_help(cv, x0):
    pal = {"k": (12, 28, 92), "d": (18, 52, 150), "b": (90, 150, 240),
           "B": (42, 96, 214), "W": (255, 255, 255), "w": (250, 248, 236)}
    cv.pixmap(x0, 0, HELP_BOOK, pal)


def menu_euro(cv, x0):
    cv.pixmap(x0, 0, EURO, {"e": (0, 72, 156)})


def menu_com(cv, x0):
    """A serial connector seen from the front: plate, screws, D-shell, pins."""
    pal = {"k": (48, 50, 58), "w": (244, 244, 248), "f": (196, 198, 206),
           "m": (222, 222, 228), "s": (140, 142, 152), "h": (84, 86, 96),
           "d": (0, 112, 124), "y": (250, 196, 48)}
    cv.pixmap(x0, 0, COM_PORT, pal)


def menu_images():
    cv = Canvas(48, 16, MAGENTA + (255,))
    menu_help(cv, 0)
    menu_euro(cv, 16)
    menu_com(cv, 32)
    return cv


# ---------------------------------------------------------------------------
# Serial plug
# ---------------------------------------------------------------------------

def bezier(p0, p1, p2, p3, n):
    pts = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        pts.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return pts


def plug():
    cv = Canvas(45, 41, WINDOW_GREY + (255,))
    outline = (58, 60, 66)
    # cable from the lower left into the hood
    path = bezier((-2, 37), (6, 37), (4, 20.5), (13, 20.5), 24)
    cv.polyline(path, 6.2, outline)
    cv.polyline(path, 4.4, (92, 96, 104))
    hi = [(x, y - 1.0) for x, y in path]
    cv.polyline(hi, 1.3, (150, 154, 162))
    # strain relief
    cv.polygon([(10, 17.5), (16, 15), (16, 26), (10, 23.5)], outline)
    cv.polygon([(10.6, 18.3), (16, 16), (16, 25), (10.6, 22.7)],
               vgrad(16, 25, (140, 144, 152), (80, 84, 92)))
    # thumbscrew heads above and below the hood
    for sy in (4.5, 31.5):
        cv.rrect(20, sy, 31, sy + 5, 1.5, outline)
        cv.rrect(20.8, sy + 0.8, 30.2, sy + 4.2, 1, vgrad(sy, sy + 5, (236, 236, 240), (132, 136, 146)))
        for kx in range(22, 30, 2):
            cv.rect(kx, sy + 1, kx + 0.8, sy + 4, (120, 124, 134, 170))
    # hood
    cv.rrect(15, 9, 32, 32, 3, outline)
    cv.rrect(16, 10, 31, 31, 2.2, vgrad(10, 31, (238, 236, 228), (164, 160, 150)))
    for gx in (19, 22, 25):
        cv.rect(gx, 13, gx + 1, 28, (150, 146, 136))
        cv.rect(gx + 1, 13, gx + 2, 28, (250, 248, 242, 200))
    # flange with the screw threads
    cv.rect(31, 2, 35, 39, outline)
    cv.rect(31.8, 2.8, 34.2, 38.2, hgrad(31.8, 34.2, (246, 246, 250), (150, 154, 164)))
    for sy in (7, 34):
        cv.rect(35, sy - 1.2, 40, sy + 1.2, outline)
        cv.rect(35, sy - 0.5, 40, sy + 0.5, (200, 202, 208))
    # D-shell
    cv.rect(35, 12, 43, 29, outline)
    cv.rect(35, 13, 42, 28, vgrad(13, 28, (250, 250, 252), (140, 144, 154)))
    cv.rect(41, 13, 42, 28, (110, 114, 124))
    cv.rect(35, 16, 42, 16.7, (255, 255, 255, 150))
    return cv


# ---------------------------------------------------------------------------
# About picture: a hanging LED sign showing the time and a scrolling text
# ---------------------------------------------------------------------------

GLYPHS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
    ":": [".", "#", ".", "#", "."],
    "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "O": ["###", "#.#", "#.#", "#.#", "###"],
    "E": ["###", "#..", "##.", "#..", "###"],
    "L": ["#..", "#..", "#..", "#..", "###"],
}


def dot_text(text):
    """Columns of lit dots for a text in the 3x5 dot font."""
    grid = [[] for _ in range(5)]
    for i, ch in enumerate(text):
        glyph = GLYPHS[ch]
        for r in range(5):
            grid[r].extend(glyph[r])
            if i < len(text) - 1:
                grid[r].append(".")
    return grid


def about():
    cv = Canvas(63, 55, (255, 255, 255, 255))
    # background: a soft evening sky
    cv.rect(0, 0, 63, 55, vgrad(0, 55, (196, 214, 236), (246, 240, 228)))
    # ceiling rail and wires
    cv.rect(0, 0, 63, 3, vgrad(0, 3, (150, 156, 168), (96, 100, 112)))
    for x in (12.5, 50.5):
        cv.line(x, 2, x, 10, 1.2, (86, 90, 100))
        cv.circle(x, 10, 1.6, (86, 90, 100))
    # the sign
    cv.rrect(1, 9, 62, 53, 4, vgrad(9, 53, (140, 144, 156), (52, 54, 62)))
    cv.rrect(2.2, 10.2, 60.8, 51.8, 3, vgrad(10, 52, (92, 96, 108), (34, 36, 42)))
    cv.rrect(4, 12, 59, 50, 2, PANEL)
    # the time in amber, dot pitch 3: each LED a round 2x2 dot
    grid = dot_text("12:30")
    lit = []
    for r in range(5):
        for c in range(len(grid[0])):
            x, y = 7 + 3 * c, 18 + 3 * r
            if grid[r][c] == "#":
                lit.append((x, y))
            else:
                cv.circle(x, y, 0.9, UNLIT)
    for x, y in lit:
        cv.glow(x, y, 3.2, AMBER, 0.22)
    for x, y in lit:
        cv.circle(x, y, 1.05, AMBER)
        cv.rect(x - 1, y - 1, x, y, AMBER_HOT + (150,))
    # the message in red, dot pitch 2: each LED one pixel
    grid = dot_text("HELLO")
    lead = (27 - len(grid[0])) // 2
    lit = []
    for r in range(5):
        for c in range(27):
            x, y = 5 + 2 * c, 36 + 2 * r
            src = c - lead
            if 0 <= src < len(grid[r]) and grid[r][src] == "#":
                lit.append((x, y))
            else:
                cv.put(x, y, UNLIT)
    for x, y in lit:
        cv.glow(x + 0.5, y + 0.5, 2.2, RED, 0.25)
    for x, y in lit:
        cv.put(x, y, RED)
    # a thin highlight on the frame
    cv.rect(6, 10.4, 57, 10.9, (255, 255, 255, 90))
    return cv


# ---------------------------------------------------------------------------

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    files = {
        "korvel.ico": ico_bytes([icon32().rgba_rows(), icon16().rgba_rows()]),
        "menu_images.bmp": bmp24_bytes(menu_images().rgb_rows()),
        "plug.bmp": bmp24_bytes(plug().rgb_rows()),
        "about.bmp": bmp24_bytes(about().rgb_rows()),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print("%-16s %6d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()

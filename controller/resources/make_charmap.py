#!/usr/bin/env python3
"""Draws charmap.bmp, the European character picture of the character picker.

The picture is 576 x 165 pixels, 16 colours (4 bits per pixel, a palette of
16 greys from black to white), black drawing on white.  It is a table of
10 columns by 7 rows of cells, each 57 x 23 pixels, separated by 1-pixel
black lines at x = 0, 57, ..., 570 and y = 0, 23, ..., 161.  The program maps
a click to a cell by that geometry, so it must not change:

    cell (c, r)   code = c + 10 * r          (codes 0x00 .. 0x40)
    inside        x = 57c+1 .. 57c+56,  y = 23r+1 .. 23r+22

Each used cell shows its character at the left and the label "Uxx" (the code
in upper-case hex) at the right.  Columns 5..9 of the last row are empty.
Pixels right of x = 570 and below y = 161 are white.

The text is rendered in DejaVu Sans by ImageMagick's `convert` (one call
per text size) into plain greyscale PGM images; the characters are drawn
four times larger and reduced here, so that small accents such as tildes
keep their shape.  Everything else -- layout, the grid and the 4-bit BMP
writer -- is plain standard-library Python.  The output is the same
byte for byte on every run.

    python3 controller/resources/make_charmap.py [output-directory]
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

# ---------------------------------------------------------------------------
# Geometry (fixed: the program computes the cell under the mouse from it)
# ---------------------------------------------------------------------------

WIDTH, HEIGHT = 576, 165
CELL_W, CELL_H = 57, 23
COLS, ROWS = 10, 7
LAST_CODE = 0x40

# Characters by code, 0x00 .. 0x40.
CHARS = (
    "\u00c3\u00c2\u00c1\u00c0\u00c4\u00c5\u00c6\u00df"  # 00-07 Ã Â Á À Ä Å Æ ß
    "\u00c7\u00d0\u00c9\u00ca\u00c8\u00cb\u00cd\u00cc"  # 08-0F Ç Ð É Ê È Ë Í Ì
    "\u00ce\u00cf\u00d1\u00d3\u00d4\u00d2\u00d6\u00d5"  # 10-17 Î Ï Ñ Ó Ô Ò Ö Õ
    "\u00d8\u00de\u00da\u00d9\u00db\u00dc\u0178\u1ef2"  # 18-1F Ø Þ Ú Ù Û Ü Ÿ Ỳ
    "\u00e3\u00e2\u00e1\u00e0\u00e4\u00e5\u00e6\u00e7"  # 20-27 ã â á à ä å æ ç
    "\u00e9\u00ea\u00e8\u00eb\u00ed\u00ec\u00ee\u00ef"  # 28-2F é ê è ë í ì î ï
    "\u00f1\u00f3\u00f4\u00f2\u00f6\u00f5\u00f8\u00fe"  # 30-37 ñ ó ô ò ö õ ø þ
    "\u00fa\u00f9\u00fb\u00fc\u00ff\u00fd\u00a5\u00a3"  # 38-3F ú ù û ü ÿ ý ¥ £
    "\u20ac"                                            # 40    €
)
assert len(CHARS) == LAST_CODE + 1

# Text sizes in pixels (rendered at 72 dpi, so points == pixels).
GLYPH_SIZE = 15
LABEL_SIZE = 10
SUPER = 4                # glyphs are rendered this many times larger

# Horizontal layout inside a cell, relative to the cell's left grid line.
GLYPH_CENTRE_X = 13      # glyph ink is centred on this column
LABEL_RIGHT_X = 53       # last column of the label's ink (3 px from the line)

# Palette: 16 greys, index 0 = black ... index 15 = white.
LEVELS = 16
BLACK, WHITE = 0, LEVELS - 1

FONT_CANDIDATES = (
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
)


def find_font():
    for path in FONT_CANDIDATES:
        if os.path.isfile(path):
            return path
    try:
        path = subprocess.run(["fc-match", "-f", "%{file}", "DejaVu Sans"],
                              capture_output=True, text=True,
                              check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        path = ""
    if path and os.path.isfile(path):
        return path
    sys.exit("make_charmap.py: DejaVu Sans (DejaVuSans.ttf) not found")


# ---------------------------------------------------------------------------
# Text rendering through ImageMagick
# ---------------------------------------------------------------------------

def read_pgm(path):
    """Return (w, h, rows) of a binary 8-bit PGM; rows are lists of 0..255."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1  # the single whitespace byte after maxval
    if fields[0] != b"P5" or int(fields[3]) != 255:
        sys.exit("make_charmap.py: unexpected PGM from convert: %s" % path)
    w, h = int(fields[1]), int(fields[2])
    pix = data[pos:pos + w * h]
    return w, h, [list(pix[y * w:(y + 1) * w]) for y in range(h)]


def render(texts, size, font, tmp, scale=1):
    """Render each text as a grey image (white background, black ink).

    All images of one call share the same height and baseline, because
    ImageMagick sizes a label by the font's ascent and descent.  With
    scale > 1 the text is drawn `scale` times larger (for supersampling).
    Returns a list of (w, h, rows).
    """
    cmd = ["convert", "-font", font, "-pointsize", str(size),
           "-density", str(72 * scale), "-background", "white",
           "-fill", "black"]
    for t in texts:
        assert not t.startswith("@") and "%" not in t and "\\" not in t
        cmd.append("label:" + t)
    pattern = os.path.join(tmp, "t%d-%d-%%03d.pgm" % (size, scale))
    cmd += ["-colorspace", "Gray", "-depth", "8", "+adjoin", pattern]
    subprocess.run(cmd, check=True)
    images = [read_pgm(pattern % i) for i in range(len(texts))]
    if len(set(img[1] for img in images)) != 1:
        sys.exit("make_charmap.py: labels of one size differ in height")
    return images


def downsample(img, scale, dx, dy):
    """Box-filter a supersampled image down by `scale`.

    The image is first shifted right by dx and down by dy samples (white
    comes in), which sets where the outlines fall on the pixel grid.
    """
    w, h, rows = img
    ow = (w + dx + scale - 1) // scale
    oh = (h + dy + scale - 1) // scale
    n = scale * scale
    acc = [[0] * ow for _ in range(oh)]
    for y in range(h):
        arow = acc[(y + dy) // scale]
        src = rows[y]
        for x in range(w):
            arow[(x + dx) // scale] += 255 - src[x]
    out = [[255 - (a + n // 2) // n for a in arow] for arow in acc]
    return ow, oh, out


def blur_cost(img):
    """How far the image is from pure black and white (lower = crisper)."""
    return sum(min(v, 255 - v) for row in img[2] for v in row)


def render_crisp(texts, size, font, tmp):
    """Render texts unhinted by supersampling and box-filtering.

    Small hinted text loses detail (the tilde of o-tilde turns into a flat
    bar), so the glyphs are drawn SUPER times larger and reduced.  One
    vertical phase is used for all texts, so they keep a common baseline;
    the horizontal phase is chosen per text.  Each phase is the one that
    leaves the fewest grey pixels.
    """
    big = render(texts, size, font, tmp, SUPER)
    best = None
    for dy in range(SUPER):
        total, chosen = 0, []
        for img in big:
            cands = [downsample(img, SUPER, dx, dy) for dx in range(SUPER)]
            costs = [blur_cost(c) for c in cands]
            k = costs.index(min(costs))
            total += costs[k]
            chosen.append(cands[k])
        if best is None or total < best[0]:
            best = (total, chosen)
    return best[1]


def ink_box(img):
    """(x0, y0, x1, y1) inclusive bounding box of non-white pixels."""
    w, h, rows = img
    xs = [x for y in range(h) for x in range(w) if rows[y][x] < 255]
    ys = [y for y in range(h) if min(rows[y]) < 255]
    if not xs:
        sys.exit("make_charmap.py: a glyph rendered empty (font lacks it?)")
    return min(xs), min(ys), max(xs), max(ys)


# ---------------------------------------------------------------------------
# Composition
# ---------------------------------------------------------------------------

def blit(canvas, img, box, left, top):
    """Copy the ink box of img so that its top-left lands on (left, top).

    Grey 0..255 is mapped to the 16 palette levels; darker wins where
    something is already drawn.
    """
    w, h, rows = img
    x0, y0, x1, y1 = box
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            level = (rows[y][x] * (LEVELS - 1) + 127) // 255
            cx, cy = left + x - x0, top + y - y0
            if level < canvas[cy][cx]:
                canvas[cy][cx] = level


def draw(font):
    tmp = tempfile.mkdtemp(prefix="charmap-")
    try:
        glyphs = render_crisp(list(CHARS), GLYPH_SIZE, font, tmp)
        labels = render(["U%02X" % c for c in range(LAST_CODE + 1)],
                        LABEL_SIZE, font, tmp)
    finally:
        shutil.rmtree(tmp)

    canvas = [[WHITE] * WIDTH for _ in range(HEIGHT)]

    # Grid: 11 vertical lines and 8 horizontal lines, 1 px black.
    grid_right = COLS * CELL_W          # 570
    grid_bottom = ROWS * CELL_H         # 161
    for c in range(COLS + 1):
        for y in range(grid_bottom + 1):
            canvas[y][c * CELL_W] = BLACK
    for r in range(ROWS + 1):
        for x in range(grid_right + 1):
            canvas[r * CELL_H][x] = BLACK

    # Vertical placement: all images of one size share a baseline, so take
    # the union of their ink rows and centre that band in the cell, which
    # keeps every character on one common baseline.
    def band(images):
        boxes = [ink_box(i) for i in images]
        top = min(b[1] for b in boxes)
        bottom = max(b[3] for b in boxes)
        return boxes, top, bottom

    g_boxes, g_top, g_bottom = band(glyphs)
    l_boxes, l_top, l_bottom = band(labels)
    inner = CELL_H - 1                  # 22 rows inside a cell
    g_off = 1 + (inner - (g_bottom - g_top + 1)) // 2 - g_top
    l_off = 1 + (inner - (l_bottom - l_top + 1)) // 2 - l_top

    for code in range(LAST_CODE + 1):
        c, r = code % COLS, code // COLS
        cx, cy = c * CELL_W, r * CELL_H

        box = g_boxes[code]
        gw = box[2] - box[0] + 1
        left = cx + GLYPH_CENTRE_X - gw // 2
        blit(canvas, glyphs[code], box, left, cy + g_off + box[1])

        box = l_boxes[code]
        lw = box[2] - box[0] + 1
        left = cx + LABEL_RIGHT_X - lw + 1
        blit(canvas, labels[code], box, left, cy + l_off + box[1])

    return canvas


# ---------------------------------------------------------------------------
# 4-bit Windows BMP writer (BITMAPINFOHEADER, bottom-up, 16-entry palette)
# ---------------------------------------------------------------------------

def bmp4(canvas):
    h, w = len(canvas), len(canvas[0])
    stride = ((w * 4 + 31) // 32) * 4
    palette = b"".join(
        struct.pack("<BBBB", g, g, g, 0)
        for g in ((i * 255) // (LEVELS - 1) for i in range(LEVELS)))
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = canvas[y] + [WHITE] * (stride * 2 - w)
        pixels += bytes((row[i] << 4) | row[i + 1]
                        for i in range(0, stride * 2, 2))
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(pixels),
                       2835, 2835, LEVELS, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + palette + bytes(pixels)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.dirname(os.path.abspath(__file__))
    canvas = draw(find_font())
    with open(os.path.join(out_dir, "charmap.bmp"), "wb") as f:
        f.write(bmp4(canvas))


if __name__ == "__main__":
    main()

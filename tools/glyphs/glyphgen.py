"""Glyph sheet generator for the raster fonts.

A font is defined in a small Python file next to this one (font1.py, ...) as a set of
glyphs drawn from shapes; running that file rewrites the font's sheet
src/fonts/glyphs/fontN.inc, which is what the program compiles in. The definitions are the
source: a sheet is never edited by hand. Running this file writes the sheets of all fonts,
into a folder given on the command line or over the program's own; the font tests do that
into a scratch folder and fail when a sheet differs from what its definition gives.

    python3 tools/glyphs/glyphgen.py [folder]

Coordinates are continuous: x from the glyph's left edge (column k covers x in [k-1, k]),
y from the top of the line of type (row r covers y in [r-1, r]); the digits stand in
y 10..50. A shape is a predicate inside(x, y); a glyph's pixel takes the share of its
8 x 8 sample points that lie inside, quantised to the nine steps " ", "2".."8", "#" (the
half step written "+").

Only the Python standard library is used.
"""

import importlib
import math
import os
import struct
import sys
import zlib

SAMPLES = 8
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SHEETS = os.path.join(ROOT, "src", "fonts", "glyphs")
FONTS = 8

# Grey of a pixel character, as the program reads it (0..1).
GREY = {"#": 1.0, "9": 1.0, "+": 0.5}
for _n in range(2, 9):
    GREY[str(_n)] = (_n - 1) / 8.0


def grey(ch):
    return GREY.get(ch, 0.0)


def step_char(coverage):
    """The pixel character of a coverage 0..1: eight equal steps, the half one "+"."""
    level = int(math.floor(coverage * 8 + 0.5))
    if level <= 0:
        return " "
    if level >= 8:
        return "#"
    if level == 4:
        return "+"
    return str(level + 1)


def step_darker(ch):
    """The pixel character one grey step darker; full ink stays full."""
    return step_char(min(8, round(grey(ch) * 8) + 1) / 8.0)


# ---- shapes ---------------------------------------------------------------------------


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def ellipse(cx, cy, a, b, n=2.0):
    """Filled superellipse |dx/a|^n + |dy/b|^n <= 1 (n = 2: an ellipse)."""
    return lambda x, y: abs((x - cx) / a) ** n + abs((y - cy) / b) ** n <= 1.0


def ring(cx, cy, a, b, a_in, b_in, n=2.0, n_in=None, cx_in=None, cy_in=None):
    """Outer superellipse minus an inner one (the inner may sit off centre)."""
    outer = ellipse(cx, cy, a, b, n)
    inner = ellipse(cx if cx_in is None else cx_in, cy if cy_in is None else cy_in, a_in, b_in,
                    n if n_in is None else n_in)
    return lambda x, y: outer(x, y) and not inner(x, y)


def polygon(points):
    """Filled polygon (even-odd rule) through the points (x, y)."""
    pts = list(points)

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

    return inside


def stroke(p0, p1, width):
    """A straight stroke of the given width between two points, ends cut square."""
    (x0, y0), (x1, y1) = p0, p1
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def band(left, right, y0, y1):
    """The area between two edges given as x = left(y) and x = right(y), for y0 <= y < y1."""
    return lambda x, y: y0 <= y < y1 and left(y) <= x < right(y)


def angles(cx, cy, start, end):
    """The sector seen from (cx, cy) between two directions in degrees, counted clockwise on
    the page from the right (0 right, 90 down, 180 left, 270 up)."""
    def inside(x, y):
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
        if start <= end:
            return start <= a <= end
        return a >= start or a <= end
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def inter(*shapes):
    return lambda x, y: all(s(x, y) for s in shapes)


def minus(shape, *cuts):
    return lambda x, y: shape(x, y) and not any(c(x, y) for c in cuts)


# ---- glyphs ---------------------------------------------------------------------------


class Glyph:
    """The rows of one code: a width (the advance, length of every row) and the assigned
    rows, each a list of pixel characters."""

    def __init__(self, code, width, rows):
        self.code = code
        self.width = width
        self.rows = {r: [" "] * width for r in rows}

    def draw(self, shape, rows=None):
        """Adds a shape: each pixel keeps the darker of its step and the shape's."""
        for r in (rows if rows is not None else self.rows):
            line = self.rows[r]
            for k in range(self.width):
                hits = 0
                for sy in range(SAMPLES):
                    y = r - 1 + (sy + 0.5) / SAMPLES
                    for sx in range(SAMPLES):
                        if shape(k + (sx + 0.5) / SAMPLES, y):
                            hits += 1
                ch = step_char(hits / (SAMPLES * SAMPLES))
                if grey(ch) > grey(line[k]):
                    line[k] = ch
        return self

    def put(self, row, col, text):
        """Hand tuning: writes text into a row from column col (1-based)."""
        line = self.rows[row]
        for i, ch in enumerate(text):
            line[col - 1 + i] = ch
        return self

    def over(self, row, col, text):
        """Writes text into a row from column col (1-based) where it is darker than what
        is there."""
        line = self.rows[row]
        for i, ch in enumerate(text):
            if grey(ch) > grey(line[col - 1 + i]):
                line[col - 1 + i] = ch
        return self

    def remap(self, steps):
        """Brings every pixel character found in steps to the one it maps to (a face that
        keeps to fewer grey steps than drawing gives)."""
        for line in self.rows.values():
            for k, ch in enumerate(line):
                line[k] = steps.get(ch, ch)
        return self

    def set_row(self, row, text):
        assert len(text) == self.width, (self.code, row, len(text), self.width)
        self.rows[row] = list(text)
        return self

    def copy_rows(self, other, rows, row_shift=0, col_shift=0):
        """Rows of another glyph (or this one), moved by row_shift rows and col_shift
        columns; ink pushed past either edge is lost, the gap left blank."""
        for r in rows:
            src = other.rows[r]
            line = [" "] * self.width
            for k, ch in enumerate(src):
                t = k + col_shift
                if 0 <= t < self.width:
                    line[t] = ch
            self.rows[r + row_shift] = line
        return self

    def mirror_of(self, other, rows=None):
        """The left-right mirror image of another glyph of the same width."""
        assert other.width == self.width
        for r in (rows if rows is not None else other.rows):
            self.rows[r] = list(reversed(other.rows[r]))
        return self

    def turned_quarter(self, cy2, cx2):
        """This glyph's ink united with itself turned by a quarter turn about the point
        (column cx2 / 2, row cy2 / 2) given as doubled coordinates of pixel centres."""
        turned = {}
        for r, line in self.rows.items():
            for k, ch in enumerate(line, start=1):
                if grey(ch) > 0:
                    # (r, k) -> (r', k'): r' - cy = k - cx, k' - cx = -(r - cy)
                    r2 = (cy2 + (2 * k - cx2)) // 2
                    k2 = (cx2 - (2 * r - cy2)) // 2
                    turned[(r2, k2)] = ch
        for (r, k), ch in turned.items():
            line = self.rows[r]
            if grey(ch) > grey(line[k - 1]):
                line[k - 1] = ch
        return self

    def text(self, row):
        return "".join(self.rows[row])


class Font:
    def __init__(self, number, name):
        self.number = number
        self.name = name
        self.glyphs = {}

    def glyph(self, ch, width, rows):
        g = Glyph(ord(ch), width, rows)
        self.glyphs[g.code] = g
        return g

    def cells(self):
        for code in sorted(self.glyphs):
            g = self.glyphs[code]
            for r in sorted(g.rows):
                yield code, r, g.text(r)

    def write_sheet(self, folder=SHEETS):
        path = os.path.join(folder, "font%d.inc" % self.number)
        # "\n" also on a machine whose text files end lines otherwise: the sheets are
        # compared byte for byte
        with open(path, "w", encoding="ascii", newline="\n") as f:
            for code, r, text in self.cells():
                f.write('{%d, %d, "%s"},\n' % (code, r, text))
        return path

    def write_preview(self, path, scale=4):
        """A PNG of the glyphs side by side, rows 1..60, ink dark on white."""
        codes = sorted(self.glyphs)
        gap = 4
        width = sum(self.glyphs[c].width for c in codes) + gap * (len(codes) + 1)
        height = 60 + 2 * gap
        pix = [[255] * width for _ in range(height)]
        x0 = gap
        for c in codes:
            g = self.glyphs[c]
            for r, line in g.rows.items():
                for k, ch in enumerate(line):
                    pix[gap + r - 1][x0 + k] = int(round(255 * (1 - grey(ch))))
            # the advance as a faint baseline tick
            for k in range(g.width):
                if pix[gap + 50][x0 + k] == 255:
                    pix[gap + 50][x0 + k] = 225
            x0 += g.width + gap
        write_png(path, [[v for v in row for _ in range(scale)] for row in pix for _ in range(scale)])


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def merge(*texts):
    """Rows laid over each other: each pixel the darkest of them (the first on a tie)."""
    out = list(texts[0])
    for t in texts[1:]:
        for k, ch in enumerate(t):
            if grey(ch) > grey(out[k]):
                out[k] = ch
    return "".join(out)


def keep_cols(text, cols):
    """The row with only the columns in cols (1-based) kept, the others blank."""
    return "".join(ch if k + 1 in cols else " " for k, ch in enumerate(text))


def rows(a, b):
    """Rows a..b."""
    return list(range(a, b + 1))


def given(glyph, lines):
    """Rows written out in full: "NN |row|" lines."""
    for line in lines.strip("\n").split("\n"):
        num, rest = line.split(" ", 1)
        glyph.set_row(int(num), rest[rest.index("|") + 1:rest.rindex("|")])
    return glyph


def main(font):
    path = font.write_sheet()
    print("wrote", os.path.relpath(path, ROOT))
    if len(sys.argv) > 1:
        font.write_preview(sys.argv[1])
        print("preview", sys.argv[1])


def write_all(folder=SHEETS):
    """Writes the sheets of all fonts into folder."""
    if HERE not in sys.path:
        sys.path.insert(0, HERE)
    os.makedirs(folder, exist_ok=True)
    for n in range(1, FONTS + 1):
        path = importlib.import_module("font%d" % n).font.write_sheet(folder)
        print("wrote", path)


if __name__ == "__main__":
    write_all(sys.argv[1] if len(sys.argv) > 1 else SHEETS)

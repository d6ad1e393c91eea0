"""Font 5, Zelvor-Grotesk: an upright, nearly monoline grotesque.

Stems 6 px, horizontal strokes 5 rows, long straight sides. The curved digits are cut from
the "0": its top arc (rows 10..19) and bottom arc (rows 42..51) make the bowls, open arcs
end where an arc of the "0" ends, upright and cut level (upper ends in row 19, lower ends
from row 42). Digits stand in rows 11..50 (y 10..50) and overshoot to rows 10 and 51.

    python3 tools/glyphs/font5.py [preview.png]
"""

from glyphgen import Font, given, keep_cols, main, merge, polygon, rect, rows, stroke, union

font = Font(5, "Zelvor-Grotesk")


# ---- the two digits drawn in full -----------------------------------------------------

zero = given(font.glyph("0", 30, rows(10, 51)), """
10 |   ......3+7######7+3......   |
11 |   ....47############74....   |
12 |   ...+################+...   |
13 |   ..+##################+..   |
14 |   .4####################4.   |
15 |   27######+3    3+######72   |
16 |   4######+        +######4   |
17 |   6#####82        28#####6   |
18 |   7#####6          6#####7   |
19 |   8#####4          4#####8   |
20 |   ######3          3######   |
21 |   ######2          2######   |
22 |   ######            ######   |
23 |   ######            ######   |
24 |   ######            ######   |
25 |   ######            ######   |
26 |   ######            ######   |
27 |   ######            ######   |
28 |   ######            ######   |
29 |   ######            ######   |
30 |   ######            ######   |
31 |   ######            ######   |
32 |   ######            ######   |
33 |   ######            ######   |
34 |   ######            ######   |
35 |   ######            ######   |
36 |   ######            ######   |
37 |   ######            ######   |
38 |   ######            ######   |
39 |   ######            ######   |
40 |   ######2          2######   |
41 |   ######3          3######   |
42 |   8#####4          4#####8   |
43 |   7#####6          6#####7   |
44 |   6#####82        28#####6   |
45 |   4######+        +######4   |
46 |   27######+3    3+######72   |
47 |   .4####################4.   |
48 |   ..+##################+..   |
49 |   ...+################+...   |
50 |   ....47############74....   |
51 |   ......3+7######7+3......   |
""")

four = given(font.glyph("4", 30, rows(11, 50)), """
11 |   ......   ######  ......    |
12 |   ......   ######  ......    |
13 |   ......   ######  ......    |
14 |   ......  2#####8  ......    |
15 |   ......  4#####7  ......    |
16 |   ......  6#####6  ......    |
17 |   ......  8#####+  ......    |
18 |   ...... 3######3  ......    |
19 |   ...... +#####7   ......    |
20 |   ...... 7#####+   ......    |
21 |   ......3######3   ......    |
22 |   ......+#####7    ......    |
23 |   ......7#####+    ......    |
24 |   .....3######3    ......    |
25 |   .....+#####7     ......    |
26 |   .....7#####+     ......    |
27 |   ....3######3     ......    |
28 |   ....+#####7      ......    |
29 |   ....7#####+      ......    |
30 |   ...4######3      ......    |
31 |   ...7#####7       ......    |
32 |   ..4######+       ......    |
33 |   ..7######3       +###..    |
34 |   .4######7       +####..    |
35 |   .7######4      +#####..    |
36 |   +######+       ######..    |
37 |   #######        ######..    |
38 |   ########################   |
39 |   ########################   |
40 |   ########################   |
41 |   ########################   |
42 |   ########################   |
43 |   ......         ######...   |
44 |   ......         ######...   |
45 |   ......         ######...   |
46 |   ......         ######...   |
47 |   ......         ######...   |
48 |   ......         ######...   |
49 |   ......         ######...   |
50 |   ......         ######...   |
""")

# ---- pieces of the "0" ----------------------------------------------------------------

HALF = 15  # columns 1..15 are the left half of a 30 px digit, 16..30 the right


def part(src, side):
    """Row src of the "0", only its left ("L"), right ("R") or both ("LR") halves."""
    keep = set()
    if "L" in side:
        keep |= set(range(1, HALF + 1))
    if "R" in side:
        keep |= set(range(HALF + 1, 2 * HALF + 1))
    return keep_cols(zero.text(src), keep)


def put_rows(g, first, texts):
    for i, t in enumerate(texts):
        g.set_row(first + i, t)


LEFT_STEM = "   ######" + " " * 21   # columns 4..9
RIGHT_STEM = " " * 21 + "######   "  # columns 22..27
TOP_ARC = rows(10, 19)     # the "0" from its top down to the end of an upper arc
BOTTOM_ARC = rows(42, 51)  # from the start of a lower arc to its bottom
SIDES = [20, 21, 22, 40, 41]  # five rows of straight sides, easing into both arcs

# "8": two bowls of the width of the "0"; the upper one's bottom arc (rows 23..32) and the
# lower one's top arc (rows 28..37) overlap in a 5 row middle stroke pinched at rows 29..31.
eight = font.glyph("8", 30, rows(10, 51))
upper = {r: part(r, "LR") for r in rows(10, 21)}
upper.update({22 + i: part(r, "LR") for i, r in enumerate(rows(41, 51))})
lower = {28 + i: part(r, "LR") for i, r in enumerate(TOP_ARC)}
lower.update({38 + i: part(r, "LR") for i, r in enumerate([20, 21, 40, 41])})
lower.update({r: part(r, "LR") for r in BOTTOM_ARC})
for r in rows(10, 51):
    eight.set_row(r, merge(*[b[r] for b in (upper, lower) if r in b]))

# "3": the "8" without its left side between the ends of its arcs, the middle stroke flat
# from column 14.
three = font.glyph("3", 30, rows(10, 51))
for r in rows(10, 51):
    text = eight.text(r)
    if 20 <= r <= 41:
        text = " " * HALF + text[HALF:]
    if 28 <= r <= 32:
        text = merge(text, " " * 13 + "#" * 3 + " " * 14)
    three.set_row(r, text)

# "6": the left side straight from row 19 to row 42, the upper arc ending on the right in
# row 19, a closed bowl of 25 rows (27..51) leaving the side.
six = font.glyph("6", 30, rows(10, 51))
for r in rows(10, 51):
    if r <= 19:
        text = part(r, "LR")
    elif r <= 26:
        text = part(r, "L")
    elif r <= 36:
        text = merge(part(r - 17, "LR"), LEFT_STEM)
    elif r <= 41:
        text = part(SIDES[r - 37], "LR")
    else:
        text = part(r, "LR")
    if 19 <= r <= 42:
        text = merge(text, LEFT_STEM)
    six.set_row(r, text)

# "9": a bowl of 25 rows (10..34) on the right side, which is straight from row 21 to row
# 41; the lower arc starts on the left in row 42.
nine = font.glyph("9", 30, rows(10, 51))
for r in rows(10, 51):
    if r <= 19:
        text = part(r, "LR")
    elif r <= 24:
        text = part(SIDES[r - 20], "LR")
    elif r <= 34:
        text = merge(part(r + 17, "LR"), RIGHT_STEM)
    elif r <= 41:
        text = part(r, "R")
    else:
        text = part(r, "LR")
    nine.set_row(r, text)
nine.put(20, 27, "8")  # the side eases one row longer into the top arc

# "5": a top bar with a spur hanging at its right end, the left stem down to row 34, and
# the bowl of the "6" leaving it.
five = font.glyph("5", 30, rows(11, 51))
five.draw(union(rect(3, 10, 26, 15), rect(20, 15, 26, 17)), rows=rows(11, 17))
for r in rows(16, 51):
    if r <= 26:
        text = LEFT_STEM
    elif r <= 36:
        text = part(r - 17, "LR" if r <= 34 else "R")
        if r <= 34:
            text = merge(text, LEFT_STEM)
    elif r <= 41:
        text = part(SIDES[r - 37], "R")
    else:
        text = part(r, "LR")
    five.set_row(r, merge(five.text(r), text) if r <= 17 else text)

# "2": the upper arc ending on the left in row 19, the right side down to row 24, a
# diagonal onto the base bar, and a spur rising at the bar's right end.
two = font.glyph("2", 30, rows(10, 50))
two.draw(union(
    polygon([(21.0, 19.0), (27.0, 19.0), (27.0, 24.5), (11.0, 45.5), (3.0, 45.5), (3.0, 44.0),
             (21.0, 23.0)]),
    rect(3, 45, 26, 50),
    rect(20, 43, 26, 45),
), rows=rows(20, 50))
for r in rows(10, 19):
    two.set_row(r, part(r, "LR"))
for r in rows(20, 24):
    two.set_row(r, merge(two.text(r), part(r, "R")))

# ---- narrow digits --------------------------------------------------------------------

# "1": the stem in columns 11..16, a flag reaching column 5 in rows 17..22, a foot bar.
one = font.glyph("1", 26, rows(11, 50))
one.draw(union(
    rect(10, 10, 16, 50),
    polygon([(10.6, 10.0), (4.0, 17.0), (4.0, 22.0), (10.6, 16.4)]),
    rect(4, 45, 22, 50),
))

# "7": a top bar with a spur hanging at its left end; the stem slants down to the left,
# a little wider at the top, and ends upright over columns 8..13.
seven = font.glyph("7", 29, rows(11, 50))


def seven_edges(y):
    t = max(0.0, min(1.0, (48.0 - y) / 33.0))
    return 7.0 + 10.7 * t, 13.0 + 11.0 * t


seven.draw(union(
    rect(3, 10, 24, 15),
    rect(3, 15, 9, 17),
    lambda x, y: 15.0 <= y < 50.0 and seven_edges(y)[0] <= x < seven_edges(y)[1],
))

# ---- slash ----------------------------------------------------------------------------

# left edge one column right every two rows: odd rows "7#####7", even rows "3######3",
# from column 1 in rows 50/51 to column 21 in rows 10/11; the top cut at column 27.
slash = font.glyph("/", 28, rows(10, 51))
for r in rows(10, 51):
    slash.put(r, 1 + (51 - r) // 2, "7#####7" if r % 2 else "3######3"[: 28 - (1 + (51 - r) // 2)])
slash.put(10, 28, " ")

# ---- signs ----------------------------------------------------------------------------

plus = font.glyph("+", 30, rows(21, 42) + [50])
plus.draw(union(rect(12, 20, 18, 42), rect(4, 28, 26, 34)), rows=rows(21, 42))

minus_sign = font.glyph("-", 30, rows(29, 34) + [50])
minus_sign.draw(rect(5, 28, 25, 34), rows=rows(29, 34))

star = font.glyph("*", 31, rows(21, 40) + [50])
arm = 7.213  # off the sample lattice: no sample on an end, so the mirrors agree exactly
star.draw(union(
    rect(12, 20, 18, 40),
    rect(4, 28, 26, 32),
    stroke((15.0 - arm, 30.0 - arm), (15.0 + arm, 30.0 + arm), 3.4),
    stroke((15.0 + arm, 30.0 - arm), (15.0 - arm, 30.0 + arm), 3.4),
), rows=rows(21, 40))

# ---- parentheses ----------------------------------------------------------------------

def ring_shape(x, y):
    outer = ((x - 19.0) / 16.0) ** 2 + ((y - 30.0) / 23.6) ** 2 <= 1.0
    inner = ((x - 19.0) / 10.0) ** 2 + ((y - 30.0) / 21.4) ** 2 <= 1.0
    return outer and not inner and 9.0 <= y < 51.0 and x < 15.0


paren = font.glyph("(", 18, rows(10, 51))
paren.draw(ring_shape)
font.glyph(")", 18, rows(10, 51)).mirror_of(paren)

# ---- dots -----------------------------------------------------------------------------

DOT = ["36####63", "6######6", "########", "########", "########", "########", "6######6",
       "36####63"]


def put_dot(g, top, left):
    for i, text in enumerate(DOT):
        g.put(top + i, left, text)


dot = font.glyph(".", 14, rows(44, 51))
put_dot(dot, 44, 4)

colon = font.glyph(":", 15, rows(20, 27) + rows(44, 51))
put_dot(colon, 20, 5)
put_dot(colon, 44, 5)


# "," is the dot's rows 44..48 over a tail that runs down from its right side and bends to
# the left, ending in row 55; ";" shares the dot and the tail's first row, then its tail
# runs one row longer.
COMMA_TAIL = ["6#######", " 3######", "    +###", "    7##7", "   +##8", " 3+##7", "3+74"]
SEMI_TAIL = [" 3######", "    +###", "    +##8", "    7##+", "   +##6", " 3+##7", "3+74"]

comma = font.glyph(",", 14, rows(44, 55))
put_dot(comma, 44, 4)
for i, text in enumerate(COMMA_TAIL):
    comma.set_row(49 + i, " " * 14)
    comma.put(49 + i, 4, text)

semi = font.glyph(";", 14, rows(20, 27) + rows(44, 56))
put_dot(semi, 20, 4)
semi.copy_rows(comma, rows(44, 49))
for i, text in enumerate(SEMI_TAIL):
    semi.set_row(50 + i, " " * 14)
    semi.put(50 + i, 4, text)

if __name__ == "__main__":
    main(font)

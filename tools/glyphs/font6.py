"""Font 6, Antiqua: an old-style serif face with vertical stress.

Stems 7 px (6 in "5", "8", "+" and "*"), horizontal strokes 4 to 5 rows, ball terminals
8 px across. The upper arc of "2" with its ball (rows 10..22) is the face's one arc end:
"3" shares it, its lower end is that arc turned upside down ("3", "9"), and the top of "6"
is it mirrored; "9" is "6" turned a half turn with its bowl two rows higher. Digits stand
in rows 10..50, curved bottoms in row 51.

    python3 tools/glyphs/font6.py [preview.png]
"""

import math

from glyphgen import (Font, band, ellipse, given, grey, inter, keep_cols, main, minus,
                      polygon, rect, rows, step_darker, union)

font = Font(6, "Antiqua")
WIDTH = 30

# ---- the two digits drawn in full -----------------------------------------------------

one = given(font.glyph("1", 24, rows(10, 50)), """
10 |   ....      ####  .... |
11 |   ....     3####  .... |
12 |   ....     +####  .... |
13 |   ....     7####  ..   |
14 |   ....    3#####  ..   |
15 |   ....    7#####  ..   |
16 |   ....   +######  ..   |
17 |   ....  4#######  ..   |
18 |   .... 4########  ..   |
19 |   ..  +#########  ..   |
20 |    3+7##########  ..   |
21 |   ##############  ..   |
22 |   ##############  ..   |
23 |   ######+#######  ..   |
24 |   #####+ #######  ..   |
25 |   ####+  #######  ..   |
26 |   ###+   #######  ..   |
27 |   ....   #######  ..   |
28 |   ....   #######  ..   |
29 |   ....   #######  ..   |
30 |   ....   #######  ..   |
31 |   ....   #######  ..   |
32 |   ....   #######  ..   |
33 |   ....   #######  ..   |
34 |   ....   #######  ..   |
35 |   ....   #######  ..   |
36 |   ....   #######  ..   |
37 |   ....   #######  ..   |
38 |   ....   #######  ..   |
39 |   ....   #######  ..   |
40 |   ....   #######  ..   |
41 |   ....   #######  ..   |
42 |   ....   #######  ..   |
43 |   ....   #######  ..   |
44 |   ....   #######  ..   |
45 |   ....   #######  ..   |
46 |   ....   #######  ..   |
47 |   ....  +#######+ ..   |
48 |   .... 7#########7 .   |
49 |   .... ########### .   |
50 |   .... ########### .   |
""")

two = given(font.glyph("2", 30, rows(10, 50)), """
10 |   ......3+7#####7+3.......   |
11 |   ....46###########64.....   |
12 |   ...+###############+....   |
13 |   ..+#################+...   |
14 |   .3#####642  246######+..   |
15 |   .7#####        6######4.   |
16 |   4######         6#####6    |
17 |   6######6        4######3   |
18 |   ########        2######+   |
19 |   ########         ######7   |
20 |   6######6         ######8   |
21 |   .7####7          #######   |
22 |   ..6##6          3#######   |
23 |   ......          +######8   |
24 |   ......          7######7   |
25 |   ......         +#######+   |
26 |   ......        +########3   |
27 |   ......       +########7    |
28 |   ......      +#########3.   |
29 |   ......     +#########+ .   |
30 |   ......    +########73...   |
31 |   ......   +########+.....   |
32 |   ......  +#######73......   |
33 |   ...... +#######+  ......   |
34 |   ......+######73   ......   |
35 |   .....+######+     ......   |
36 |   ....+#####73      ......   |
37 |   ...+#####+        ......   |
38 |   ..+#####+         ......   |
39 |   .4#####+          ......   |
40 |    6####+           ......   |
41 |   3#####            ......   |
42 |   +#####  467+3     ..####   |
43 |   7##### +####7+3   ..####   |
44 |   8#############7+3  +####   |
45 |   #######################7   |
46 |   #######################3   |
47 |   ######################+    |
48 |   ######+  3+7#########+     |
49 |   #####+     3+7######+      |
50 |   ####+        3+7##73       |
""")

# ---- row helpers ------------------------------------------------------------------------

ARC = rows(10, 22)  # the upper arc of "2" with its ball
RIGHT = set(range(16, WIDTH + 1))  # the right half of a digit


def flipped(r):
    """The row that row r becomes when a digit is turned upside down (rows 10..51)."""
    return 61 - r


def mirrored(text):
    return text[::-1]


def ink_only(text):
    """The row without the marks that carry no ink ("." in the margins)."""
    return "".join(ch if grey(ch) > 0 else " " for ch in text)


def set_rows(g, texts):
    for r, t in texts.items():
        g.set_row(r, t)


# The arc turned upside down: the lower arc of "3" and "9" ending in a ball at the lower
# left (rows 39..51).
LOWER = {flipped(r): ink_only(two.text(r)) for r in ARC}

# ---- "0" ------------------------------------------------------------------------------


def stadium(cx, top, bottom, half, straight_top, straight_bottom, n=2.0):
    """An upright oval whose sides run straight from straight_top to straight_bottom."""
    def inside(x, y):
        dx = abs(x - cx) / half
        if y < straight_top:
            dy = (straight_top - y) / (straight_top - top)
        elif y > straight_bottom:
            dy = (y - straight_bottom) / (bottom - straight_bottom)
        else:
            dy = 0.0
        return dx ** n + dy ** n <= 1.0
    return inside


zero = font.glyph("0", WIDTH, rows(10, 51))
zero.draw(minus(stadium(15.0, 9.0, 51.0, 12.0, 21.0, 39.0, n=2.15),
                stadium(15.0, 13.0, 47.0, 5.0, 21.0, 39.0, n=2.0)))
# A trace of the pen of an old-style face: where the counter turns, its edge is a grey step
# heavier at the upper right (rows 15 and 19) and at the lower left (rows 46 and 42), so the
# "0" is unchanged by a half turn but not quite by either mirror.
for r, c in ((15, 18), (19, 20)):
    for row, col in ((r, c), (61 - r, 31 - c)):
        zero.put(row, col, step_darker(zero.text(row)[col - 1]))

# ---- "3" ------------------------------------------------------------------------------

three = font.glyph("3", WIDTH, rows(10, 51))
set_rows(three, {r: two.text(r) for r in rows(10, 21)})
# where the arc turns down, its inside a step heavier than in "2"
three.set_row(14, two.text(14)[:15] + "346######+..   ")
three.set_row(15, two.text(15)[:15] + "   7######4.   ")
three.set_row(16, two.text(16)[:15] + "    7#####6    ")
# its lower arc is that arc upside down, heavier inside in the same way
set_rows(three, LOWER)
for r in rows(14, 16):
    three.set_row(flipped(r), LOWER[flipped(r)][:15] + ink_only(three.text(r))[15:])
three.set_row(22, two.text(22)[:12] + " " * 8 + "#######   ")
three.draw(union(
    # upper bowl: the right side bends in to the middle stroke
    band(lambda y: 20.0 - 3.6 * math.sin(math.pi / 2 * min(1.0, (y - 22.0) / 7.0)),
         lambda y: 27.0 - 3.2 * math.sin(math.pi / 2 * min(1.0, (y - 22.0) / 7.0)) ** 2,
         22.0, 29.0),
    rect(13.0, 28.0, 24.0, 32.0),
    # lower bowl: from the middle stroke out to the right side of the lower arc
    band(lambda y: 20.0 - 3.6 * math.sin(math.pi / 2 * min(1.0, (38.0 - y) / 7.0)),
         lambda y: 27.0 - 3.0 * math.sin(math.pi / 2 * min(1.0, (38.0 - y) / 7.0)) ** 2,
         31.0, 38.0),
), rows=rows(22, 38))


# ---- "6" and "9" ----------------------------------------------------------------------


def bowl(top):
    """The closed bowl of "6" from row top + 1 down to row 51: sides 7 px, 4.5 rows at the
    top, 4 at the bottom."""
    return minus(stadium(15.0, top, 51.0, 12.0, 38.0, 41.0, n=2.1),
                 stadium(15.0, top + 4.5, 47.0, 5.0, 38.0, 41.0, n=2.0))


def six_with_bowl(top):
    """"6": the arc of "2" mirrored on top, the straight left side, the bowl."""
    g = font.glyph("6", WIDTH, rows(10, 51))
    set_rows(g, {r: mirrored(ink_only(two.text(r))) for r in ARC})
    g.draw(union(rect(3.0, 20.0, 10.0, 40.0), bowl(top)), rows=rows(23, 51))
    return g


def half_turn(g):
    """The rows of a glyph turned a half turn about the centre of rows 10..51."""
    return {r: mirrored(g.text(flipped(r))) for r in rows(10, 51)}


# "9": the "6" with a bowl two rows smaller, turned, so that its bowl meets the right side
# two rows higher than that of "6" leaves the left side
nine = font.glyph("9", WIDTH, rows(10, 51))
set_rows(nine, half_turn(six_with_bowl(30.0)))
six = six_with_bowl(28.0)

# ---- "5" ------------------------------------------------------------------------------


def sag_top(x):
    """Top edge of the bar of "5": level off the stem, sagging, then rising to the flag."""
    if x <= 9.0:
        return 10.0
    if x >= 23.0:
        return 10.0 - (x - 23.0) * 0.25
    return 10.0 + 3.4 * math.sin(math.pi * (x - 9.0) / 14.0) ** 1.2


five = font.glyph("5", WIDTH, rows(10, 51))
five.draw(union(
    rect(4.0, 10.0, 10.0, 34.0),
    lambda x, y: 4.0 <= x < 23.5 and sag_top(x) <= y < sag_top(x) + 4.6,
    polygon([(21.5, 12.0), (27.0, 9.0), (27.0, 15.5), (25.0, 17.6), (21.5, 16.8)]),
), rows=rows(10, 34))
five.draw(inter(minus(stadium(15.0, 26.0, 51.0, 12.0, 39.0, 41.0, n=2.1),
                      stadium(15.0, 30.4, 47.0, 5.5, 39.0, 41.0, n=2.0)),
                rect(10.0, 0.0, 30.0, 60.0)), rows=rows(26, 38))
for r in rows(39, 43):
    five.set_row(r, keep_cols(LOWER[r], RIGHT))
for r in rows(47, 51):
    five.set_row(r, LOWER[r])
for r in rows(19, 25):
    five.put(r, 22, "......")  # the margin right of the stem
# the blunt end of the lower arc
five.set_row(44, "   +###### " + LOWER[44][11:])
five.set_row(45, "   #######" + LOWER[45][10:])
five.set_row(46, "   7######" + LOWER[46][10:])

# ---- "4" ------------------------------------------------------------------------------


def four_left(y):
    """Left edge of the diagonal: upright to row 12, bending, then one column every two
    rows from row 27 to column 4 in row 38."""
    if y <= 12.0:
        return 12.0
    if y <= 26.0:
        return 12.0 - (y - 12.0) ** 2 / 56.0
    return max(3.0, 8.5 - (y - 26.0) / 2.0)


four = font.glyph("4", WIDTH, rows(10, 50))
four.draw(union(
    band(four_left, lambda y: four_left(y) + 7.0 - min(1.0, max(0.0, (y - 12.0) / 14.0)), 9.0, 39.0),
    rect(3.0, 38.0, 28.0, 42.0),
    polygon([(18.0, 36.0), (25.0, 31.8), (25.0, 50.0), (18.0, 50.0)]),
))

# ---- "7" ------------------------------------------------------------------------------


def seven_centre():
    """Centre line of the stem, row by row in steps of 1/16: one column a row below the
    head, one every two rows from row 27, upright from row 44."""
    c, table = 23.5, {}
    y = 19.0
    while y <= 51.0:
        table[round(y * 16)] = c
        slope = 0.9 if y < 26.0 else (0.9 - (y - 26.0) * 0.45 / 2.0 if y < 28.0 else
                                      (0.478 if y < 41.0 else max(0.0, 0.478 - (y - 41.0) * 0.478 / 2.5)))
        c -= slope / 16.0
        y += 1.0 / 16.0
    return table


CENTRE7 = seven_centre()


def seven_stem(x, y):
    if not 19.0 <= y < 50.0:
        return False
    c = CENTRE7[round(y * 16)]
    half = (7.0 + min(1.0, (y - 19.0) / 24.0)) / 2.0
    return c - half <= x < c + half


seven = font.glyph("7", WIDTH, rows(10, 50))
seven.draw(union(
    rect(3.0, 13.0, 27.0, 16.0),
    inter(ellipse(13.5, 13.2, 4.9, 3.2), rect(0, 0, 30, 13.5)),
    inter(ellipse(16.5, 15.8, 5.2, 2.2), rect(0, 15.5, 30, 30)),
    polygon([(3.0, 9.2), (6.6, 9.2), (7.0, 10.5), (7.0, 17.0), (5.2, 19.0), (3.0, 19.0)]),
    polygon([(21.0, 13.5), (25.5, 10.0), (27.0, 10.0), (27.0, 20.0), (21.0, 20.0)]),
    seven_stem,
))

# ---- "8" ------------------------------------------------------------------------------

eight = font.glyph("8", WIDTH, rows(10, 51))
eight.draw(union(
    minus(stadium(15.0, 9.0, 29.6, 12.0, 19.0, 22.0, n=2.1), stadium(15.0, 14.0, 27.0, 6.0, 19.0, 22.0)),
    minus(stadium(15.0, 29.3, 51.0, 12.0, 38.0, 41.0, n=2.1), stadium(15.0, 32.0, 46.0, 6.0, 38.0, 41.0)),
))

# ---- "/" ------------------------------------------------------------------------------

slash = font.glyph("/", 32, rows(10, 51))
for r in rows(10, 51):
    text = "37######" if r == 10 else ("37#####73" if r % 2 == 0 else "+######+")
    slash.put(r, 22 - (r - 10) // 2, text)

# ---- parentheses ----------------------------------------------------------------------


def paren_stroke(x, y):
    """The arc of "(": upright in rows 24..37, bending right towards both ends, where it
    thickens into a terminal cut level at the end row and upright at column 17."""
    t = max(0.0, abs(y - 30.0) - 7.0) / 14.0
    centre = 6.5 + 8.5 * t ** 2
    width = 7.0 - 1.2 * math.sin(math.pi * min(t, 0.7) / 1.4) + 7.0 * max(0.0, (t - 0.5) / 0.5) ** 1.5
    return 9.0 <= y < 51.0 and centre - width / 2 <= x < min(17.0, centre + width / 2)


paren = font.glyph("(", 21, rows(10, 51))
paren.draw(paren_stroke)
font.glyph(")", 21, rows(10, 51)).mirror_of(paren)

# ---- dots -----------------------------------------------------------------------------

dot = font.glyph(".", 16, rows(42, 51))
dot.draw(ellipse(8.0, 46.0, 4.98, 4.98, n=2.4))

colon = font.glyph(":", 15, rows(20, 29) + rows(42, 51))
colon.copy_rows(dot, rows(42, 51), col_shift=-1)
colon.copy_rows(dot, rows(42, 51), row_shift=-22, col_shift=-1)


# "," is the dot of ":" whose right side runs on into a tail bending to the left
COMMA_TAIL = ["   +#######6   ", "    8######3   ", "    +#####8    ", "     #####+    ",
              "     ####8     ", "    +####3     ", "    ####6      ", "   +###8       ",
              "   ###4        "]
comma = font.glyph(",", 15, rows(42, 57))
comma.copy_rows(colon, rows(42, 48))
for i, text in enumerate(COMMA_TAIL):
    comma.set_row(49 + i, text)

semi = font.glyph(";", 15, rows(20, 29) + rows(42, 57))
semi.copy_rows(colon, rows(20, 29))
semi.copy_rows(comma, rows(42, 57))

# ---- signs ----------------------------------------------------------------------------

plus = font.glyph("+", WIDTH, rows(21, 40) + [50])
plus.draw(union(rect(12.0, 20.0, 18.0, 40.0), rect(5.0, 27.0, 25.0, 33.0)), rows=rows(21, 40))

minus_sign = font.glyph("-", WIDTH, rows(29, 34) + [50])
minus_sign.draw(rect(5.0, 28.0, 25.0, 34.0), rows=rows(29, 34))

star = font.glyph("*", WIDTH, rows(21, 40) + [50])
star.draw(union(
    rect(12.0, 20.0, 18.0, 40.0),
    rect(4.0, 28.0, 26.0, 32.0),
    polygon([(6.0, 22.0), (10.0, 22.0), (24.0, 38.0), (20.0, 38.0)]),
    polygon([(20.0, 22.0), (24.0, 22.0), (10.0, 38.0), (6.0, 38.0)]),
), rows=rows(21, 40))
for r in rows(21, 40):
    star.rows[r].append(" ")  # its rows run one blank past the advance

if __name__ == "__main__":
    main(font)

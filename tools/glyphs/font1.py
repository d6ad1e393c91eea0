"""Font 1, H70-Grotesk: an upright sans serif of low contrast.

Stems and the sides of the round digits 6 px, bars 5 px, the bottoms of the curved digits
heavier than their tops, open stroke ends thinned to one full pixel between two halves.
Digits stand in rows 11..50 (y 10..50).

    python3 tools/glyphs/font1.py [preview.png]
"""

import math

from glyphgen import (Font, angles, ellipse, given, inter, main, polygon, rect, ring, stroke,
                      union)

DIGIT_ROWS = range(11, 51)
font = Font(1, "H70-Grotesk")

# ---- the two digits drawn in full -----------------------------------------------------

given(font.glyph("1", 22, DIGIT_ROWS), """
11 | ...     36#####...   |
12 | ...    36######...   |
13 | ...  3+7#######...   |
14 | ..3+7##########...   |
15 | . #############...   |
16 | ..#############...   |
17 | ..######7######...   |
18 | ..####74 ######...   |
19 | ..#7+3   ######...   |
20 | ..       ######...   |
21 | ..       ######...   |
22 | ..       ######...   |
23 | ...      ######...   |
24 | ...      ######...   |
25 | ...      ######...   |
26 | ...      ######...   |
27 | ...      ######...   |
28 | ...      ######...   |
29 | ...      ######...   |
30 | ...      ######...   |
31 | ...      ######...   |
32 | ...      ######...   |
33 | ...      ######...   |
34 | ...      ######...   |
35 | ...      ######...   |
36 | ...      ######...   |
37 | ...      ######...   |
38 | ...      ######...   |
39 | ...      ######...   |
40 | ...      ######...   |
41 | ...      ######...   |
42 | ...      ######...   |
43 | ...      ######...   |
44 | ...      ######...   |
45 | ...      ######...   |
46 | ...  ....######..    |
47 | ...  ....######..    |
48 | ...  ....######..    |
49 | ...  ....######..    |
50 | ...  ....######..    |
""")

given(font.glyph("0", 34, DIGIT_ROWS), """
11 |     ....3+678######876+3....     |
12 |     . 37################73..     |
13 |      +####################+.     |
14 |     +######################+     |
15 |    4#######7+3    3+7#######4    |
16 |    6######+          +######6    |
17 |   3######7            7######3   |
18 |   +######3            3######+   |
19 |   6#####7              7#####6   |
20 |   7#####5              5#####7   |
21 |   8#####4              4#####8   |
22 |   8#####3              3#####8   |
23 |   ######2              2######   |
24 |   ######2              2######   |
25 |   ######                ######   |
26 |   ######                ######   |
27 |   ######                ######   |
28 |   ######                ######   |
29 |   ######                ######   |
30 |   ######2              2######   |
31 |   8#####2              2#####8   |
32 |   8#####2              2#####8   |
33 |   8#####3              3#####8   |
34 |   7#####3              3#####7   |
35 |   7#####4              4#####7   |
36 |   6#####5              5#####6   |
37 |   +#####6              6#####+   |
38 |   4#####8              8#####4   |
39 |   2######3            3######2   |
40 |    7#####+            +#####7    |
41 |    +#####7            7#####+    |
42 |    3######+          +######3    |
43 |     6######3        3######6     |
44 |     4#######4      4#######4     |
45 |      +#######743347#######+      |
46 |     . 6##################6 .     |
47 |     .. 6################6 ..     |
48 |     ... +##############+ ...     |
49 |     .... 37##########73 ....     |
50 |     .....  3+7####7+3 ......     |
""")


def tip(g, row, centre, cols, clear=()):
    """An open stroke end: its last row, within columns cols (first, last), thinned to one
    full pixel between two halves at column centre; rows in clear lose their ink there."""
    for r in (row,) + tuple(clear):
        for k in range(cols[0], cols[1] + 1):
            g.put(r, k, " ")
    g.put(row, centre - 1, "+#+")


STEPS = " 234+678#"


def darker(ch):
    return STEPS[min(STEPS.index("+" if ch == "5" else ch) + 1, 8)]


def lighter(ch):
    return STEPS[max(STEPS.index("+" if ch == "5" else ch) - 1, 0)]


# ---- parentheses ----------------------------------------------------------------------

paren = font.glyph("(", 19, DIGIT_ROWS)
paren.draw(inter(ring(20.0, 30.0, 17.0, 20.9, 11.0, 19.6), rect(0, 10, 16, 50)))
# the ends cut flat on rows 11 and 50
paren.set_row(11, "     ....  3+78#   ")
paren.set_row(50, "     ....  3+78#   ")
close = font.glyph(")", 19, DIGIT_ROWS).mirror_of(paren)
# the one pixel where the two differ: the outer edge of row 18 a step darker
line = close.rows[18]
last = max(k for k, ch in enumerate(line) if ch != " ")
line[last] = darker(line[last])

# ---- signs ----------------------------------------------------------------------------

# The bar of "+" and "-": rows 28..33 over columns 6..25, its ends half a pixel softer,
# half-grey corner pixels above and below the ends.
def bar(g):
    g.draw(rect(5, 27, 25, 33), rows=range(28, 34))
    for r in range(28, 34):
        g.put(r, 5, "+").put(r, 26, "+")
    g.put(27, 6, "+").put(27, 25, "+").put(34, 6, "+").put(34, 25, "+")


minus_sign = font.glyph("-", 30, list(range(27, 35)) + [50])
bar(minus_sign)

plus = font.glyph("+", 30, list(range(20, 42)) + [50])
bar(plus)
# the upright bar is the same bar turned by a quarter turn about the centre between rows
# 30/31 and columns 15/16 (doubled pixel-centre coordinates 61 and 31)
plus.turned_quarter(61, 31)

star = font.glyph("*", 30, list(range(20, 42)) + [50])
cx, cy, w = 15.0, 30.0, 4.6
arm = 10.9
arms = [stroke((cx, cy - 11.0), (cx, cy + 11.0), w)]
for a in (30.0, -30.0):
    dx, dy = arm * math.cos(math.radians(a)), arm * math.sin(math.radians(a))
    arms.append(stroke((cx - dx, cy - dy), (cx + dx, cy + dy), w))
star.draw(union(*arms), rows=range(20, 42))

# ---- dots -----------------------------------------------------------------------------

dot = font.glyph(".", 15, range(44, 53))
dot.draw(ellipse(7.5, 47.5, 4.55, 4.55))

comma = font.glyph(",", 14, range(43, 58))
head = ellipse(5.5, 47.4, 4.5, 5.0, n=2.4)
tail = polygon([(10.0, 47.0), (9.6, 51.5), (7.5, 54.5), (2.2, 57.0), (1.8, 56.2), (4.6, 51.8)])
comma.draw(union(head, tail))

colon = font.glyph(":", 15, list(range(27, 36)) + list(range(44, 53)))
colon.copy_rows(dot, range(44, 53))
colon.copy_rows(dot, range(44, 53), row_shift=-17)

semi = font.glyph(";", 15, list(range(27, 36)) + list(range(43, 58)))
semi.copy_rows(colon, range(27, 36))
semi.copy_rows(comma, range(43, 58), col_shift=2)
line = semi.rows[45]
first = min(k for k, ch in enumerate(line) if ch != " ")
line[first] = lighter(line[first])

# ---- slash ----------------------------------------------------------------------------

slash = font.glyph("/", 30, DIGIT_ROWS)
slash.draw(polygon([(2.0, 50.0), (8.6, 50.0), (29.0, 10.0), (22.4, 10.0)]))

# ---- digits ---------------------------------------------------------------------------

# "4": stem in columns 18..23, the crossbar rows 37..41 from column 3 to 28, the diagonal
# meeting the stem in a flat apex over columns 16..23 of row 11.
four = font.glyph("4", 30, DIGIT_ROWS)
four.draw(union(
    rect(17, 10, 23, 50),
    rect(2, 36, 28, 41),
    polygon([(15.0, 10.0), (23.0, 10.0), (23.0, 12.5), (8.9, 36.0), (2.0, 36.0)]),
))
four.put(11, 15, " ")  # the apex flat: eight full pixels and nothing beside them

# "7": bar rows 11..15, the spur under its left end in rows 16..17, a stem that moves one
# column left every two rows and steepens over its lowest twelve rows.
seven = font.glyph("7", 27, DIGIT_ROWS)


def seven_left(y):
    return 19.0 - (y - 14.0) / 2 if y < 38.0 else 7.0 - (y - 38.0) / 4


seven.draw(union(
    rect(3, 10, 25, 15),
    polygon([(3.0, 15.0), (8.0, 15.0), (8.0, 16.0), (6.0, 17.0), (3.0, 17.0)]),
    lambda x, y: 14.0 <= y < 50.0 and seven_left(y) <= x < seven_left(y) + 6.6 and x < 25.0,
))

# "8": two bowls on the centre line between columns 15/16, the lower one wider.
eight = font.glyph("8", 31, DIGIT_ROWS)
eight.draw(union(
    ring(15.5, 20.4, 11.3, 10.4, 5.4, 5.8, n=2.2),
    ring(15.5, 39.3, 13.5, 10.7, 7.5, 5.7, n=2.2, cy_in=38.9),
))

# "6": a closed lower bowl and the left side rising into a terminal at the upper right.
def six_shape(width, bowl_in_cy, hook_in_cy):
    """The inner centres set the weights: lower ones make the bowl's bottom lighter and the
    hook's top heavier (a "9" is this shape turned upside down)."""
    cx = width / 2.0
    bowl = ring(cx, 37.3, cx - 2.0, 12.7, cx - 8.0, 7.2, n=2.2, cy_in=bowl_in_cy)
    hook = inter(ring(cx + 1.0, 31.0, cx - 1.0, 21.0, cx - 7.0, 16.5, n=2.2, cy_in=hook_in_cy),
                 angles(cx + 1.0, 31.0, 180.0, 300.0))
    return union(bowl, hook)


six = font.glyph("6", 31, DIGIT_ROWS)
six.draw(six_shape(31.0, 37.2, 31.6))

nine = font.glyph("9", 30, DIGIT_ROWS)
s9 = six_shape(30.0, 37.6, 32.1)
nine.draw(lambda x, y: s9(30.0 - x, 60.0 - y))

# "2": a bowl from the terminal on the left over the top into a diagonal onto a 5 px base.
two = font.glyph("2", 30, DIGIT_ROWS)
two.draw(union(
    inter(ring(15.2, 21.2, 11.8, 11.2, 5.8, 7.0, n=2.2, cy_in=21.8), angles(15.2, 21.2, 195.0, 30.0)),
    polygon([(27.0, 21.5), (26.6, 27.0), (25.2, 30.0), (10.0, 45.0), (3.0, 45.0), (3.0, 44.0),
             (19.5, 28.0), (21.0, 25.5), (21.0, 21.5)]),
    rect(3, 45, 27, 50),
))

# "3": a smaller upper bowl on a larger lower one, both open to the left.
three = font.glyph("3", 30, DIGIT_ROWS)
three.draw(union(
    inter(ring(15.0, 19.9, 11.6, 10.0, 5.8, 5.6, n=2.2, cy_in=20.3), angles(15.0, 19.9, 200.0, 90.0)),
    inter(ring(15.4, 39.4, 12.55, 10.7, 6.5, 5.6, n=2.2, cy_in=39.0), angles(15.4, 39.4, 270.0, 172.0)),
    rect(10.0, 28.0, 16.0, 32.0),
))

# "5": top bar rows 11..15, the left stem down into a bowl open to the lower left.
five = font.glyph("5", 30, DIGIT_ROWS)
five.draw(union(
    rect(5.5, 10, 27, 15),
    polygon([(5.5, 10.0), (11.5, 10.0), (10.6, 30.0), (4.6, 30.0)]),
    inter(ring(15.5, 37.5, 11.5, 12.5, 5.5, 6.9, n=2.2, cy_in=37.4), angles(15.5, 37.5, 238.0, 170.0)),
))

# the open stroke ends
tip(two, 19, 7, (1, 12), clear=(20,))
tip(three, 18, 7, (1, 12))
tip(three, 41, 4, (1, 12))
tip(five, 40, 5, (1, 12), clear=(39,))
tip(nine, 41, 8, (1, 12))
tip(six, 19, 24, (19, 31))

if __name__ == "__main__":
    main(font)

"""Font 2, H70-Antiqua: an upright serif face of moderate contrast.

Stems of "1" and "4" 6 px, horizontal strokes 4 px, "1" and "4" on one bracketed foot,
drop terminals at the upper stroke ends of "2", "3", "6", rounded ones at the lower ends of
"3", "5", "9". The digit body fills rows 11..50 (y 10..50); some digits add a light row
above or below it.

    python3 tools/glyphs/font2.py [preview.png]
"""

from glyphgen import (Font, angles, ellipse, given, inter, main, polygon, rect, ring, stroke,
                      union)

font = Font(2, "H70-Antiqua")


def rows(a, b):
    return list(range(a, b + 1))


# ---- the two digits drawn in full -----------------------------------------------------

one = given(font.glyph("1", 22, rows(11, 50)), """
11 | .....    +####  .....|
12 | ..... 3+7#####  .....|
13 | . 23+7########  .....|
14 |  #############  .....|
15 |  #############  .....|
16 |  #876543######  .....|
17 | ..      ######  .....|
18 | ..      ######  .....|
19 | ..      ######  .....|
20 | ..      ######  .....|
21 | ..      ######  .....|
22 | ..      ######  .....|
23 | .....   ######  .....|
24 | .....   ######  .....|
25 | .....   ######  .....|
26 | .....   ######  .....|
27 | .....   ######  .....|
28 | .....   ######  .....|
29 | .....   ######  .....|
30 | .....   ######  .....|
31 | .....   ######  .....|
32 | .....   ######  .....|
33 | .....   ######  .....|
34 | .....   ######  .....|
35 | .....   ######  .....|
36 | .....   ######  .....|
37 | .....   ######  .....|
38 | .....   ######  .....|
39 | .....   ######  .....|
40 | .....   ######  .....|
41 | .....   ######  .....|
42 | .....   ######  .....|
43 | .....   ######  .....|
44 | .....   ######  .....|
45 | .....   ######  .....|
46 | ..      ######     ..|
47 | ..     +######+...   |
48 | .. 23+7########7+32..|
49 | .  ################ .|
50 | .  ################ .|
""")

two = given(font.glyph("2", 31, rows(10, 50)), """
10 |          233444332            |
11 |       3+7#########7+3         |
12 |     37###############73       |
13 |    +###################+      |
14 |   3######7+3  23+7######+     |
15 |   7#####+         +######3    |
16 |  3######3          +#####7    |
17 |  3######+           7#####3   |
18 |  3#######3          +#####+   |
19 |  3#######4          3#####7   |
20 |  2+######3          2#####8   |
21 |   2+####53           ######   |
22 |    23++3            2######   |
23 |   ......            3#####8   |
24 |   ......            +#####7   |
25 |   ......            7#####+   |
26 |   ......           3######3   |
27 |   ......           7#####7    |
28 |   ......          +######3    |
29 |   ......         4######+     |
30 |   ......        4######6 .    |
31 |   ......       4######6 ..    |
32 |   ......      +######+ ...    |
33 |   .....     26######3 ....    |
34 |   .....    37#####82...       |
35 |   ....    +######7  ...       |
36 |   ...   26######+   ......    |
37 |   ..   37######3    ......    |
38 |   .   +######82     ......    |
39 |      +######7       ......    |
40 |     +######6      ......      |
41 |    3######+         ....3##   |
42 |    7#####+          ....+##   |
43 |   3#####7           ....7##   |
44 |   +#####+           ...3###   |
45 |   6#####3           ...7###   |
46 |   7#####3            37####   |
47 |   8########################   |
48 |   #########################   |
49 |   #########################   |
50 |   #########################   |
""")

# ---- rows fixed by rule ---------------------------------------------------------------

# "/": two rows a column, from column 2 in rows 50/51 to column 22 in rows 10/11.
slash = font.glyph("/", 28, rows(10, 51))
for r in rows(10, 51):
    col = 2 + (51 - r) // 2
    slash.put(r, col, "+####+" if r % 2 else "37###73")
slash.put(10, 28, " ")

DOT = ["47##74", "4######4", "7######7", "########", "########", "7######7", "4######4", "47##74"]


def put_dot(g, top, left):
    """The 8 px dot with its top row in row top, its wide rows from column left."""
    for i, text in enumerate(DOT):
        g.put(top + i, left + (8 - len(text)) // 2, text)


dot = font.glyph(".", 14, rows(44, 51))
put_dot(dot, 44, 4)

colon = font.glyph(":", 15, rows(20, 27) + rows(44, 51))
put_dot(colon, 20, 5)
put_dot(colon, 44, 5)

# "+": bars 4 px thick and 20 px long, a step "3" diagonally outside each corner of a bar end.
plus = font.glyph("+", 30, rows(21, 42) + [50])
plus.draw(union(rect(13, 21, 17, 41), rect(5, 29, 25, 33)), rows=rows(21, 42))
for r, c in ((21, 13), (21, 18), (42, 13), (42, 18), (29, 5), (34, 5), (29, 26), (34, 26)):
    plus.put(r, c, "3")

minus_sign = font.glyph("-", 30, rows(29, 34) + [50])
minus_sign.draw(rect(6, 29, 24, 33), rows=rows(30, 33))
for r, c in ((29, 6), (34, 6), (29, 25), (34, 25)):
    minus_sign.put(r, c, "3")

star = font.glyph("*", 31, rows(21, 42) + [50])
star.copy_rows(plus, rows(21, 42))
# arm ends off the sample lattice, so that no sample lies on an end and the turns agree
arm = 8.013
star.draw(union(stroke((15.0 - arm, 31.0 - arm), (15.0 + arm, 31.0 + arm), 3.3),
                stroke((15.0 + arm, 31.0 - arm), (15.0 - arm, 31.0 + arm), 3.3)), rows=rows(21, 42))

# ---- parentheses ----------------------------------------------------------------------

paren = font.glyph("(", 19, rows(10, 52))
paren.draw(inter(ring(20.5, 30.5, 17.5, 23.0, 14.0, 22.0, cx_in=22.5), rect(0, 9, 16, 52)))
paren.set_row(52, "            3+78   ")
paren.set_row(10, "            3+78   ")
close = font.glyph(")", 19, rows(10, 53)).mirror_of(paren, rows(10, 51))
close.set_row(52, "   #87+3           ")

# ---- comma and semicolon --------------------------------------------------------------

comma = font.glyph(",", 14, rows(44, 56))
comma.draw(union(ellipse(7.0, 47.8, 4.0, 3.8),
                 polygon([(11.0, 47.5), (10.8, 51.0), (9.6, 53.6), (7.4, 55.4), (4.6, 56.0),
                          (4.2, 55.2), (6.4, 53.6), (7.4, 51.5), (7.6, 49.5)])))
for i in range(5):
    comma.set_row(44 + i, " " * 14)
put_dot(comma, 44, 4)
# the rows below the dot's widest keep to the dot's left edge
semi = font.glyph(";", 14, rows(20, 27) + rows(44, 56))
put_dot(semi, 20, 4)
semi.copy_rows(comma, rows(44, 56))
semi.put(45, 5, "8")

# ---- digits ---------------------------------------------------------------------------

# "0": an oval, sides 5.75 px, 4 px at the top and 4.125 px at the bottom.
zero = font.glyph("0", 32, rows(11, 51))
zero.draw(ring(16.0, 30.0, 13.0, 20.0, 7.25, 15.9375, n=2.2, cy_in=29.9375), rows=rows(11, 50))

# "4": the stem over the foot of "1", a thin diagonal joined to the stem by a solid wedge
# down to row 19, a 4 px crossbar with a spur rising at its right end.
four = font.glyph("4", 30, rows(11, 50))


def four_left(y):
    return 16.6 - 0.58 * (y - 10.0)


four.draw(union(
    rect(17, 10, 23, 47),
    lambda x, y: 10.0 <= y < 35.5 and four_left(y) <= x < four_left(y) + 4.4,
    lambda x, y: 10.0 <= y < 19.0 and four_left(y) <= x < 17.5,
    rect(2, 35, 28, 39),
    polygon([(25.0, 35.0), (28.0, 35.0), (28.0, 30.5), (27.0, 31.0)]),
), rows=rows(11, 46))
four.copy_rows(one, rows(47, 50), col_shift=8)

# "7": a 4 px bar, a beak down to row 20 at its left end, a diagonal heavier at its foot.
seven = font.glyph("7", 30, rows(11, 51))
seven.draw(union(
    rect(3, 10, 27, 14),
    polygon([(3.0, 14.0), (8.5, 14.0), (5.0, 17.0), (3.9, 20.0), (3.0, 20.0)]),
    polygon([(22.8, 14.0), (27.0, 14.0), (27.0, 15.0), (17.6, 50.6), (10.8, 50.6)]),
))

# "8": symmetric, the upper bowl the lighter, rising to a faint row 9.
eight = font.glyph("8", 33, rows(9, 51))
eight.draw(union(
    ring(16.5, 19.9, 11.3, 10.85, 6.05, 6.8, n=2.1, cy_in=20.3),
    ring(16.5, 39.7, 13.5, 10.95, 6.9, 6.9, n=2.1, cy_in=39.5),
), rows=rows(10, 51))
eight.set_row(9, " " * 14 + "22222" + " " * 14)

# "6": a closed bowl and the left side rising to a drop terminal at the upper right.
six = font.glyph("6", 32, rows(10, 51))
six.draw(union(
    ring(16.25, 38.0, 12.75, 12.0, 6.75, 8.0, n=2.2),
    inter(ring(17.25, 30.5, 13.75, 20.8, 7.75, 16.8, n=2.2), angles(17.25, 30.5, 180.0, 300.0)),
    ellipse(24.4, 16.4, 3.75, 3.75),
), rows=rows(10, 50))

# "9": a closed bowl over a tail that ends in a rounded terminal at the lower left.
nine = font.glyph("9", 32, rows(10, 51))
nine.draw(union(
    ring(16.25, 22.0, 12.75, 12.3, 6.75, 8.3, n=2.2),
    inter(ring(15.5, 30.0, 13.5, 20.3, 7.5, 16.3, n=2.2), angles(15.5, 30.0, 0.0, 125.0)),
    ellipse(7.6, 45.6, 2.8, 2.8),
))

# "3": the top of "2" with its drop terminal, a lighter upper bowl on a lower one that ends
# in a rounded terminal.
three = font.glyph("3", 31, rows(10, 51))
three.draw(union(
    inter(ring(15.0, 20.0, 12.0, 10.0, 6.0, 6.0, n=2.2), angles(15.0, 20.0, 300.0, 100.0)),
    rect(11.0, 28.0, 17.0, 30.5),
    inter(ring(15.5, 39.6, 12.5, 10.9, 6.5, 6.9, n=2.2), angles(15.5, 39.6, 260.0, 150.0)),
    ellipse(6.4, 43.4, 2.9, 2.9),
), rows=rows(16, 51))
three.copy_rows(two, rows(10, 15))
for r in rows(16, 22):
    three.put(r, 1, two.text(r)[:12])

# "5": a spur over the right end of its 4 px top bar, the stem, and the bowl of "3".
five = font.glyph("5", 31, rows(10, 51))
five.draw(union(
    rect(7.0, 10.0, 27.0, 14.0),
    polygon([(24.5, 10.0), (28.0, 9.6), (28.0, 14.0), (26.0, 14.0)]),
    polygon([(6.0, 10.0), (11.0, 10.0), (11.0, 29.0), (6.5, 29.0)]),
    inter(ring(15.5, 39.6, 12.5, 10.9, 6.5, 6.9, n=2.2), angles(15.5, 39.6, 228.0, 150.0)),
    ellipse(6.4, 43.4, 2.9, 2.9),
))
for r in rows(40, 47):
    five.put(r, 1, three.text(r)[:12])

if __name__ == "__main__":
    main(font)

"""Font 8, Redis: a broad handwriting face, digits 40 columns wide.

One steady pen about 6.5 px across, round heavy bowls, the strokes of the given "2" carried
through the other digits. The digits but "1" carry small frames of "," (no ink) in the
corners of their box, over their five top rows and, but for "7", their five bottom rows;
the "1" carries column strips of "....". Digits stand in rows 10..50 (y 9..50); "4", "7",
"8" and "9" reach row 51.

    python3 tools/glyphs/font8.py [preview.png]
"""

from glyphgen import Font, angles, ellipse, given, grey, inter, main, polygon, rect, ring, stroke, union

font = Font(8, "Redis")


def rows(a, b):
    return list(range(a, b + 1))


# ---- the digit drawn in full ----------------------------------------------------------

two = given(font.glyph("2", 40, rows(10, 50)), """
10 |,,,,,....2345678#########876532    ,,,,,|
11 |,   ,  3567###################753  ,   ,|
12 |,   , 57########################64 ,   ,|
13 |,   ,5############################5,   ,|
14 |,,,,,8#############################5,,,,|
15 |     5##############################4 ..|
16 |      5#####75432       23468#######73 .|
17 |       35653                37#######5..|
18 |                              +######7..|
19 |                    .          6#####8..|
20 |                    ...        3######..|
21 |    ....    ....    ....        ######..|
22 |    ....    ....    ....       3###### .|
23 |    ....    ....    ....    .  6#####8..|
24 |    ....    ....    ....    . +######7..|
25 |    ....    ....    ....    37#######5..|
26 |    ....    ....    ....23468#######73..|
27 |     .... 235678####################4 ..|
28 |     ...357########################5  ..|
29 |       37#########################5   ..|
30 |      4#########################64    ..|
31 |     4########################753     ..|
32 |    48###################876532       ..|
33 |   26#######86432                     ..|
34 |   3#######73                         ..|
35 |   4######5    ..   ....    ....    ....|
36 |   5#####6    ...   ....    ....    ....|
37 |   6#####5   ....   ....    ....    ....|
38 |   7#####4   ....   ....    ....    ....|
39 |   8#####3   ....   ....    ....    ....|
40 |   ######2   ....   ....    ...       ..|
41 |   ######    ....   ....    ...       ..|
42 |   ######    ....   ....    ....    ....|
43 |   8#####    ....  ....   ..  58##85..  |
44 |   7#####5   ....  ....      5######..  |
45 |   6################################..  |
46 |,,,5################################,,,,|
47 |,  4################################   ,|
48 |,  28##############################8   ,|
49 |,   5##############################5   ,|
50 |,,,,37############################53,,,,|
""")

PEN = 6.5


def arc(cx, cy, a, b, start, end, n=2.2, pen=PEN):
    """A stroke along a superellipse between two directions (degrees, clockwise from the
    right as in glyphgen.angles)."""
    return inter(ring(cx, cy, a, b, a - pen, b - pen, n), angles(cx, cy, start, end))


def frame(g, top, left):
    """A 5 x 5 frame of "," with its top left pixel at (top, left), under the ink."""
    for r in range(top, top + 5):
        for k in range(left, left + 5):
            if r in (top, top + 4) or k in (left, left + 4):
                if grey(g.rows[r][k - 1]) == 0:
                    g.rows[r][k - 1] = ","


def frames(g, bottom=True):
    frame(g, 10, 1)
    frame(g, 10, 36)
    if bottom:
        frame(g, 46, 1)
        frame(g, 46, 36)


# ---- digits ---------------------------------------------------------------------------

zero = font.glyph("0", 40, rows(10, 51))
zero.draw(ring(20.0, 29.5, 19.0, 20.5, 12.2, 14.3, n=2.3))

# "1": a shaded point on top of the 6 px stem, a flag to the lower left, the base bar.
one = font.glyph("1", 40, rows(8, 50))
one.draw(union(
    rect(18, 9.0, 24, 45),
    polygon([(18.5, 9.0), (22.0, 10.5), (12.0, 21.5), (7.6, 22.4), (7.6, 19.8)]),
    rect(6, 44, 33, 50),
), rows=rows(10, 50))
one.put(9, 20, "3++3")
for r in rows(8, 50):
    for k in list(range(1, 5)) + list(range(37, 41)):
        if one.rows[r][k - 1] == " ":
            one.rows[r][k - 1] = "."

three = font.glyph("3", 40, rows(10, 50))
three.draw(union(
    arc(21.0, 20.75, 16.0, 11.75, 200.0, 110.0),
    arc(21.5, 38.0, 17.5, 12.0, 245.0, 172.0),
))

four = font.glyph("4", 40, rows(10, 51))
four.draw(union(
    polygon([(23.0, 9.0), (30.5, 9.0), (10.5, 36.0), (3.0, 36.0)]),
    polygon([(3.0, 35.0), (37.0, 34.2), (37.0, 40.2), (3.0, 41.0)]),
    polygon([(24.0, 17.0), (30.5, 17.0), (29.5, 51.0), (23.5, 51.0)]),
))

five = font.glyph("5", 40, rows(10, 50))
five.draw(union(
    polygon([(11.0, 9.0), (38.0, 9.0), (38.0, 14.5), (11.0, 15.5)]),
    polygon([(11.0, 9.0), (17.5, 9.0), (16.0, 30.0), (9.5, 30.0)]),
    arc(20.7, 38.6, 17.2, 11.4, 213.0, 174.0),
))

six = font.glyph("6", 40, rows(10, 50))
six.draw(union(
    ring(20.3, 38.2, 17.7, 11.8, 11.2, 5.8, n=2.2),
    arc(22.0, 30.0, 19.0, 21.0, 180.0, 298.0),
))

seven = font.glyph("7", 40, rows(10, 51))
seven.draw(union(
    polygon([(3.0, 9.0), (37.0, 9.0), (37.0, 15.0), (3.0, 15.5)]),
    polygon([(30.5, 9.0), (37.0, 9.0), (37.0, 15.0), (17.5, 51.0), (10.5, 51.0)]),
))

eight = font.glyph("8", 40, rows(10, 51))
eight.draw(union(
    ring(20.5, 20.5, 15.4, 11.5, 9.0, 5.0, n=2.2),
    ring(20.3, 38.25, 18.6, 12.75, 12.1, 6.25, n=2.2),
))

nine = font.glyph("9", 40, rows(10, 51))
nine.draw(union(
    ring(19.6, 21.0, 18.2, 12.0, 11.7, 6.0, n=2.2),
    arc(18.5, 30.0, 19.5, 21.0, 358.0, 118.0),
))

for g in (zero, three, four, five, six, eight, nine):
    frames(g)
frames(two)  # the given rows carry them already
frames(seven, bottom=False)

# ---- signs ----------------------------------------------------------------------------

paren = font.glyph("(", 20, rows(10, 51))
paren.draw(inter(ring(21.5, 30.0, 18.5, 23.0, 12.0, 21.5), rect(0, 9, 16, 51)))
font.glyph(")", 20, rows(10, 51)).mirror_of(paren)

slash = font.glyph("/", 36, rows(10, 50))
slash.draw(polygon([(2.0, 50.0), (9.2, 50.0), (34.0, 9.0), (26.8, 9.0)]))

plus = font.glyph("+", 26, rows(19, 40) + [50])
plus.draw(union(rect(10, 20, 16, 40), rect(3, 27, 23, 33)), rows=rows(21, 40))

minus_sign = font.glyph("-", 26, rows(28, 33) + [50])
minus_sign.draw(rect(3, 27, 23, 33), rows=rows(28, 33))

star = font.glyph("*", 29, rows(20, 41) + [50])
d = 8.413
star.draw(union(
    rect(3, 27, 26, 33),
    stroke((14.5 - d * 0.62, 30.0 - d), (14.5 + d * 0.62, 30.0 + d), 5.6),
    stroke((14.5 + d * 0.62, 30.0 - d), (14.5 - d * 0.62, 30.0 + d), 5.6),
), rows=rows(21, 40))

DOT = ["  36##63  ", " 6######6 ", "3########3", "##########", "##########", "##########",
       "##########", "3########3", " 6######6 ", "  36##63  "]


def put_dot(g, top):
    for i, text in enumerate(DOT):
        g.put(top + i, 3, text)


dot = font.glyph(".", 14, rows(42, 51))
put_dot(dot, 42)

colon = font.glyph(":", 14, rows(20, 29) + rows(42, 51))
put_dot(colon, 20)
put_dot(colon, 42)

COMMA_TAIL = ["  3#####8 ", "    5####", "    7###4", "   6###8", "  6###7", " 6##74", "3+4"]

comma = font.glyph(",", 14, rows(42, 57))
put_dot(comma, 42)
for i, text in enumerate(COMMA_TAIL):
    comma.set_row(51 + i, " " * 14)
    comma.put(51 + i, 3, text)

semi = font.glyph(";", 14, rows(20, 29) + rows(42, 57))
put_dot(semi, 20)
semi.copy_rows(comma, rows(42, 57))

if __name__ == "__main__":
    main(font)

"""Font 4, Block: an upright monoline face of octagons.

Every straight stroke is 6 px thick; the curved forms are octagons whose outer corners are
cut at 45 degrees over six rows and the inner ones over three, the cuts smoothed with grey
steps. The crown of "0", "2", "3", "6", "8" and "9" is the base of "5" turned upside down,
and "0", "3", "6" and "8" stand on that base. Digits stand in rows 11..50, all 30 px wide.

    python3 tools/glyphs/font4.py [preview.png]
"""

from glyphgen import Font, given, inter, main, polygon, rect, rows, stroke, union

font = Font(4, "Block")


# Drawn shapes keep to the face's steps: "4" and "8" stand in one place each, set by hand.
KEEP = {"4": "3", "8": "7"}


def restrict(g):
    return g.remap(KEEP)


def fill(g, cols, rws):
    """Full ink over columns cols[0]..cols[1] by rows rws[0]..rws[1]."""
    for r in rows(*rws):
        g.put(r, cols[0], "#" * (cols[1] - cols[0] + 1))
    return g


def diagonal(g, first, last, start):
    """A stroke one column left every two rows: "37#####+" over "+#####73" from column
    start in the rows first and first + 1."""
    for r in range(first, last + 1):
        g.over(r, start - (r - first) // 2, "37#####+" if (r - first) % 2 == 0 else "+#####73")


# ---- the digit drawn in full ----------------------------------------------------------

five = given(font.glyph("5", 30, rows(11, 50)), """
11 |   ########################   |
12 |   ########################   |
13 |   ########################   |
14 |   ########################   |
15 |   ########################   |
16 |   ########################   |
17 |   ######            ######   |
18 |   ######            ######   |
19 |   ######                     |
20 |   ######                     |
21 |   ######                     |
22 |   ######                     |
23 |   ######                     |
24 |   ######                     |
25 |   ######                     |
26 |   ######  2+7#####7+2.....   |
27 |   ###### +###########+....   |
28 |   ####################6...   |
29 |   #####################6..   |
30 |   ######################+.   |
31 |   #######################2   |
32 |   #######73      37######+   |
33 |   ######72        27#####7   |
34 |                    3######   |
35 |                     ######   |
36 |                     ######   |
37 |                     ######   |
38 |                     ######   |
39 |                     ######   |
40 |                     ######   |
41 |                     ######   |
42 |   ######3          3######   |
43 |   7#####72        27#####7   |
44 |   +######73      37######+   |
45 |   2######################2   |
46 |    +####################+.   |
47 |   . 6##################6 .   |
48 |   .  6################6 ..   |
49 |   ..  +##############+ ...   |
50 |   .... 2+7########7+2.....   |
""")

BASE = rows(42, 50)


def crown(g):
    """Rows 11..19: the base of "5" turned upside down."""
    for r in BASE:
        g.set_row(61 - r, five.text(r))
    return g


# ---- digits from the crown and the base -----------------------------------------------

zero = crown(font.glyph("0", 30, rows(11, 50)))
for r in rows(20, 41):
    zero.put(r, 4, "######").put(r, 22, "######")
zero.copy_rows(five, BASE)

# "3": crown and base; the right side runs through, the middle arm (rows 27..32) meets it
# with inner corners cut over three rows.
three = crown(font.glyph("3", 30, rows(11, 50)))
for r in rows(20, 41):
    three.put(r, 22, "######")
fill(three, (11, 21), (27, 32))
three.put(27, 10, "7").put(32, 10, "4")
three.put(26, 19, "37#").put(25, 20, "27").put(24, 21, "3")
three.put(33, 19, "37#").put(34, 20, "27").put(35, 21, "3")
three.copy_rows(five, BASE)

# "6": crown, the left stem, and the bowl and base of "5".
six = crown(font.glyph("6", 30, rows(11, 50)))
six.copy_rows(five, rows(26, 50))
for r in rows(20, 41):
    six.over(r, 4, "######")

# "8": crown and base, two octagonal bowls on a shared 6 px bar (rows 28..33), the inner
# corners of their counters cut over three rows. The outer corners of both bowls are cut at
# 45 degrees over six rows at the waist too, as everywhere in the face: the two cuts cross
# in a notch 3 px deep on either side, which keeps the figure from reading as a barred "0"
# or a "B" at small sizes.
eight = crown(font.glyph("8", 30, rows(11, 50)))
for r in rows(20, 41):
    eight.put(r, 4, "######").put(r, 22, "######")
for top, step in ((27, -1), (34, 1)):
    eight.put(top, 10, "#73").put(top, 19, "37#")
    eight.put(top + step, 10, "72").put(top + step, 20, "27")
    eight.put(top + 2 * step, 10, "3").put(top + 2 * step, 21, "3")
for r, text in ((28, "+######################+"), (29, " +####################+ "),
                (30, "  +##################+  ")):
    eight.put(r, 4, text).put(61 - r, 4, text)
eight.copy_rows(five, BASE)

# "9": crown, the sides, the bowl of "6" turned closing in rows 27..34, and a tail like the
# stem of "7" from the right side down to row 51.
nine = crown(font.glyph("9", 30, rows(11, 51)))
for r in rows(20, 34):
    nine.put(r, 22, "######")
for r in rows(20, 26):
    nine.put(r, 4, "######")
for r in rows(26, 33):
    nine.over(60 - r, 1, "".join(reversed(six.text(r))))
nine.put(26, 21, "8")
diagonal(nine, 35, 50, 20)
nine.put(51, 13, "######+")

# "2": crown, the right side, a 45-degree stroke down to the left, the full bar at the foot
# with its spur.
two = crown(font.glyph("2", 30, rows(11, 50)))
two.draw(union(
    rect(21.0, 19.0, 27.0, 28.5),
    inter(lambda x, y: 47.001 <= x + y <= 55.5, rect(3.0, 19.0, 27.0, 44.0)),
    rect(21.0, 42.0, 27.0, 44.0),
), rows=rows(20, 44))
restrict(two)
fill(two, (4, 27), (45, 50))

# ---- glyphs of rectangles -------------------------------------------------------------

one = font.glyph("1", 30, rows(11, 50))
fill(one, (7, 18), (11, 16))
fill(one, (13, 18), (17, 44))
fill(one, (4, 27), (45, 50))

four = font.glyph("4", 30, rows(10, 51))
fill(four, (4, 9), (10, 40))
fill(four, (4, 28), (35, 40))
fill(four, (18, 23), (29, 51))

plus = font.glyph("+", 30, rows(20, 43) + [50])
fill(plus, (4, 27), (29, 34))
fill(plus, (13, 18), (20, 43))
minus_sign = font.glyph("-", 30, rows(29, 34) + [50])
fill(minus_sign, (4, 27), (29, 34))

# ---- diagonals ------------------------------------------------------------------------

slash = font.glyph("/", 32, rows(10, 51))
diagonal(slash, 11, 50, 22)
slash.put(10, 23, "+######").put(51, 3, "######+")

seven = font.glyph("7", 30, rows(11, 51))
fill(seven, (4, 28), (11, 16))
fill(seven, (4, 9), (17, 18))
diagonal(seven, 17, 50, 21)
seven.put(51, 5, "######+")

# "*": the upright stem of "+" and two arms crossing it at its centre.
star = font.glyph("*", 30, rows(20, 43) + [50])
fill(star, (13, 18), (20, 43))
arm = 6.0
star.draw(inter(union(stroke((15.0 - 12.5, 31.0 - 7.2), (15.0 + 12.5, 31.0 + 7.2), arm),
                      stroke((15.0 + 12.5, 31.0 - 7.2), (15.0 - 12.5, 31.0 + 7.2), arm)),
                rect(3.0, 19.0, 27.0, 43.0)), rows=rows(20, 43))
restrict(star)

# ---- parentheses ----------------------------------------------------------------------

paren = font.glyph("(", 20, rows(10, 51))
paren.draw(polygon([(10.001, 9.0), (15.0, 9.0), (15.0, 15.0), (12.0, 15.0), (9.0, 18.0),
                    (9.0, 42.0), (12.0, 45.0), (15.0, 45.0), (15.0, 51.0), (10.001, 51.0),
                    (3.0, 43.999), (3.0, 16.001)]))
restrict(paren)
close = font.glyph(")", 18, rows(10, 51))
for r in rows(10, 51):
    close.put(r, 4, "".join(reversed(paren.text(r)[3:15])))

# ---- dots, comma and semicolon --------------------------------------------------------

DOT = [(5, "37##73"), (4, "3######3"), (4, "7######7"), (4, "########"), (4, "########"),
       (4, "7######7"), (4, "3######3"), (5, "37##73")]
TAIL = [(4, "7#######"), (4, "3######7"), (5, "37####+"), (7, "+###3"), (6, "+###7"),
        (6, "####3"), (6, "###+"), (6, "##+")]

dot = font.glyph(".", 14, rows(43, 50))
for i, (col, text) in enumerate(DOT):
    dot.put(43 + i, col, text)

comma = font.glyph(",", 14, rows(43, 55))
comma.copy_rows(dot, rows(43, 47))
for i, (col, text) in enumerate(TAIL):
    comma.put(48 + i, col, text)

colon = font.glyph(":", 15, rows(20, 27) + rows(43, 50))
colon.copy_rows(dot, rows(43, 50), row_shift=-23)
colon.copy_rows(dot, rows(43, 50))

semi = font.glyph(";", 15, rows(20, 27) + rows(43, 55))
semi.copy_rows(colon, rows(20, 27))
semi.copy_rows(comma, rows(43, 55))
semi.rows[55] = semi.rows[55][:14]

for g in (plus, minus_sign, star):
    g.set_row(50, " " * 30)

if __name__ == "__main__":
    main(font)

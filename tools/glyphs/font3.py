"""Font 3, Medium: an upright sans serif heavier upright than across.

Stems 6 px, bars 4 px, the crowns of arcs 3 px. The curved digits are straight sides joined
by short arcs and share whole rows with "0"; the diagonals of "4", "7" and "9" move one
column left every two rows, alternating "37####+" and "+####73". Digits stand in rows
11..50 (y 10..50), all 30 px wide but the "1" (24 px).

    python3 tools/glyphs/font3.py [preview.png]
"""

import math

from glyphgen import Font, band, given, inter, keep_cols, main, rect, ring, rows, stroke, union

font = Font(3, "Medium")


# The face keeps to the steps " ", "3", "+", "7", "8" and "#": drawn shapes are brought to
# the nearest of them ("2" drops out, "4" and "5" become "+", "6" becomes "7").
KEEP = {"2": " ", "4": "+", "5": "+", "6": "7"}


def restrict(g):
    return g.remap(KEEP)


def diagonal(g, first, last, start):
    """A diagonal stroke from the row pair (first, first + 1) at column start, one column
    left every two rows: "37####+" over "+####73"."""
    for r in range(first, last + 1):
        col = start - (r - first) // 2
        g.over(r, col, "37####+" if (r - first) % 2 == 0 else "+####73")


# ---- the two digits drawn in full -----------------------------------------------------

zero = given(font.glyph("0", 30, rows(11, 50)), """
11 |   ......3+78####87+3......   |
12 |   ....37############73....   |
13 |   ...+################+...   |
14 |   ..+#####7+3  3+7#####+..   |
15 |   .+#####+        +#####+.   |
16 |   3#####7          7#####3   |
17 |   +#####+          +#####+   |
18 |   7#####3          3#####7   |
19 |   ######            ######   |
20 |   ######            ######   |
21 |   ######            ######   |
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
40 |   ######            ######   |
41 |   ######            ######   |
42 |   ######            ######   |
43 |   7#####3          3#####7   |
44 |   +#####+          +#####+   |
45 |   3#####7          7#####3   |
46 |   .+#####+        +#####+.   |
47 |   ..+#####7+3  3+7#####+..   |
48 |   ...+################+...   |
49 |   ....37############73....   |
50 |   ......3+78####87+3......   |
""")

one = given(font.glyph("1", 24, rows(11, 50)), """
11 |   ...            ...   |
12 |   ..2345678###   ...   |
13 |  5678#########   ...   |
14 |  #############   ...   |
15 |  #############   ...   |
16 |  #############   ...   |
17 |  ##76+43######   ...   |
18 |   ...   ######   ...   |
19 |   ...   ######   ...   |
20 |   ...   ######   ...   |
21 |   ...   ######   ...   |
22 |   ...   ######   ...   |
23 |   ...   ######   ...   |
24 |   ...   ######   ...   |
25 |   ...   ######   ...   |
26 |   ...   ######   ...   |
27 |   ...   ######   ...   |
28 |   ...   ######   ...   |
29 |   ...   ######   ...   |
30 |   ...   ######   ...   |
31 |   ...   ######   ...   |
32 |   ...   ######   ...   |
33 |   ...   ######   ...   |
34 |   ...   ######   ...   |
35 |   ...   ######   ...   |
36 |   ...   ######   ...   |
37 |   ...   ######   ...   |
38 |   ...   ######   ...   |
39 |   ...   ######   ...   |
40 |   ...   ######   ...   |
41 |   ...   ######   ...   |
42 |   ...   ######   ...   |
43 |   ...   ######   ...   |
44 |   ...   ######   ...   |
45 |   ...   ######   ...   |
46 |   ...   ######   ...   |
47 |   ##################   |
48 |   ##################   |
49 |   ##################   |
50 |   ##################   |
""")


def zero_row(r, cols=None):
    """Row r of "0" (only the columns in cols, the others blank)."""
    return zero.text(r) if cols is None else keep_cols(zero.text(r), cols)


LEFT = set(range(1, 16))
RIGHT = set(range(16, 31))

# ---- digits that share rows with "0" ---------------------------------------------------

# "2": the top of "0", the right side straight to row 22, the neck sweeping down to the left
# side (rows 36..46) and the base bar, which rises at its right end in row 46.
two = font.glyph("2", 30, rows(11, 50))
two.copy_rows(zero, rows(11, 19))
for r in rows(20, 22):
    two.put(r, 22, "######")


def neck_centre(y):
    t = min(1.0, max(0.0, (y - 21.0) / 15.0))
    return 6.0 + 18.0 * (1.0 + math.cos(math.pi * t)) / 2.0


def neck_half(y):
    t = min(1.0, max(0.0, (y - 21.0) / 15.0))
    return 3.0 + 1.6 * math.sin(math.pi * t)


two.draw(band(lambda y: neck_centre(y) - neck_half(y), lambda y: neck_centre(y) + neck_half(y),
              21.0, 37.0), rows=rows(23, 37))
for r in rows(36, 46):
    two.over(r, 4, "######")
for r in rows(47, 50):
    two.put(r, 4, "#" * 23)
two.put(46, 21, "3+7###")
restrict(two)

# "3": the top and bottom rows of "0"; the right side runs through, the middle arm (rows
# 28..31) begins flat at column 14 and meets it with small steps.
three = font.glyph("3", 30, rows(11, 50))
three.copy_rows(zero, rows(11, 19))
three.copy_rows(zero, rows(42, 50))
for r in rows(20, 41):
    three.put(r, 22, "######")
for r in rows(28, 31):
    three.put(r, 14, "#" * 14)
three.put(27, 19, "3+7").put(32, 19, "3+7").put(26, 21, "3").put(33, 21, "3")

# "5": a 4 px top bar, the left stem down to row 34; the bowl, from row 26, is the top of
# "0" grown out of the stem, its right side straight in rows 35..41 over the bottom of "0".
five = font.glyph("5", 30, rows(11, 50))
for r in rows(11, 14):
    five.put(r, 4, "#" * 22)
for r in rows(15, 25):
    five.put(r, 4, "######")
for r in rows(26, 33):
    five.set_row(r, zero.text(r - 15))
    five.over(r, 4, "######")
five.over(26, 4, "#" * 10)
five.copy_rows(zero, [19], row_shift=15)
for r in rows(35, 41):
    five.put(r, 22, "######")
five.copy_rows(zero, rows(42, 50))

# "6": the top of "0" with the right side ending at row 19, the left stem, and the bowl of
# "5" one row lower, over rows 36..50 of "0".
six = font.glyph("6", 30, rows(11, 50))
six.copy_rows(zero, rows(11, 19))
for r in rows(20, 26):
    six.put(r, 4, "######")
six.copy_rows(five, rows(26, 34), row_shift=1)
six.copy_rows(zero, rows(36, 50))

# "8": the top and bottom of "0"; the upper bowl closes like the bottom of "0", the lower one
# opens like its top, and the waist between them is narrowest in row 29.
eight = font.glyph("8", 30, rows(11, 50))
eight.copy_rows(zero, rows(11, 21))
eight.copy_rows(zero, rows(43, 47), row_shift=-21)
eight.set_row(27, zero.text(49))
eight.put(28, 10, "+##########+")
eight.put(29, 11, "##########")
eight.put(30, 10, "+##########+")
eight.set_row(31, zero.text(12))
eight.copy_rows(zero, rows(14, 18), row_shift=18)
eight.copy_rows(zero, rows(37, 50))

# "9": the top of "0" down to row 23; the bowl closes in rows 28..32 against the straight
# right side, and a straight tail runs from row 33 down to the baseline.
nine = font.glyph("9", 30, rows(11, 50))
nine.copy_rows(zero, rows(11, 23))
for r in rows(24, 32):
    nine.set_row(r, zero_row(r + 18, LEFT) if r >= 25 else zero.text(19))
    nine.over(r, 16, zero.text(r + 18)[15:])
    nine.put(r, 22, "######")
nine.put(32, 27, " ").put(31, 27, "7").put(32, 26, "+")
diagonal(nine, 33, 50, 17)

# ---- digits by rule -------------------------------------------------------------------

# "4": open at the top: a diagonal from row 11 to row 36, cut flat in row 11; a stem with a
# pointed top in row 29; a 4 px cross bar.
four = font.glyph("4", 30, rows(11, 50))
diagonal(four, 11, 36, 15)
four.put(11, 21, " ")
four.put(29, 20, "++").put(30, 19, "3##3").put(31, 18, "+####+")
for r in rows(32, 50):
    four.put(r, 18, "######")
for r in rows(37, 40):
    four.put(r, 3, "#" * 25)

# "7": a 4 px top bar, the diagonal from row 15 to a foot cut flat at column 5.
seven = font.glyph("7", 30, rows(11, 50))
for r in rows(11, 14):
    seven.put(r, 6, "#" * 22)
diagonal(seven, 15, 48, 21)
seven.put(49, 5, "6####+").put(50, 5, "####64")

# ---- signs ----------------------------------------------------------------------------

# "/": "+#####+" and "37####73" a column further left, one column left every two rows.
slash = font.glyph("/", 30, rows(11, 50))
for r in rows(11, 49):
    if r % 2:
        slash.put(r, 22 - (r - 11) // 2, "+#####+")
    else:
        slash.put(r, 22 - (r - 11) // 2 - 1, "37####73")
slash.put(50, 3, "#####73")

# "+": bars 4 rows by 20 columns across, 6 columns by 20 rows upright; "-" is its bar.
plus = font.glyph("+", 30, rows(21, 40) + [50])
for r in rows(21, 40):
    plus.put(r, 13, "######")
for r in rows(29, 32):
    plus.put(r, 6, "#" * 20)
minus_sign = font.glyph("-", 30, rows(29, 32) + [50])
minus_sign.copy_rows(plus, rows(29, 32))

# "*": the bar of "+", its upright stem down to row 39 and two diagonal arms.
star = font.glyph("*", 30, rows(21, 39) + [50])
star.copy_rows(plus, rows(21, 39))
arm_x, arm_y = 8.51, 7.51
star.draw(union(stroke((15.0 - arm_x, 30.0 - arm_y), (15.0 + arm_x, 30.0 + arm_y), 3.6),
                stroke((15.0 + arm_x, 30.0 - arm_y), (15.0 - arm_x, 30.0 + arm_y), 3.6)),
          rows=rows(22, 38))
restrict(star)
star.copy_rows(plus, [21, 29, 30, 31, 32, 39])

# ---- parentheses ----------------------------------------------------------------------

paren = font.glyph("(", 30, rows(11, 50))
paren.draw(inter(ring(25.0, 30.0, 14.0, 20.0, 8.0, 16.0, n=3.0), rect(0, 10, 25, 50)))
restrict(paren)
close = font.glyph(")", 30, rows(11, 50)).mirror_of(paren)

# ---- dots, comma and semicolon --------------------------------------------------------

DOT = [" 37##73 ", "3######3", "########", "########", "########", "########", "3######3",
       " 37##73 "]
TAIL = ["########", "7######3", "   +####", "   7###+", "  +###7 ", "  ###+  ", " +##7   ",
        " ##+    "]

dot = font.glyph(".", 15, rows(46, 53))
for i, text in enumerate(DOT):
    dot.put(46 + i, 4, text)

colon = font.glyph(":", 15, rows(23, 30) + rows(45, 52))
colon.copy_rows(dot, rows(46, 53), row_shift=-23)
colon.copy_rows(dot, rows(46, 53), row_shift=-1)

semi = font.glyph(";", 15, rows(23, 30) + rows(45, 57))
semi.copy_rows(colon, rows(23, 30) + rows(45, 49))
for i, text in enumerate(TAIL):
    semi.put(50 + i, 4, text)

comma = font.glyph(",", 15, rows(46, 58))
comma.copy_rows(semi, rows(45, 57), row_shift=1)

for g in (plus, minus_sign, star):
    g.set_row(50, " " * 30)

if __name__ == "__main__":
    main(font)

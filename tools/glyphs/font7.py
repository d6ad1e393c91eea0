"""Font 7, Litho: Antiqua (font 6) with straight bars in "2", "5" and "7".

The sheet is made from font 6's definitions with the 28 rows of the straight bars laid
over them (the foot of "2", rows 40..50; the top of "5", rows 10..18; the top of "7", rows
10..13 and 16..19), so that a change of font 6 carries over.

    python3 tools/glyphs/font7.py [preview.png]
"""

import copy

import font6
from glyphgen import Font, given, main

font = Font(7, "Litho")
font.glyphs = copy.deepcopy(font6.font.glyphs)

given(font.glyphs[ord("2")], """
40 |    6####7           ......   |
41 |   3#####5           ......   |
42 |   +#####3                    |
43 |   7#####2                    |
44 |   8#####                     |
45 |   ######            3+7###   |
46 |   ########################   |
47 |   ########################   |
48 |   ########################   |
49 |   ########################   |
50 |   ########################   |
""")

given(font.glyphs[ord("5")], """
10 |                     3+5###   |
11 |    2######################   |
12 |    3######################   |
13 |    4######################   |
14 |    5######################   |
15 |    6######################   |
16 |    7#####                    |
17 |    8#####                .   |
18 |    ######                .   |
""")

given(font.glyphs[ord("7")], """
10 |                              |
11 |   ########################   |
12 |   ########################   |
13 |   ########################   |
16 |   ###7+3             #####   |
17 |                      #####   |
18 |                      ####8   |
19 |                     3####7   |
""")

if __name__ == "__main__":
    main(font)

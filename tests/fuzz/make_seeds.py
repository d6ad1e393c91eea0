#!/usr/bin/python3
"""Writes the seeds of the fuzz corpus (tests/fuzz/corpus/<entry>/seed-*): small files of
every kind, written with GDAL (gdal_translate) where it writes the format and by hand where
it does not. Run from anywhere; files of the same name are replaced, other files (the inputs
that once failed) stay."""

import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
TMP = tempfile.mkdtemp(prefix="quelba_seeds_")


def put(entry, name, data):
    folder = os.path.join(CORPUS, entry)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def gdal(args, out):
    subprocess.run(["gdal_translate", "-q"] + args + [out], check=True, cwd=TMP)
    with open(os.path.join(TMP, out), "rb") as f:
        return f.read()


def asc(name, cols, rows, value, extra=""):
    text = "ncols %d\nnrows %d\nxllcorner 7\nyllcorner 46\ncellsize 0.01\n%s" % (cols, rows, extra)
    for r in range(rows):
        text += " ".join(str(value(c, r)) for c in range(cols)) + "\n"
    with open(os.path.join(TMP, name), "w") as f:
        f.write(text)
    return name


# ---- Fix images ----------------------------------------------------------------------------
def fix(x, y, bands, dtype, bits, values, bands_field=None):
    h = bytearray(512)

    def text(off, s, n=8):
        h[off:off + n] = s.ljust(n).encode("cp1252")

    text(0, "FIXIMAGE")
    text(8, "03.01.05")
    struct.pack_into("<i", h, 16, x)
    struct.pack_into("<i", h, 24, y)
    struct.pack_into("<i", h, 32, bands if bands_field is None else bands_field)
    struct.pack_into("<i", h, 40, 1)
    text(48, dtype)
    struct.pack_into("<q", h, 56, 10000)
    text(64, "NONE")
    text(80, "E")
    text(88, "MM")
    struct.pack_into("<qqqq", h, 96, 10000, 10000, x * 10000, y * 10000)
    text(128, {1: "MONO", 3: "RGB"}.get(bands, "UNKNOWN"))
    text(136, "M")
    struct.pack_into("<qq", h, 160, 255 * 10000, 0)
    struct.pack_into("<qq", h, 176, 10000, 10000)
    struct.pack_into("<ii", h, 240, 2, 0)
    struct.pack_into("<ii", h, 248, 512, 0)
    slot = (x * bits // 8 + 31) // 32 * 32
    data = bytearray()
    for b in range(bands):
        for r in range(y):
            row = values(b, r)
            data += row + bytes(slot - len(row))
    return bytes(h) + bytes(data)


put("fix", "byte-3x2", fix(3, 2, 1, "BYTE", 8, lambda b, r: bytes([10 * r + c for c in range(3)])))
put("fix", "single-2x2x3", fix(2, 2, 3, "SINGLE", 32,
                               lambda b, r: struct.pack("<2f", b + 0.5, -r - 9999.0)))
put("fix", "short-4x1", fix(4, 1, 1, "SHORT", 16, lambda b, r: struct.pack("<4h", -32768, -1, 0, 32767)))
put("fix", "bands-minus-1", fix(3, 2, 1, "BYTE", 8, lambda b, r: bytes(3), bands_field=-1))
put("fix", "bands-33", fix(1, 1, 33, "BYTE", 8, lambda b, r: bytes([b])))

# ---- BMP, TIFF (GDAL) --------------------------------------------------------------------------
grey = asc("grey.asc", 5, 3, lambda c, r: 40 * c + r)
put("bmp", "grey-gdal", gdal(["-of", "BMP", "-ot", "Byte", grey], "grey.bmp"))
put("bmp", "rgb-gdal", gdal(["-of", "BMP", "-ot", "Byte", "-b", "1", "-b", "1", "-b", "1", grey], "rgb.bmp"))


def bmp(bits, width, height, table, rows, offset=None, compression=0):
    stride = (width * bits + 31) // 32 * 4
    off = 54 + 4 * len(table) if offset is None else offset
    body = b"".join(r.ljust(stride, b"\0") for r in rows)
    head = struct.pack("<2sIHHI", b"BM", 0, 0, 0, off) + struct.pack(
        "<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(body), 2835, 2835, len(table), 0)
    data = head + b"".join(bytes(e) for e in table)
    data = data.ljust(off, b"\0") + body
    return data[:2] + struct.pack("<I", len(data)) + data[6:]


put("bmp", "1bit-hand", bmp(1, 9, 2, [(0, 0, 0, 0), (255, 255, 255, 0)], [b"\xa5\x80", b"\x5a\x00"]))
put("bmp", "4bit-hand", bmp(4, 3, 2, [(i * 17, i * 17, i * 17, 0) for i in range(16)], [b"\x12\x30", b"\xfe\xd0"]))
put("bmp", "24bit-topdown-hand", bmp(24, 2, -2, [], [b"\x01\x02\x03\x04\x05\x06", b"\x07\x08\x09\x0a\x0b\x0c"]))

put("tiff", "grey-gdal", gdal(["-of", "GTiff", "-ot", "Byte", grey], "grey.tif"))
put("tiff", "rgb-gdal", gdal(["-of", "GTiff", "-ot", "Byte", "-b", "1", "-b", "1", "-b", "1", grey], "rgb.tif"))
put("tiff", "planar-gdal", gdal(["-of", "GTiff", "-ot", "Byte", "-co", "INTERLEAVE=BAND", "-b", "1", "-b", "1",
                                 "-b", "1", grey], "planar.tif"))
put("tiff", "uint16-gdal", gdal(["-of", "GTiff", "-ot", "UInt16", grey], "u16.tif"))
put("tiff", "1bit-gdal", gdal(["-of", "GTiff", "-ot", "Byte", "-co", "NBITS=1", "-scale", "0", "200", "0", "1",
                               grey], "bit.tif"))
put("tiff", "4bit-gdal", gdal(["-of", "GTiff", "-ot", "Byte", "-co", "NBITS=4", "-scale", "0", "200", "0", "15",
                               grey], "nib.tif"))


def palette_tiff():
    from osgeo import gdal as g
    path = os.path.join(TMP, "pal.tif")
    ds = g.GetDriverByName("GTiff").Create(path, 4, 2, 1, g.GDT_Byte)
    table = g.ColorTable()
    for i in range(4):
        table.SetColorEntry(i, (60 * i, 255 - 60 * i, 7 * i, 255))
    ds.GetRasterBand(1).SetRasterColorTable(table)
    ds.GetRasterBand(1).WriteRaster(0, 0, 4, 2, bytes([0, 1, 2, 3, 3, 2, 1, 0]))
    ds = None
    with open(path, "rb") as f:
        return f.read()


put("tiff", "palette-gdal", palette_tiff())


def tiff_header(width, length, data_len=0):
    """An uncompressed 8-bit grey TIFF whose size fields are given; data_len bytes of data."""
    entries = [(256, 4, 1, width), (257, 4, 1, length), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, 8 + 2 + 12 * 9 + 4), (277, 3, 1, 1), (278, 4, 1, length), (279, 4, 1, data_len)]
    ifd = struct.pack("<H", len(entries))
    for tag, typ, count, value in entries:
        ifd += struct.pack("<HHII", tag, typ, count, value)
    return b"II*\0" + struct.pack("<I", 8) + ifd + struct.pack("<I", 0) + bytes(data_len)


put("tiff", "width-262144", tiff_header(262144, 1, 16))
put("tiff", "width-262145", tiff_header(262145, 1, 16))
put("tiff", "length-262145", tiff_header(1, 262145, 16))
put("tiff", "width-0", tiff_header(0, 1, 16))
put("tiff", "width-2147483648", tiff_header(2147483648, 1, 16))
put("tiff", "length-4294967295", tiff_header(1, 4294967295, 16))

# ---- elevation tiles ---------------------------------------------------------------------------
put("hgt", "3x3-hand", struct.pack(">9h", 100, 200, 300, -32768, 0, 1, 8848, -400, 5))
put("hgt", "5x5-hand", struct.pack(">25h", *range(-12, 13)))
put("hgt", "odd-size", b"\x01\x02\x03")
put("bil", "3x3-hand", struct.pack("<9h", 100, 200, 300, -32768, 0, 1, 8848, -400, 5))
put("bil", "4x4-hand", struct.pack("<16h", *range(16)))

flt_asc = asc("flt.asc", 4, 3, lambda c, r: c * 1.25 - r * 100.5, "NODATA_value -9999\n")
flt = gdal(["-of", "EHdr", "-ot", "Float32", flt_asc], "grid.flt")
with open(os.path.join(TMP, "grid.hdr"), "rb") as f:
    hdr = f.read()
put("gridfloat", "gdal", struct.pack("<H", len(hdr)) + hdr + flt)
hand_hdr = b"NCOLS\t2\r\nnrows 2\r\nxllcorner 10\r\nyllcorner 45\r\ncellsize 0.25\r\nbyteorder MSBFIRST\r\n"
put("gridfloat", "msb-hand", struct.pack("<H", len(hand_hdr)) + hand_hdr + struct.pack(">4f", 1, -9999, 2.5, 3))
put("gridfloat", "no-header", struct.pack("<H", 0) + struct.pack("<4f", 1, 2, 3, 4))

# A DTED tile holds 1.4 to 2.9 MB. The entry's first byte chooses the tile (0: 1201 profiles,
# 1 and 2: 601 profiles north and south) and the rest, repeated, fills its profiles; 3 keeps
# the rest as the file, for the refused shapes (header, truncation).
DTED_RECORD = (1201 + 6) * 2
dted_asc = asc("dted.asc", 11, 11, lambda c, r: c + 10 * r)
try:
    full = gdal(["-of", "DTED", "-a_srs", "EPSG:4326", "-a_ullr", "7", "47", "8", "46", "-outsize", "1201",
                 "1201", dted_asc], "tile.dt1")
    put("dted", "header-gdal", b"\x03" + full[:3428])
    put("dted", "truncated-gdal", b"\x03" + full[:3428 + 3 * DTED_RECORD + 100])
    # Two whole profiles of GDAL's tile, which then take turns across the tile.
    put("dted", "profiles-gdal", b"\x00" + full[3428 + 600 * DTED_RECORD:3428 + 602 * DTED_RECORD])
except subprocess.CalledProcessError:
    pass
put("dted", "empty", b"")


def dted_words(values):
    """Sign-magnitude big-endian samples, as DTED stores them (0xFFFF: the void)."""
    out = b""
    for v in values:
        out += b"\xff\xff" if v is None else struct.pack(">H", (0x8000 | -v) if v < 0 else v)
    return out


# Seven samples repeated with a period that is no divisor of a record: each profile starts
# three samples further on, so an interpolated profile meets voids on one side, both or none.
put("dted", "voids-north", b"\x01" + dted_words([None, -9999, -1, 0, 32767, 8848, -32766]))
put("dted", "steps-south", b"\x02" + dted_words([-400, 0, None, 120, 121]))
put("dted", "ramp", b"\x00" + dted_words(range(-3, 700, 7)))

dem_asc = asc("dem.asc", 6, 5, lambda c, r: 500 + 7 * c - 3 * r, "NODATA_value -32767\n")
put("usgsdem", "gdal", gdal(["-of", "USGSDEM", "-co", "PRODUCT=DEFAULT", "-co", "ZRESOLUTION=1", "-a_srs",
                             "EPSG:4326", dem_asc], "model.dem"))

with open(os.path.join(TMP, asc("grid.asc", 4, 3, lambda c, r: c - r, "NODATA_value -9999\n"))) as f:
    put("asciigrid", "hand", f.read())
put("asciigrid", "gdal", gdal(["-of", "AAIGrid", flt_asc], "g.asc"))
put("asciigrid", "crlf-upper", "NCOLS 2\r\nNROWS 2\r\nXLLCENTER 0\r\nYLLCENTER 0\r\nCELLSIZE 1\r\n1 2\r\n3 4\r\n")

put("xyz", "hand", "600000 200000 400.5\r\n600025 200000 401\r\n600000 200025 399\r\n600025 200025 -9999\r\n")
put("xyz", "gdal", gdal(["-of", "XYZ", flt_asc], "grid.xyz"))
put("xyz", "tabs-commas", "1,5\t2,5\t3\n4;5;6\n")

put("raw", "bytes", bytes([4, 0, 3, 0, 0, 0, 1, 0]) + bytes(range(12)))
put("raw", "floats", bytes([2, 0, 2, 0, 8, 0, 11, 0]) + struct.pack("<4f", 1.5, -9999, 0, 3e38))

put("tetra", "32x32", b"".join(struct.pack("<i", (i - 512) * 65536) for i in range(1024)))
put("tetra", "short", struct.pack("<3i", 65536, -65536, 2147483647))

put("matrix", "3x3", "Quelba Matrix file\r\n3 3 1 1\r\n2 0 1\r\n0 1 0\r\n1 0 2\r\n")
put("matrix", "1x1", "c\r\n1 1 0 0\r\n5\r\n")
put("matrix", "bad-count", "c\r\n2 2 0 0\r\n1 2 3\r\n")
put("colourscale", "rgb", "RGB tints\r\n3 4 0 0\r\n0 10 20 30\r\n100 40 50 60\r\n1E+30 70 80 90\r\n")
put("colourscale", "cmyk-short", "CMYK\r\n2 3 0 0\r\n5 1 2\r\n9 3 4\r\n")
put("colourscale", "mono-long", "Mono\r\n60 2 0 0\r\n" + "".join("%d %d\r\n" % (i * 7 % 50, i) for i in range(60)))
put("passpoints", "pas", "Pass point File\r\n3 5 1 1\r\n1 10 20 110 220\r\n1 30 40 130 240\r\n"
    "1 50 5 150 205\r\n")
put("passpoints", "paz", "Zeropoint File\r\n2 5 1 1\r\n1 7 8 7 8\r\n1 9 10 9 10\r\n")

with open(os.path.join(HERE, "..", "data", "help", "fixture.htx"), "rb") as f:
    put("help", "fixture", f.read())

put("svg", "shapes", '<svg width="40" height="40" id="sq">\r\n'
    '<rect x="2" y="2" width="30" height="20" fill="#ff0000" stroke="black"/>\r\n'
    '<circle cx="20" cy="20" r="8" fill="none" stroke="#00ff00"/>\r\n'
    '<ellipse cx="10" cy="30" rx="6" ry="3"/>\r\n'
    '<line x1="0" y1="0" x2="39" y2="39" stroke="blue"/>\r\n'
    '<polyline points="1,1 5,9 9,1" stroke="black" fill="none"/>\r\n'
    '<polygon points="20,1 30,10 20,19"/>\r\n'
    '<path d="M 5 5 L 35 5 Q 35 35 5 35 C 0 20 10 10 5 5 Z"/>\r\n'
    '<g><text x="3" y="38">A1</text></g>\r\n</svg>\r\n')
put("svg", "groups", '<svg width="20" height="20">' + "<g>" * 20 + '<rect x="1" y="1" width="5" height="5"/>' +
    "</g>" * 20 + "</svg>")

put("vpa", "shapes", "LINE 10,10 150,120 255\r\nPIXEL 1,2 10,20,30\r\nFATPIXEL 1.5,2 5\r\n"
    "CIRCLE 100,100 30 255 7\r\nELLIPSE 50,50 30 20 1\r\nRECT 1,1 90,90 1 2\r\n"
    "BEZIER 0,0 10,100 100,10 150,150 9\r\nQBEZIER 0,0 50,100 100,0 9\r\n"
    "ARC 20,20 10 5 30 1 0 40,20 9\r\nPOLYLINE 1,2,30,40,50,60 7\r\nPOLYGON 10,10,50,10,30,50 7\r\n"
    "FILL 30,20 255 7\r\nPATH \"M 10 10 L 20 20 Q 30 40 50 50\" 255\r\nPIXELTEXT 10,10 Hello\r\n"
    "PIXELSIGN 5,5 64\r\n")

put("settings", "defaults", "[Options]\nOptRelLigExp=28\nOptGeoIntMod=3\n[HConf]\nMaxAngle=15\n"
    "MaxNumbCounter=100\n[HFont]\nFontName=H70-Grotesk\nFontSize=20\nFontSpacing=105\n"
    "FontValue=<empty>\n[HgtBilSize]\nImageDegreeX=1\nImageDegreeY=1\nPixelArcsecX=3\nPixelArcsecY=3\n"
    "[PiF]\nFileKeyName=D$<>#[-].HGT\nLatSign=2\nLatStart=3\nLatEnd=4\nLatLen=2\nLatReplaceStr=<>\n"
    "LonSign=5\nLonStart=6\nLonEnd=8\nLonLen=3\nLonReplaceStr=[-]\n[Files]\nFile1=/data/a.fix\n")
put("settings", "tiny-spacing", "[HgtBilSize]\nImageDegreeX=1\nPixelArcsecX=1e-300\n")
put("settings", "huge-degrees", "[HgtBilSize]\nImageDegreeX=1e300\nPixelArcsecY=0\n")
put("settings", "far-positions", "[PIF]\nFileKeyName=<>[]\nLatStart=1\nLatEnd=2\nLatLen=2000000000\n"
    "LonStart=-5\nLonEnd=4\nLonLen=2\nLatReplaceStr=<>\nLonReplaceStr=[]\n")
put("settings", "german-numbers", "[hconf]\nmaxangle=22,5\n[options]\noptharggfac=\"7\"\n")

put("rta", "example", "_var a\r\nm:\r\nadd a 1.5\r\ncmplt a 10 m\r\nexit\r\n_end\r\n")
put("rta", "array", "_name Demo~run\\v2\r\n_dim V 2.5\r\nstart: ; label\r\nput 1.5 V i\r\n"
    "get r0 V i\r\nerrjump start\r\nmov a \xb6\r\n\r\nb\r\nEND\r\nexit\r\n")
put("rta", "cp1252", b"_name L\xe4nge\r\nmul x' \xae \xb6\r\n\xb0(\r\nadd y' \xaef Cy'\r\n"
    b"mov z' \xa0\xa0\r\n")
put("rta", "errors", "; errors\n\nfoo x\nmov a b c d\n_dim a 4\n_dim b 1e6\n_dim c -2\n"
    "add a " + "L" * 1030 + " c\n_dim X 999999\n_var " + "n" * 1030 + "\nmov a b\n")
put("rtadata", "numbers", " 1.5\r\n-2.5E-07\r\n 1E20\r\n3,25\r\n4D2\r\n")
put("rtadata", "mixed-ends", "1\n2\r3\r\n\r\nabc\n1e400\n-1e400\n&H1F\n" + "9" * 300 + "\n")
put("rta", "big-array", "_dim big 99999\r\nmov big(99999) 1e308\r\nmov -1e400 .5e-320\r\n")

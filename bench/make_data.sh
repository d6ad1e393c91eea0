#!/bin/sh
# Writes the images of the comparisons in bench/README.md into the work folder (about 8 GB);
# a file that is there already is kept.
# Usage: bench/make_data.sh RUNNER WORK
set -e
# No .aux.xml statistics files beside the data.
export GDAL_PAM_ENABLED=NO
RUN=$1
W=$2
if [ ! -x "$RUN" ] || [ -z "$W" ]; then
  echo "usage: $0 RUNNER WORK (RUNNER: quelba_run of a build with -DQUELBA_BENCH=ON)" >&2
  exit 2
fi
mkdir -p "$W"
image() {  # PATTERN X Y BANDS TYPE NAME
  [ -s "$W/$6" ] || "$RUN" --make "$1" "$2" "$3" "$4" "$5" "$W/$6"
}
image ramp 6000 6000 3 SINGLE add-a.fix
image ramp2 6000 6000 3 SINGLE add-b.fix
image ramp 8000 8000 3 SINGLE grey.fix
image holes 8000 8000 1 SINGLE holes.fix
image surface 8000 8000 1 SINGLE dem.fix
# The operand of "Mul" in geo coordinates: 7000 x 7000 x 3 with another pixel size and extent
# (south-west pixel at 300.3, 200.7, pixel 1.1) over grey.fix's grid (1 .. 8000, pixel 1).
[ -s "$W/geo-b.fix" ] || "$RUN" --make ramp2 7000 7000 3 SINGLE "$W/geo-b.fix" 300.3 200.7 1.1
image surface 4000 4000 1 SINGLE small.fix
image surface 2000 2000 1 SINGLE part.fix
image ramp 8000 8000 1 SINGLE ramp.fix
# The DEM as the Float32 GeoTIFF that gdaldem reads in the slope and exposition rows.
[ -s "$W/dem.tif" ] || gdal_translate -q -of GTiff -ot Float32 "$W/dem.vrt" "$W/dem.tif"
# The DEM as an ESRI GridFloat file (raw Float32, northern row first, with its header).
if [ ! -s "$W/dem.flt" ]; then
  gdal_translate -q -of ENVI "$W/dem.vrt" "$W/dem.flt"
  printf 'ncols 8000\nnrows 8000\nxllcorner 10\nyllcorner 45\ncellsize 0.001\nbyteorder LSBFIRST\n' >"$W/dem.hdr"
fi
# The rotation by 30 degrees about the centre as three control points of the DEM (image
# (i, j), whose geo position is (i, j), is GDAL's pixel i - 0.5, line 8000 - j + 0.5) and the
# target grid the command detects (-999 .. 9000 in 10000 pixels both ways), as gdalwarp's
# -te and -ts.
if [ ! -s "$W/rotate-grid.txt" ]; then
  python3 - "$W" <<'PY'
import math, subprocess, sys
w, n, a = sys.argv[1], 8000, math.radians(30)
c = (1 + n) / 2
def turned(x, y):
    return (c + (x - c) * math.cos(a) + (y - c) * math.sin(a), c - (x - c) * math.sin(a) + (y - c) * math.cos(a))
cmd = ["gdal_translate", "-q", "-of", "VRT"]
for i, j in ((1, 1), (n, 1), (1, n)):
    gx, gy = turned(i, j)
    cmd += ["-gcp", repr(i - 0.5), repr(n - j + 0.5), repr(gx), repr(gy)]
subprocess.run(cmd + [w + "/dem.vrt", w + "/rotate-gcp.vrt"], check=True)
open(w + "/rotate-grid.txt", "w").write("-te -999.5 -999.5 9000.5 9000.5 -ts 10000 10000\n")
PY
fi
# The DEM as the XYZ list our exporter writes (about 2 GB).
[ -s "$W/dem.lst" ] || "$RUN" --load "0=$W/dem.fix" --command Listen-Export --kind RON --answer "$W/dem.lst"
# The DEM as an ASCII grid with two decimals.
[ -s "$W/dem.asc" ] || gdal_translate -q -of AAIGrid -co DECIMAL_PRECISION=2 "$W/dem.vrt" "$W/dem.asc"
# An elevation tile of 1 degree at 0.45 arc seconds (8001 x 8001 big-endian 16-bit heights),
# the same bytes as a .bil with its EHdr header for GDAL, the tile as our import makes it
# (hgt.fix) and as GDAL's Float32 copy (hgt.envi), the sources of the export rows.
if [ ! -s "$W/N46E007.hgt" ]; then
  python3 - "$W/N46E007.hgt" <<'PY'
import array, sys
n = 8001
with open(sys.argv[1], "wb") as f:
    for r in range(n):
        row = array.array("h", ((c * 7 + r * 3) % 4000 for c in range(n)))
        if sys.byteorder == "little":
            row.byteswap()
        f.write(row.tobytes())
PY
fi
[ -s "$W/N46E007.bil" ] || cp "$W/N46E007.hgt" "$W/N46E007.bil"
printf 'BYTEORDER M\nLAYOUT BIL\nNROWS 8001\nNCOLS 8001\nNBANDS 1\nNBITS 16\nPIXELTYPE SIGNEDINT\nULXMAP 7\nULYMAP 47\nXDIM 0.000125\nYDIM 0.000125\n' >"$W/N46E007.hdr"
[ -s "$W/hgt.envi" ] || gdal_translate -q -of ENVI -ot Float32 "$W/N46E007.bil" "$W/hgt.envi"
[ -s "$W/hgt.fix" ] || "$RUN" --set ImageDegreeX=1 --set ImageDegreeY=1 --set PixelArcsecX=0.45 --set PixelArcsecY=0.45 \
  --command Hgt-Import --kind NEW --answer "$W/N46E007.hgt" --values 7,46 --save "0=$W/hgt.fix"
# The DEM in 4 x 4 tiles, split by our command (tiles/) and by gdal_retile.py (gdal-tiles/,
# listed in gdal-tiles.txt): the sources of the rebuild row.
if [ ! -s "$W/tiles/dem_%d004.fix" ]; then
  mkdir -p "$W/tiles"
  cp "$W/dem.fix" "$W/tiles/dem.fix"
  "$RUN" --command 'Riesenbild kache' --kind NIL --l1 4 --l2 4 --t1 "$W/tiles/dem.fix"
  rm "$W/tiles/dem.fix"
fi
if [ ! -s "$W/gdal-tiles.txt" ]; then
  rm -rf "$W/gdal-tiles"
  mkdir "$W/gdal-tiles"
  gdal_retile.py -q -ps 2000 2000 -of ENVI -targetDir "$W/gdal-tiles" "$W/dem.vrt"
  find "$W/gdal-tiles" -name 'dem_*' ! -name '*.hdr' | sort >"$W/gdal-tiles.txt"
fi
# The foreground copy and broadenings: a background, a drawing of lettering in one to three
# bands and the drawing's ink mask as an 8-bit PGM for ImageMagick.
image background 8000 8000 3 SINGLE background.fix
image drawing 8000 8000 3 SINGLE drawing.fix
if [ ! -s "$W/mask.pgm" ]; then
  gdal_calc.py --quiet --overwrite --format=GTiff --type=Byte -A "$W/drawing.vrt" --A_band=1 -B "$W/drawing.vrt" \
    --B_band=2 -C "$W/drawing.vrt" --C_band=3 --outfile="$W/mask.tif" --calc='255*(maximum(maximum(A,B),C)>0.5)'
  gdal_translate -q -of PNM "$W/mask.tif" "$W/mask.pgm"
  rm "$W/mask.tif"
fi
# A colour scale of 20 steps over the DEM's heights (300 .. 716) for the elevation colours,
# and the same colours at the steps' middles as gdaldem's colour table.
if [ ! -s "$W/tints.csc" ] || [ ! -s "$W/tints.txt" ]; then
  {
    printf 'RGB 20 steps\r\n20 4 0 0\r\n'
    i=1
    while [ $i -le 19 ]; do
      printf '%d %d %d %d\r\n' $((300 + 20 * i)) $((12 * i)) $((255 - 12 * i)) $((100 + 5 * i))
      i=$((i + 1))
    done
    printf '1E+30 240 15 200\r\n'
  } > "$W/tints.csc"
  i=1
  while [ $i -le 20 ]; do
    printf '%d %d %d %d\n' $((290 + 20 * i)) $((12 * i)) $((255 - 12 * i)) $((100 + 5 * i))
    i=$((i + 1))
  done > "$W/tints.txt"
fi
# Norm contours of the DEM every 20 m, rasterised with -9999 between them (the peer reads
# that as its empty value), and the same raster imported as a Fix file.
if [ ! -s "$W/contours20.tif" ]; then
  rm -f "$W"/contours20.shp "$W"/contours20.shx "$W"/contours20.dbf "$W"/contours20.prj
  gdal_contour -q -i 20 -a h "$W/dem.tif" "$W/contours20.shp"
  gdal_rasterize -q -a h -init -9999 -a_nodata -9999 -te 0 0 8000 8000 -ts 8000 8000 -ot Float32 \
    "$W/contours20.shp" "$W/contours20.tif"
fi
# The TIFF import reads whole-number samples only: the Float32 raster comes in as GridFloat.
if [ ! -s "$W/contours20.fix" ]; then
  gdal_translate -q -of ENVI "$W/contours20.tif" "$W/contours20.flt"
  printf 'ncols 8000\nnrows 8000\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\nbyteorder LSBFIRST\n' >"$W/contours20.hdr"
  "$RUN" --command Flt-Import --kind NEW --answer "$W/contours20.flt" --save "0=$W/contours20.fix"
fi
# The cubic coefficient table, generated once as a user does before the first cubic run.
[ -s "$W/QCTab100.fix" ] || "$RUN" --cct "$W/QCTab100.fix"
# The relief without its pixel ripple, whose contour lines carry numbers, and the contour
# numbers the search finds on it at equidistance 100 (default configuration) as a position file, and the same characters as ImageMagick's drawing primitives for the
# peer of the typesetting: each centred on its place (ImageMagick's rows from the top) and
# turned by its rotation.
image smooth 8000 8000 1 SINGLE smooth.fix
[ -s "$W/numbers.pos" ] || "$RUN" --load "0=$W/smooth.fix" --command HLZ-Positionieren --kind NIL --d1 100 \
  --save-pos "$W/numbers.pos"
if [ ! -s "$W/numbers.mvg" ]; then
  python3 - "$W" <<'PY'
import sys
w = sys.argv[1]
lines = open(w + "/numbers.pos", encoding="utf-8").read().replace("\r\n", "\n").split("\n")
rows = int(lines[6].split("\t")[1])
out = ["text-anchor middle"]
for line in lines[9:]:
    f = line.split("\t")
    if len(f) < 3:
        continue
    for k, c in enumerate(f[1].replace("~", " ")):
        if c == " ":
            continue
        x, y, rotation = int(f[2 + 4 * k]), int(f[3 + 4 * k]), int(f[4 + 4 * k]) / 100
        out.append("push graphic-context translate %d,%d rotate %g text 0,0 '%s' pop graphic-context"
                   % (x - 1, rows - y, rotation, c))
open(w + "/numbers.mvg", "w").write("\n".join(out) + "\n")
PY
fi
# Four-digit contour numbers for the type setting per character: the smooth relief 1000
# higher, the numbers the search finds on it with the default configuration (100 numbers a
# search) at equidistances 50 and 20, together as one position file of 200 numbers.
image smooth-high 3000 3000 1 SINGLE smooth-high.fix
if [ ! -s "$W/numbers200.pos" ]; then
  for d in 50 20; do
    "$RUN" --load "0=$W/smooth-high.fix" --command HLZ-Positionieren --kind NIL --d1 $d \
      --save-pos "$W/numbers-high$d.pos"
  done
  python3 - "$W" <<'PY'
import sys
w = sys.argv[1]
header, four = None, []
for d in (50, 20):
    lines = open("%s/numbers-high%d.pos" % (w, d), encoding="utf-8", newline="").read().split("\r\n")
    header = header or lines[:9]
    four += [l for l in lines[9:] if l.strip() and len(l.split("\t")[1]) == 4]
if len(four) < 200:
    sys.exit("numbers200.pos: the searches found only %d four-digit numbers" % len(four))
open(w + "/numbers200.pos", "w", encoding="utf-8", newline="").write("\r\n".join(header + four[:200]) + "\r\n")
PY
fi
image rgb 8000 8000 3 BYTE rgb.fix
# The colour image as the files a user imports, written by our own exporters, and as the raw
# bytes from which GDAL exports.
[ -s "$W/rgb.bmp" ] || "$RUN" --load "0=$W/rgb.fix" --command Bitmap-Export --kind RON --answer "$W/rgb.bmp"
[ -s "$W/rgb.tif" ] || "$RUN" --load "0=$W/rgb.fix" --command Tiff-Export --kind RON --answer "$W/rgb.tif"
[ -s "$W/rgb.envi" ] || gdal_translate -q -of ENVI "$W/rgb.bmp" "$W/rgb.envi"
# ImageMagick reads the same images as 8-bit PPM and 16-bit PGM (the surface rounded to whole
# values), with resource limits that let it hold an 8000 x 8000 image in memory: the peer
# rows run convert with MAGICK_CONFIGURE_PATH=$W.
[ -s "$W/rgb.ppm" ] || gdal_translate -q -of PNM "$W/rgb.envi" "$W/rgb.ppm"
[ -s "$W/dem.pgm" ] || gdal_translate -q -of PNM -ot UInt16 "$W/dem.vrt" "$W/dem.pgm"
[ -s "$W/part.pgm" ] || gdal_translate -q -of PNM -ot UInt16 "$W/part.vrt" "$W/part.pgm"
# The graticule every 100 pixels as ImageMagick draws it: each line as long as ours, from one
# spacing before the image to two after it.
[ -s "$W/graticule.mvg" ] || awk 'BEGIN { for (v = 0; v <= 8200; v += 100) {
  printf "line %d,8000 %d,-200\n", v - 1, v - 1; printf "line -1,%d 8199,%d\n", 8000 - v, 8000 - v } }' >"$W/graticule.mvg"
cat >"$W/policy.xml" <<'XML'
<policymap>
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="disk" value="16GiB"/>
  <policy domain="resource" name="area" value="4GP"/>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
</policymap>
XML
# A million geographic points for the RTA program run per point, and for proj.
[ -s "$W/pts.txt" ] || "$RUN" --make-points 1000000 "$W/pts.txt"
cp "$(dirname "$0")/eqc.rta" "$W/eqc.rta"
cp "$(dirname "$0")/merc.rta" "$W/merc.rta"
# The direct projection engines: a geographic grid in degrees (80° W .. 80° E, 80° S .. 80° N,
# 0.02°, grey values 0 .. 255), a Mercator frame in metres over it, the forward program, the
# direct generator file of the two, and the longitude and latitude of every frame pixel (the
# generator image the differentiator reads), both made by the large-image direct generator.
[ -s "$W/deg.fix" ] || "$RUN" --make ramp 8000 8000 1 SINGLE "$W/deg.fix" -79.99 -79.99 0.02 DEG
[ -s "$W/merc-frame.fix" ] || "$RUN" --make ramp 8000 8000 1 BYTE "$W/merc-frame.fix" -15600000 -15600000 3900 m
cp "$(dirname "$0")/merc-forward.rta" "$W/merc-forward.rta"
cp "$(dirname "$0")/merc-lonlat.rta" "$W/merc-lonlat.rta"
cp "$(dirname "$0")/jacobi.py" "$W/jacobi.py" && chmod +x "$W/jacobi.py"
[ -s "$W/gen-merc.fix" ] || "$RUN" --command "RTA-DirGenera/Groß" --kind NIL --t1 "$W/merc-forward.rta" \
  --t2 "$W/deg.fix" --par-t1 "$W/merc-frame.fix" --par-t2 "$W/gen-merc.fix"
[ -s "$W/gen-lonlat.fix" ] || "$RUN" --command "RTA-DirGenera/Groß" --kind NIL --t1 "$W/merc-lonlat.rta" \
  --t2 "$W/merc-frame.fix" --par-t1 "$W/deg.fix" --par-t2 "$W/gen-lonlat.fix"
# The same globe as BYTE for the transformator and the radio engine (read by GDAL through
# globe.vrt), the Mercator frame the transformator reads from a file, all inside the globe
# (merc-inner: pixel centres from -7999000 to 7999000 m, pixel 2000 m), and the inverse
# Mercator and the gamma program of the engines' tests.
[ -s "$W/globe.fix" ] || "$RUN" --make ramp 8000 8000 1 BYTE "$W/globe.fix" -79.99 -79.99 0.02 DEG
[ -s "$W/merc-inner.fix" ] || "$RUN" --make ramp 8000 8000 1 BYTE "$W/merc-inner.fix" -7999000 -7999000 2000 m
cp "$(dirname "$0")/../tests/data/projection/mercator_inverse.rta" "$W/merc-inverse.rta"
cp "$(dirname "$0")/../tests/data/projection/gamma.rta" "$W/gamma.rta"
# The generator image of the inverse Mercator over that frame, in a register file (for the
# translator) and as a large-image generator file (for the large-image translator).
[ -s "$W/gen-inv.fix" ] || "$RUN" --set OptGeoTarMod=3 --load 0="$W/globe.fix" --command RTA-Generator --kind UNI \
  --t1 "$W/merc-inverse.rta" --answer "$W/merc-inner.fix" --save 0="$W/gen-inv.fix"
[ -s "$W/gen-inv-large.fix" ] || "$RUN" --command "RTA-Generator/Groß" --kind NIL --t1 "$W/merc-inverse.rta" \
  --t2 "$W/globe.fix" --par-t1 "$W/merc-inner.fix" --par-t2 "$W/gen-inv-large.fix"

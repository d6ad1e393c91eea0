#!/bin/sh
# Writes the images of the comparisons in bench/README.md into the work folder (about 6 GB);
# a file that is there already is kept.
# Usage: bench/make_data.sh RUNNER WORK
set -e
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
image surface 4000 4000 1 SINGLE small.fix
# The DEM as the Float32 GeoTIFF that gdaldem reads in the slope and exposition rows.
[ -s "$W/dem.tif" ] || gdal_translate -q -of GTiff -ot Float32 "$W/dem.vrt" "$W/dem.tif"
image rgb 8000 8000 3 BYTE rgb.fix
# The colour image as the files a user imports, written by our own exporters, and as the raw
# bytes from which GDAL exports.
[ -s "$W/rgb.bmp" ] || "$RUN" --load "0=$W/rgb.fix" --command Bitmap-Export --kind RON --answer "$W/rgb.bmp"
[ -s "$W/rgb.tif" ] || "$RUN" --load "0=$W/rgb.fix" --command Tiff-Export --kind RON --answer "$W/rgb.tif"
[ -s "$W/rgb.envi" ] || gdal_translate -q -of ENVI "$W/rgb.bmp" "$W/rgb.envi"

#!/bin/sh
# Runs the USGS DEM import benchmarks and prints the ratios against gdal_translate.
# Usage: bench/run_usgs_dem.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_usgs_dem_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
for k, v in runs.items(): print("%-20s %10.1f ms" % (k, v))
g, gs = runs["GdalTranslate"], runs["GdalTranslateSync"]
print(f"import (DEM to register) / gdal_translate DEM to GeoTIFF = {runs['Import'] / g:.2f}")
print(f"import into a fresh register / gdal_translate DEM to GeoTIFF = {runs['ImportFresh'] / g:.2f}")
print(f"import and save (flushed) / gdal_translate DEM to GeoTIFF and sync = {runs['ImportAndSave'] / gs:.2f}")
PY

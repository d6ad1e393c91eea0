#!/bin/sh
# Runs the TIFF benchmarks and prints the ratios against gdal_translate.
# Usage: bench/run_tif.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_tif_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
for k, v in runs.items(): print("%-16s %10.1f ms" % (k, v))
gi, gis, ge = runs["GdalImport"], runs["GdalImportSync"], runs["GdalExport"]
print(f"import (TIFF to register) / gdal_translate GTiff to ENVI = {runs['Import'] / gi:.2f}")
print(f"import into a fresh register / gdal_translate GTiff to ENVI = {runs['ImportFresh'] / gi:.2f}")
print(f"blocked import (TIFF to Fix file) / gdal_translate GTiff to ENVI = {runs['BlockedImport'] / gi:.2f}")
print(f"import and save (flushed) / gdal_translate GTiff to ENVI and sync = {runs['ImportAndSave'] / gis:.2f}")
print(f"export (register to TIFF, flushed) / gdal_translate ENVI to GTiff and sync = {runs['Export'] / ge:.2f}")
print(f"blocked export (Fix file to TIFF, flushed) / gdal_translate ENVI to GTiff and sync = {runs['BlockedExport'] / ge:.2f}")
print(f"load and export / gdal_translate ENVI to GTiff and sync = {runs['LoadAndExport'] / ge:.2f}")
PY

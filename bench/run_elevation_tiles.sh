#!/bin/sh
# Runs the Hgt tile benchmarks and prints the ratios against gdal_translate.
# Usage: bench/run_elevation_tiles.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_elevation_tiles_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
for k, v in runs.items(): print("%-12s %10.1f ms" % (k, v))
print(f"import (Hgt to register) / gdal_translate EHdr to ENVI Float32 = {runs['Import'] / runs['GdalImport']:.2f}")
print(f"export (register to Hgt, flushed) / gdal_translate ENVI to EHdr Int16 and sync = {runs['Export'] / runs['GdalExport']:.2f}")
PY

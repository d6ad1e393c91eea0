#!/bin/sh
# Runs the degree-tile mosaic benchmarks and prints the ratios against GDAL.
# Usage: bench/run_degree_tiles.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_degree_tiles_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
for k, v in runs.items(): print("%-14s %10.1f ms" % (k, v))
print(f"mosaic into the accumulator / gdalbuildvrt + gdal_translate to ENVI Float32 (synced) = {runs['Mosaic'] / runs['Gdal']:.2f}")
print(f"mosaic and save as Fix (synced) / gdalbuildvrt + gdal_translate to ENVI Float32 (synced) = {runs['MosaicAndSave'] / runs['Gdal']:.2f}")
PY

#!/bin/sh
# Runs the XYZ list and ASCII grid benchmarks and prints the ratios against gdal_translate.
# Usage: bench/run_lst_grd.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_lst_grd_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
for k, v in runs.items(): print("%-16s %10.1f ms" % (k, v))
print(f"list export (flushed) / gdal_translate GTiff to XYZ and sync = {runs['LstExport'] / runs['GdalXyzExport']:.2f}")
print(f"list import / gdal_translate XYZ to GTiff = {runs['LstImport'] / runs['GdalXyzImport']:.2f}")
print(f"grid import / gdal_translate AAIGrid to GTiff = {runs['GrdImport'] / runs['GdalGrdImport']:.2f}")
PY

#!/bin/sh
# Runs the GridFloat and raw-grid benchmarks and prints the ratios against gdal_translate.
# Usage: bench/run_raw.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_raw_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
for k, v in runs.items(): print("%-18s %10.1f ms" % (k, v))
print(f"GridFloat import (to register) / gdal_translate EHdr to ENVI = {runs['FltImport'] / runs['GdalFltImport']:.2f}")
print(f"GridFloat import and save (flushed) / gdal_translate EHdr to ENVI and sync = {runs['FltImportAndSave'] / runs['GdalFltImportSync']:.2f}")
print(f"raw import (to register) / gdal_translate raw VRT to ENVI = {runs['RawImport'] / runs['GdalRawImport']:.2f}")
print(f"raw export (flushed) / gdal_translate ENVI to ENVI and sync = {runs['RawExport'] / runs['GdalRawExport']:.2f}")
PY

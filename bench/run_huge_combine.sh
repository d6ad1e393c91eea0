#!/bin/sh
# Runs the huge-image benchmarks and prints the ratios against gdal_calc.py and gdal_translate.
# Usage: bench/run_huge_combine.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_huge_combine_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
for k, v in runs.items(): print("%-12s %10.1f ms" % (k, v))
print(f"combination Add / gdal_calc.py A+B = {runs['HugeAdd'] / runs['GdalCalcAdd']:.2f} (goal <= 0.5)")
print(f"conversion to BYTE / gdal_translate -ot Byte -scale = {runs['HugeConvert'] / runs['GdalConvert']:.2f} (goal <= 1)")
print(f"size change / gdal_translate -srcwin = {runs['HugeResize'] / runs['GdalResize']:.2f} (goal <= 1)")
PY

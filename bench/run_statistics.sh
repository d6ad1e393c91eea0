#!/bin/sh
# Runs the statistics benchmark and prints the ratios against gdalinfo -stats -hist.
# Usage: bench/run_statistics.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_statistics_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
print("%-16s %10s" % ("benchmark", "real ms"))
for k, b in runs.items():
    print("%-16s %10.1f" % (k, b["real_time"]))
g = runs["GdalInfo"]
for s in ("1", "5"):
    for side in ("Command", "Operation"):
        o = runs[side + "/" + s]
        print(f"step {s}: {side} / gdalinfo: real {o['real_time'] / g['real_time']:.2f}")
PY

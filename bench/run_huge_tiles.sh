#!/bin/sh
# Runs the huge-image split and rebuild benchmark and prints the ratios against GDAL.
# Usage: bench/run_huge_tiles.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_huge_tiles_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
print("%-16s %10s %10s" % ("benchmark", "real ms", "cpu ms"))
for k, b in runs.items():
    print("%-16s %10.1f %10.1f" % (k, b["real_time"], b.get("child_cpu_ms", b["cpu_time"])))
def ratio(ours, peer):
    o, p = runs[ours], runs[peer]
    print(f"{ours} / {peer}: real {o['real_time'] / p['real_time']:.2f}, cpu {o['cpu_time'] / p['child_cpu_ms']:.2f}")
ratio("SplitOurs", "SplitGdal")
ratio("RebuildOurs", "RebuildGdal")
ratio("RebuildOurs", "RebuildGdalOwn")
PY

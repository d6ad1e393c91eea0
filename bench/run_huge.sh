#!/bin/sh
# Runs the huge-image benchmark and prints the ratios against gdal_translate.
# Usage: bench/run_huge.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_huge_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
print("%-14s %10s %10s" % ("benchmark", "real ms", "cpu ms"))
for k, b in runs.items():
    print("%-14s %10.1f %10.1f" % (k, b["real_time"], b.get("child_cpu_ms", b["cpu_time"])))
for ours in ("Reduce", "Enlarge", "Separate"):
    o, g = runs[ours], runs["Gdal" + ours]
    print(f"{ours} / Gdal{ours}: real {o['real_time'] / g['real_time']:.2f}, cpu {o['cpu_time'] / g['child_cpu_ms']:.2f}")
PY

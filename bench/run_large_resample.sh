#!/bin/sh
# Runs the large-image affine transformation benchmark and prints the ratios against GDAL
# and the peak memory of both processes.
# Usage: bench/run_large_resample.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_large_resample_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
print("%-14s %10s %10s %12s" % ("benchmark", "real ms", "cpu ms", "peak MB"))
for k, b in runs.items():
    cpu = b.get("child_cpu_ms", b["cpu_time"])
    print("%-14s %10.1f %10.1f %12s" % (k, b["real_time"], cpu, "%.0f" % b["peak_rss_mb"] if "peak_rss_mb" in b else "-"))
g = runs["Gdalwarp"]
p = runs["LargeProcess"]
print(f"LargeProcess / Gdalwarp: real {p['real_time'] / g['real_time']:.2f}, "
      f"cpu {p['child_cpu_ms'] / g['child_cpu_ms']:.2f}, peak memory {p['peak_rss_mb'] / g['peak_rss_mb']:.2f}")
c = runs["LargeCommand"]
print(f"LargeCommand / Gdalwarp: real {c['real_time'] / g['real_time']:.2f}")
PY

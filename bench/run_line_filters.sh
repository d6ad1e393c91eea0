#!/bin/sh
# Runs the line-filter benchmark and prints the ratios against GRASS r.thin and
# ImageMagick's 3 x 3 median.
# Usage: bench/run_line_filters.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_line_filters_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
print("%-20s %10s %10s" % ("benchmark", "real ms", "cpu ms"))
for k, b in runs.items():
    if "error_message" in b:
        print("%-20s skipped: %s" % (k, b["error_message"]))
    else:
        print("%-20s %10.1f %10.1f" % (k, b["real_time"], b.get("child_cpu_ms", b["cpu_time"])))
def ratio(ours, peer):
    o, p = runs.get(ours), runs.get(peer)
    if not o or not p or "error_message" in o or "error_message" in p:
        return "not measured"
    return f"real {o['real_time'] / p['real_time']:.3f}, cpu {o['cpu_time'] / p['child_cpu_ms']:.3f}"
print("ThinOperation / r.thin:", ratio("ThinOperation", "RThin"))
print("ThinCommand / r.in.gdal + r.thin + r.out.gdal:", ratio("ThinCommand", "RThinWhole"))
for ours in ("DustOperation", "DustCommand", "AntiAliasOperation", "AntiAliasCommand"):
    print(f"{ours} / convert -statistic Median 3x3:", ratio(ours, "Median"))
PY

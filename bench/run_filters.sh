#!/bin/sh
# Runs the filter benchmark and prints the ratios against ImageMagick and gdaldem.
# Usage: bench/run_filters.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_filters_bench" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
print("%-18s %10s %10s" % ("benchmark", "real ms", "cpu ms"))
for k, b in runs.items():
    print("%-18s %10.1f %10.1f" % (k, b["real_time"], b.get("child_cpu_ms", b["cpu_time"])))
def ratio(ours, peer):
    o, p = runs[ours], runs[peer]
    return f"real {o['real_time'] / p['real_time']:.2f}, cpu {o['cpu_time'] / p['child_cpu_ms']:.2f}"
for n in ("3", "5", "33"):
    for side in ("FirCommand", "FirOperation"):
        print(f"{n} x {n}: {side} / convert -morphology Convolve: {ratio(side + '/' + n, 'Convert/' + n)}")
for k, name in (("0", "median"), ("1", "maximum")):
    for n in ("3", "5"):
        key = f"{k}/{n}"
        if "RankOperation/" + key in runs and "Statistic/" + key in runs:
            print(f"{name} {n} x {n}: RankOperation / convert -statistic: {ratio('RankOperation/' + key, 'Statistic/' + key)}")
for k, name in (("0", "mean 33"), ("1", "Gauss 17")):
    if "CascadeOperation/" + k in runs and "Blur/" + k in runs:
        print(f"{name}: CascadeOperation / convert -blur: {ratio('CascadeOperation/' + k, 'Blur/' + k)}")
PY

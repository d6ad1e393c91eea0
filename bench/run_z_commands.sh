#!/bin/sh
# Runs the Z command benchmark and prints each command's time against the bicubic half-pixel
# resampling of the same image.
# Usage: bench/run_z_commands.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_z_commands" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
print("%-14s %10s %10s" % ("benchmark", "real ms", "cpu ms"))
for k, b in runs.items():
    print("%-14s %10.1f %10.1f" % (k, b["real_time"], b["cpu_time"]))
peer = runs["HalfPixel"]
for side, goal in (("ZFactor", 3), ("ZTranslation", 10)):
    o = runs[side]
    print(f"{side} / half-pixel bicubic: real {o['real_time'] / peer['real_time']:.2f}, "
          f"cpu {o['cpu_time'] / peer['cpu_time']:.2f} (goal {goal})")
PY

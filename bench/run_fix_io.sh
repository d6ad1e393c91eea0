#!/bin/sh
# Runs the whole-image and row benchmarks of the Fix library and prints the ratios.
# Usage: bench/run_fix_io.sh [build folder with -DQUELBA_BENCH=ON]
set -e
build=${1:-build-bench}
work=$(mktemp -d /tmp/quelba-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
QUELBA_BENCH_DIR=$work "$build/bench/bench_fix_io" --benchmark_format=json >"$work/result.json"
python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/iterations")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
def t(name): return runs[name]
print("%-28s %10s" % ("benchmark", "ms"))
for k, v in runs.items(): print("%-28s %10.1f" % (k, v))
for arg, typ in (("0", "SINGLE"), ("1", "BYTE")):
    w, r, rw = t("LibraryWrite/" + arg), t("LibraryRead/" + arg), t("LibraryReadWrite/" + arg)
    g, cp, cat = t("GdalTranslate/" + arg), t("PlainCopy/" + arg), t("PlainRead/" + arg)
    cps, fresh = t("PlainCopySync/" + arg), t("LibraryReadFresh/" + arg)
    print(f"{typ}: library read+write / gdal_translate = {rw / g:.2f}")
    print(f"{typ}: library write / cp = {w / cp:.2f}, library write / (cp + sync) = {w / cps:.2f}")
    print(f"{typ}: library read / cp = {r / cp:.2f}, library read / cat = {r / cat:.2f}, "
          f"read into a fresh matrix / cp = {fresh / cp:.2f}")
rows = t("RowStream")
whole = t("LibraryReadWrite/0")
print(f"SINGLE: row stream (FIXLinRead + FIXLinWrite) / whole image (FIXMatRead + FIXMatWrite) = {rows / whole:.2f}")
PY

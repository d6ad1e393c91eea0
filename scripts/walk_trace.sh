#!/usr/bin/env bash
# Writes what every run of the command walker shows (codes, status texts, boxes, targets'
# checksums) into one file, so that two builds can be compared line by line:
#   bash scripts/walk_trace.sh <build dir> <out file>
#   diff <before> <after>
# The runs' folder names and the staged files' process suffixes are normalised. TIFF targets
# carry a time tag, so their checksums differ from run to run; their sizes do not.
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for i in 0 1 2 3; do
  (cd "$tmp" && GTEST_TOTAL_SHARDS=4 GTEST_SHARD_INDEX=$i QUELBA_WALK_TRACE="$tmp/trace.$i" \
     "$build/tests/test_inject" --gtest_filter='*AbortsAndFailures*' > "$tmp/log.$i" 2>&1) &
done
wait
grep -h "commands covered" "$tmp"/log.* || true
cat "$tmp"/trace.0 "$tmp"/trace.1 "$tmp"/trace.2 "$tmp"/trace.3 |
  sed -E 's/tmp-unfinished-[0-9]+-[0-9]+/tmp-unfinished-P-N/g' > "$out"
wc -l < "$out"

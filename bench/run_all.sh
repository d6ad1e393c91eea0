#!/bin/sh
# Runs every comparison of the table in bench/README.md (each with bench/ratio.sh's method)
# and prints one line each: both ratios (ours / peer, medians of wall and CPU time), the
# goal and "met" or "missed". Makes the data first when it is missing.
# Usage: bench/run_all.sh [BUILD [WORK [ROUNDS [FILTER]]]]
#   BUILD   a build folder configured with -DQUELBA_BENCH=ON (default build-bench)
#   WORK    the folder for the data and results (default /tmp/quelba-bench; about 20 GB)
#   ROUNDS  rounds per comparison, at least 5 (default 5)
#   FILTER  only the comparisons whose name contains this text
# Exit status 1 when a goal is missed or a command failed.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-bench}
RUN=$(cd "$build" && pwd)/bench/quelba_run
W=${2:-/tmp/quelba-bench}
export RUN W
if [ ! -x "$RUN" ]; then
  echo "no runner at $RUN: configure with -DQUELBA_BENCH=ON and build the target quelba_run" >&2
  exit 2
fi
"$here/make_data.sh" "$RUN" "$W"
exec python3 "$here/ratio.py" all "$here/README.md" "${3:-5}" "${4:-}"

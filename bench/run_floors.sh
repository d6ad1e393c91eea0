#!/bin/sh
# Runs every row of the floors table in bench/README.md (each with bench/ratio.sh's method):
# quelba_floor moving the bytes of one comparison's command, against that comparison's peer.
# Prints one line each with both ratios (floor / peer). Makes the data first when it is missing.
# Usage: bench/run_floors.sh [BUILD [WORK [ROUNDS [FILTER]]]] (as bench/run_all.sh)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-bench}
RUN=$(cd "$build" && pwd)/bench/quelba_run
FLOOR=$(cd "$build" && pwd)/bench/quelba_floor
W=${2:-/tmp/quelba-bench}
export RUN FLOOR W
if [ ! -x "$RUN" ] || [ ! -x "$FLOOR" ]; then
  echo "no runner or floor in $build/bench: configure with -DQUELBA_BENCH=ON and build the targets quelba_run and quelba_floor" >&2
  exit 2
fi
"$here/make_data.sh" "$RUN" "$W"
exec python3 "$here/ratio.py" all "$here/README.md" "${3:-5}" "${4:-}" Floors

#!/bin/sh
# Compares two whole commands: runs OURS and PEER alternately for ROUNDS rounds (at least 5)
# and prints the medians of wall and CPU time (user + system) of each side and both ratios.
# The outside tool runs on one thread (GDAL_NUM_THREADS=1, MAGICK_THREAD_LIMIT=1) and reads
# no stored statistics (GDAL_PAM_ENABLED=NO); each command must write and sync its result.
# Usage: bench/ratio.sh OURS PEER [ROUNDS]
set -e
if [ $# -lt 2 ]; then
  echo "usage: $0 OURS PEER [ROUNDS]" >&2
  exit 2
fi
exec python3 "$(dirname "$0")/ratio.py" pair "$1" "$2" "${3:-5}"

#!/usr/bin/env bash
# Fuzzes one reader for a while: bash scripts/fuzz.sh TARGET SECONDS
# TARGET is a folder of tests/fuzz/corpus (fix, bmp, tiff, hgt, bil, gridfloat, dted, usgsdem,
# asciigrid, xyz, raw, tetra, matrix, passpoints, help, svg, vpa, settings, rta). Builds the
# libFuzzer targets with clang and the sanitizers in build-fuzz, starts from the corpus and
# keeps what it finds in build-fuzz/found/TARGET; an input that fails is written there as
# crash-*, timeout-* or leak-*: add it to the corpus once the fault is mended.
set -euo pipefail
TARGET="${1:?usage: fuzz.sh TARGET SECONDS}"
SECONDS_TO_RUN="${2:-600}"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUELBA_FUZZ_BUILD:-$ROOT/build-fuzz}"
# clang with libFuzzer and the sanitizer run-times, installed when missing.
source "$ROOT/scripts/setup.sh"
QUELBA_PACKAGES=(clang-16 libfuzzer-16-dev libclang-rt-16-dev)
quelba_install_packages
CXX_CLANG="$(command -v clang++-16)"
if [ ! -d "$ROOT/tests/fuzz/corpus/$TARGET" ]; then
  echo "no fuzz target $TARGET; targets: $(ls "$ROOT/tests/fuzz/corpus" | tr '\n' ' ')" >&2
  exit 2
fi
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER="$CXX_CLANG" -DQUELBA_FUZZ=ON -DQUELBA_TESTS=OFF
fi
cmake --build "$BUILD" --target "fuzz_$TARGET" --parallel "${QUELBA_FUZZ_JOBS:-4}"
FOUND="$BUILD/found/$TARGET"
mkdir -p "$FOUND"
cd "$FOUND"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export LSAN_OPTIONS="suppressions=$ROOT/tests/support/lsan.supp:print_suppressions=0"
# New inputs go into the first folder; the corpus under tests/ is only read.
exec "$BUILD/tests/fuzz/fuzz_$TARGET" -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=3072 \
  -print_final_stats=1 -artifact_prefix="$FOUND/" "$FOUND" "$ROOT/tests/fuzz/corpus/$TARGET" "${@:3}"

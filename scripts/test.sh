#!/usr/bin/env bash
# Set up, build and run all tests: bash scripts/test.sh [extra cmake options]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
quelba_install_packages
# Warnings are errors here: a new one stops the build instead of scrolling past.
quelba_build -DQUELBA_TESTS=ON -DQUELBA_WERROR=ON "$@"
# Test programs run side by side: CTEST_PARALLEL_LEVEL, else CMAKE_BUILD_PARALLEL_LEVEL, else
# one per core.
if [ -n "${CTEST_PARALLEL_LEVEL:-}" ]; then
  test_jobs="$(quelba_jobs CTEST_PARALLEL_LEVEL)" || exit 1
else
  test_jobs="$(quelba_jobs CMAKE_BUILD_PARALLEL_LEVEL)" || exit 1
fi
cd "$QUELBA_BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$test_jobs" --timeout 900

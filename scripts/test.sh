#!/usr/bin/env bash
# Set up, build and run all tests: bash scripts/test.sh [extra cmake options]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
quelba_install_packages
quelba_build -DQUELBA_TESTS=ON "$@"
cd "$QUELBA_BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 900

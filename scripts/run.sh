#!/usr/bin/env bash
# Set up, build and start the workbench: bash scripts/run.sh [image.fix]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
quelba_install_packages
quelba_build -DQUELBA_TESTS=OFF
exec "$QUELBA_BUILD/quelba" "$@"

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those missing),
# then configures and builds. Sourced by run.sh and test.sh.
set -euo pipefail

QUELBA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUELBA_BUILD="${QUELBA_BUILD:-$QUELBA_ROOT/build}"

# openbox: the window manager of the screen tests that close windows through their title bar.
# fonts-droid-fallback: the proportional fallback that many desktops have, so that the tests of
# the monospaced windows always meet it; fonts-dejavu-core: a fixed-pitch family to find.
QUELBA_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
                 gdal-bin imagemagick libtiff-tools proj-bin poppler-utils xvfb xauth xdotool libxtst-dev
                 python3-numpy python3-gdal grass-core openbox fonts-dejavu-core fonts-droid-fallback)

quelba_install_packages() {
  local missing=()
  for p in "${QUELBA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# The number of parallel jobs: the value of the named variable when it is set (a whole number
# of at least 1), else the number of cores.
quelba_jobs() {
  local name="$1" value="${!1:-}"
  if [ -z "$value" ]; then
    nproc
  elif [[ "$value" =~ ^[1-9][0-9]*$ ]]; then
    echo "$value"
  else
    echo "$name must be a whole number of at least 1, not \"$value\"" >&2
    return 1
  fi
}

# Compile jobs: CMAKE_BUILD_PARALLEL_LEVEL, else one per core.
quelba_build() {
  local build_jobs
  build_jobs="$(quelba_jobs CMAKE_BUILD_PARALLEL_LEVEL)" || return 1
  cmake -S "$QUELBA_ROOT" -B "$QUELBA_BUILD" -G Ninja "$@"
  cmake --build "$QUELBA_BUILD" --parallel "$build_jobs"
}

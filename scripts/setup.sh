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

quelba_build() {
  cmake -S "$QUELBA_ROOT" -B "$QUELBA_BUILD" -G Ninja "$@"
  cmake --build "$QUELBA_BUILD" --parallel "$(nproc)"
}

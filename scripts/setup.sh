#!/usr/bin/env bash
# Installs the Debian packages the game needs (only those missing), then configures and
# builds it, which also generates the binary assets. Safe to run again: a warm machine
# goes straight to an incremental build.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config
  libglfw3-dev libglew-dev libgl-dev libgl1-mesa-dri libglm-dev
  libbullet-dev libassimp-dev libfreetype-dev libstb-dev libsquish-dev libinih-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils tesseract-ocr
  fonts-liberation
  libsdl2-dev libopenal-dev libopenal1 libasound2-dev libsndfile1-dev desktop-file-utils
  file groff-base  # cpack's library dependencies; the man-page check
  libx11-dev  # the controls tests send X key events to a hidden window
  libenet-dev  # play over a network
  libimgui-dev  # the menus
  pybind11-dev python3-dev python3-numpy python3-pytest  # the Python module and its tests
  python3-pybind11 python3-venv python3-pip python3-setuptools python3-wheel  # pip install . (no network)
  ccache  # rebuilds of other checkouts and the sanitizer build share compiled objects
  lld  # links the programs in half the time of the default linker
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${OVU_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)
# A compiler cache, where the machine has one, makes rebuilds of other checkouts cheap.
source scripts/compiler-cache.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${OVU_BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" ${OVU_CMAKE_ARGS:-} > /dev/null
cmake --build "$build_dir" -j "$jobs"

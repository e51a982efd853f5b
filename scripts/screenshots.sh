#!/usr/bin/env bash
# Renders the README's pictures (docs/play.jpg, kickoff.jpg, foam.jpg) from the real match with
# a scripted clock and scripted keys, under a private Xvfb when no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${OVU_BUILD_DIR:-build}
cmake --build "$build_dir" --target ovu_screenshots -j 2
mkdir -p docs
LIBGL_ALWAYS_SOFTWARE=1 bash scripts/with-display.sh "$build_dir/tools/ovu_screenshots" docs

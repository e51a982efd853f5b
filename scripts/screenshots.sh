#!/usr/bin/env bash
# Renders the README's pictures (docs/play.jpg, wall.jpg, foam.jpg, goal-replay.jpg,
# kickoff.jpg, bot.jpg, result.jpg, replay.jpg, and the same at 1280 x 720) from the real match with
# a scripted clock and scripted keys, under a private Xvfb when no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${OVU_BUILD_DIR:-build}
cmake --build "$build_dir" --target ovu_screenshots -j 2
mkdir -p docs
LIBGL_ALWAYS_SOFTWARE=1 bash scripts/with-display.sh "$build_dir/tools/ovu_screenshots" docs
LIBGL_ALWAYS_SOFTWARE=1 bash scripts/with-display.sh "$build_dir/tools/ovu_screenshots" docs 1280x720
rm -f docs/play-1280x720.jpg docs/bot-1280x720.jpg # the README shows these two at 720 x 680 only

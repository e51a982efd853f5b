#!/usr/bin/env bash
# Sets up and builds like play.sh, then runs the whole test suite. Without a DISPLAY the
# rendering tests get a private Xvfb, ended when the tests are done.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${OVU_BUILD_DIR:-build}
export LIBGL_ALWAYS_SOFTWARE=1
jobs=$(nproc 2>/dev/null || echo 2)
bash scripts/with-display.sh ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@"

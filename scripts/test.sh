#!/usr/bin/env bash
# Sets up and builds like play.sh, then runs the whole test suite. Without a DISPLAY the
# rendering tests get a private Xvfb, ended when the tests are done.
# After a full run (no arguments) the game and its tests are built again with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and a bounded part of the
# suite runs there (scripts/sanitize.sh); OVU_SANITIZE_RUN=0 skips that part. The
# end-to-end games run once: in the sanitizer build when it runs, here otherwise.
# A first run installs the missing Debian packages and builds, in build/, the game, ovu-sim,
# the asset generator and the assets, the Python module and every test program (not the
# benchmarks, the screenshot tool or the fuzzers: bench.sh, screenshots.sh and fuzz.sh build
# those), then in build-asan/ the game, ovu-sim and the test programs the sanitizers run.
# Both builds compile in unity batches with one precompiled GoogleTest (cmake/BuildSpeed.cmake),
# through ccache where the machine has it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${OVU_BUILD_DIR:-build}
export LIBGL_ALWAYS_SOFTWARE=1
jobs=$(nproc 2>/dev/null || echo 2)
if [ $# -eq 0 ] && [ "${OVU_SANITIZE_RUN:-1}" != 0 ]; then
  bash scripts/with-display.sh ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" -LE '^e2e$'
  bash scripts/sanitize.sh
else
  bash scripts/with-display.sh ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@"
fi

#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the unit and rendering tests of framework, effects and physics and
# a short game run there. Any report fails the run: UBSan halts on its first finding, and
# leaks fail too, except those of the GL driver, X11 and GLFW (tests/sanitizers/lsan.supp).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-asan
jobs=$(nproc 2>/dev/null || echo 2)
start=$SECONDS

cmake -S . -B "$build_dir" -DOVU_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build_dir" -j "$jobs"

export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
bash scripts/with-display.sh ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" \
  -L '^(framework|effects|physics|e2e)$' -E '_NOT_BUILT$'
echo "sanitizer run: $((SECONDS - start)) s"

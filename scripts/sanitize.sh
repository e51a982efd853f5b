#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the unit and rendering tests of the labels tests/CMakeLists.txt lists
# (framework, effects, sim, app, bot, net) and the end-to-end runs of the game there. Any report fails the run: UBSan
# halts on its first finding, and leaks fail too, except those of the GL driver, X11, GLFW and Assimp
# (tests/sanitizers/lsan.supp). The soak and the asset generator's checks are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-asan
jobs=$(nproc 2>/dev/null || echo 2)
start=$SECONDS

# -O1 -g1: half the compile time of -O2 -g, with line numbers in every report.
source scripts/compiler-cache.sh
cmake -S . -B "$build_dir" -DOVU_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" > /dev/null
# The game, the headless program, the e2e helpers and every test program of the labels run
# below (the install test installs what this build made); the assets come from the normal build.
cmake --build "$build_dir" -j "$jobs" --target ovu ovu-sim ovu_wav_levels ovu_silent_peer ovu_man_pages sanitized_tests
echo "sanitizer build: $((SECONDS - start)) s"

# The end-to-end games run in the same ctest call, each on its own display: two at a time keep
# both cores busy to the end.
labels="$(cat "$build_dir/sanitized-labels.txt")|^e2e\$"
# A test program that was not built would only be a placeholder that the label filter drops:
# name each one, and fail.
placeholders=$(ctest --test-dir "$build_dir" -N)
missing=""
while read -r program; do
  if grep -q "${program}_NOT_BUILT" <<<"$placeholders"; then
    missing="$missing $program"
  fi
done < "$build_dir/sanitized-programs.txt"
if [ -n "$missing" ]; then
  echo "sanitizer build: test programs not built:$missing" >&2
  exit 1
fi

export LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# intercept_tls_get_addr=0: the GL driver's dynamic thread-local blocks confuse the sanitizer's
# own bookkeeping of them (a stale entry with a wild range), and LeakSanitizer's tracer then
# crashes at the exit of a test that passed. The blocks are heap allocations all the same, so
# what they point to is still scanned.
asan_options="check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
log=$build_dir/sanitized-tests.log
if ! ASAN_OPTIONS="detect_leaks=1:$asan_options" bash scripts/with-display.sh \
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" -L "$labels" 2>&1 | tee "$log"; then
  # LeakSanitizer's own tracer now and then crashes at the exit of a test that passed ("Tracer
  # caught signal"): a failure of the tool, not a finding. Only then are the failed tests run
  # once more; a failed assertion or any sanitizer report fails the run as it stands.
  if grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
     ! grep -qE '^\[  FAILED  \]|^FAIL: |ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error' "$log"; then
    echo "sanitizer run: LeakSanitizer's tracer crashed; the failed tests once more"
    ASAN_OPTIONS="detect_leaks=1:$asan_options" bash scripts/with-display.sh \
      ctest --test-dir "$build_dir" --output-on-failure --rerun-failed
  else
    exit 1
  fi
fi
echo "sanitizer run: $((SECONDS - start)) s"

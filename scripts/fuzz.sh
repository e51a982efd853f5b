#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each for a
# bounded time. Usage: scripts/fuzz.sh [seconds per target, default 60] [target...]
# New corpus entries go to build-fuzz/corpus/<target>/, crashes to build-fuzz/artifacts/<target>/.
# The game's messages (standard output) are dropped; findings are on standard error.
# Exit status 1 when any target found a crash, leak, timeout or out-of-memory case.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
all_targets=(fuzz_settings fuzz_dds fuzz_model fuzz_mesh fuzz_text fuzz_replay fuzz_net fuzz_link)
targets=("${@:-${all_targets[@]}}")
build_dir=$PWD/build-fuzz
# Longest input per target: a settings line of 10000 characters fits; HUD texts are short.
declare -A max_len=([fuzz_settings]=16384 [fuzz_dds]=16384 [fuzz_model]=16384 [fuzz_mesh]=4096 [fuzz_text]=512 [fuzz_net]=512 [fuzz_link]=4096)

# The GL targets read the game's shaders and font from assets/, which the normal build makes.
[ -f assets/fonts/impact.ttf ] || bash scripts/setup.sh

cmake -S . -B "$build_dir" -DOVU_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$build_dir" -j 2 --target "${targets[@]}"

bash fuzz/make_seeds.sh "$build_dir/seeds"

# Mesa, X11 and GLFW keep allocations for the life of the process, and Assimp loses some
# on its error paths; only those third-party libraries are suppressed.
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="abort_on_error=0:detect_odr_violation=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LIBGL_ALWAYS_SOFTWARE=1

failed=()
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  corpus="$build_dir/corpus/$name"
  artifacts="$build_dir/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  for dir in "$PWD/fuzz/corpus/$name" "$build_dir/seeds/$name"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  options=()
  [ -f "fuzz/dict/$name.dict" ] && options+=(-dict="$PWD/fuzz/dict/$name.dict")
  log="$build_dir/$name.log"
  echo "== $target: ${seconds} s"
  set +e
  bash scripts/with-display.sh "$build_dir/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -max_len="${max_len[$target]:-4096}" -timeout=20 -close_fd_mask=1 "${options[@]}" -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" > "$log" 2>&1
  status=$?
  set -e
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|^Done " "$log" || true
  if [ $status -ne 0 ]; then
    failed+=("$target")
    grep -E "ERROR: |SUMMARY: |runtime error" "$log" | head -n 5
    echo "   finding in $artifacts/ (full log: $log)"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "findings: ${failed[*]}"
  exit 1
fi
echo "no findings"

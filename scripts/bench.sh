#!/usr/bin/env bash
# Sets up and builds like play.sh, then runs the benchmarks (physics, network play, replay seeking, frames, start-up) and
# prints their tables. Rendering runs on Mesa's software renderer, under a private Xvfb when
# no display is set. Takes about five minutes; the figures are medians of several runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh > /dev/null
build_dir=${OVU_BUILD_DIR:-build}
# The benchmarks are not part of the normal build.
cmake --build "$build_dir" -j "$(nproc 2>/dev/null || echo 2)" \
  --target physics_bench net_bench replay_seek_bench frame_bench startup_bench > /dev/null
export LIBGL_ALWAYS_SOFTWARE=1
echo "== physics"
"$build_dir/bench/physics_bench"
echo
echo "== network play"
"$build_dir/bench/net_bench"
echo
echo "== replay seeking"
"$build_dir/bench/replay_seek_bench"
echo
echo "== frames"
bash scripts/with-display.sh "$build_dir/bench/frame_bench" "${OVU_BENCH_REPETITIONS:-5}" | grep -v '^repetition'
echo
echo "== start-up"
bash scripts/with-display.sh "$build_dir/bench/startup_bench" "${OVU_BENCH_REPETITIONS:-5}"

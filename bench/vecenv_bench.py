"""Ticks per second of ovu.VecEnv's step against ovu-sim's plain matches, like with like.

Both sides play 64 matches with both cars idle on the same threads, over the same ticks of
play after the opening kick-off: the environment from the kick-off's end, held actions of
zero for tick_skip ticks a step; ovu-sim's --blue idle --red idle matches, timed as the
difference of a long and a short run, so that its start-up (making the matches, the kick-off)
drops out. Each thread count is measured in turns and the median ratio printed as

    env / raw (matched): R

Also printed: what one Match.tick call from Python costs over the tick itself.

    PYTHONPATH=build/python /usr/bin/python3 bench/vecenv_bench.py [--threads 1 2] [--ovu-sim build/ovu-sim]
"""

import argparse
import statistics
import subprocess
import time

import numpy as np

import ovu


def raw_ticks_per_second(ovu_sim, envs, ticks, threads):
    def run(n):
        start = time.perf_counter()
        subprocess.run([ovu_sim, "--matches", str(envs), "--ticks", str(n), "--seed", "1", "--blue", "idle",
                        "--red", "idle", "--threads", str(threads)], check=True, capture_output=True)
        return time.perf_counter() - start

    # The short run covers the kick-off (about 5 s of play) and everything before the first tick.
    short, long = 600, 600 + ticks
    return envs * ticks / (run(long) - run(short))


def env_ticks_per_second(envs, ticks, threads, tick_skip):
    env = ovu.VecEnv(envs, opponent="idle", tick_skip=tick_skip, threads=threads, minutes=60.0)
    actions = np.zeros((envs, 5), np.float32)
    env.reset(seed=1)
    before = env.ticks
    start = time.perf_counter()
    for _ in range(ticks // tick_skip):
        env.step(actions)
    seconds = time.perf_counter() - start
    rate = (env.ticks - before) / seconds
    env.close()
    return rate


def tick_call_overhead_us(ticks=3000):
    """Microseconds a Match.tick call adds to the tick: Python's loop against one match held
    for all its ticks in one environment step."""
    match = ovu.Match(minutes=60.0)
    idle = (0.0, 0.0, 0.0, 0.0, 0.0)
    for _ in range(400):
        match.tick(idle, idle)  # past the kick-off, like the environment's episode
    start = time.perf_counter()
    for _ in range(ticks):
        match.tick(idle, idle)
    per_call = (time.perf_counter() - start) / ticks
    raw = 1.0 / env_ticks_per_second(1, ticks, 1, ticks)
    return (per_call - raw) * 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--envs", type=int, default=64)
    parser.add_argument("--ticks", type=int, default=1200, help="per match")
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 2])
    parser.add_argument("--tick-skip", type=int, default=4)
    parser.add_argument("--turns", type=int, default=3)
    parser.add_argument("--ovu-sim", default="build/ovu-sim")
    args = parser.parse_args()

    for threads in args.threads:
        ratios = []
        print(f"{args.envs} matches, both cars idle, tick_skip {args.tick_skip}, {threads} thread(s)")
        print(f"{'env ticks/s':>14} {'raw ticks/s':>14} {'ratio':>7}")
        for _ in range(args.turns):
            raw = raw_ticks_per_second(args.ovu_sim, args.envs, args.ticks, threads)
            stepped = env_ticks_per_second(args.envs, args.ticks, threads, args.tick_skip)
            ratios.append(stepped / raw)
            print(f"{stepped:14.0f} {raw:14.0f} {stepped / raw:7.2f}", flush=True)
        print(f"env / raw (matched): {statistics.median(ratios):.2f}")
    print(f"Match.tick from Python over the tick: {tick_call_overhead_us():.1f} us")


if __name__ == "__main__":
    main()

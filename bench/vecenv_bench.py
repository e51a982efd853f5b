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
import resource
import statistics
import subprocess
import time

import numpy as np

import ovu


def child_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def raw_ticks_per_second(ovu_sim, envs, ticks, threads):
    """(ticks per wall second, ticks per CPU second) of ovu-sim's matches."""
    def run(n):
        start, cpu = time.perf_counter(), child_cpu()
        subprocess.run([ovu_sim, "--matches", str(envs), "--ticks", str(n), "--seed", "1", "--blue", "idle",
                        "--red", "idle", "--threads", str(threads)], check=True, capture_output=True)
        return time.perf_counter() - start, child_cpu() - cpu

    # The short run covers the kick-off (about 5 s of play) and everything before the first tick.
    short, long = run(600), run(600 + ticks)
    return envs * ticks / (long[0] - short[0]), envs * ticks / (long[1] - short[1])


def env_ticks_per_second(envs, ticks, threads, tick_skip):
    """(ticks per wall second, ticks per CPU second) of the environment's steps."""
    env = ovu.VecEnv(envs, opponent="idle", tick_skip=tick_skip, threads=threads, minutes=60.0)
    actions = np.zeros((envs, 5), np.float32)
    env.reset(seed=1)
    before = env.ticks
    start, cpu = time.perf_counter(), time.process_time()
    for _ in range(ticks // tick_skip):
        env.step(actions)
    seconds, cpu_seconds = time.perf_counter() - start, time.process_time() - cpu
    ran = env.ticks - before
    env.close()
    return ran / seconds, ran / cpu_seconds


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
    raw = 1.0 / env_ticks_per_second(1, ticks, 1, ticks)[0]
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
        ratios, cpu_ratios = [], []
        print(f"{args.envs} matches, both cars idle, tick_skip {args.tick_skip}, {threads} thread(s)")
        print(f"{'env ticks/s':>14} {'raw ticks/s':>14} {'ratio':>7} {'per CPU second: env':>20} {'raw':>9} "
              f"{'ratio':>7}")
        for _ in range(args.turns):
            raw, raw_cpu = raw_ticks_per_second(args.ovu_sim, args.envs, args.ticks, threads)
            stepped, stepped_cpu = env_ticks_per_second(args.envs, args.ticks, threads, args.tick_skip)
            ratios.append(stepped / raw)
            cpu_ratios.append(stepped_cpu / raw_cpu)
            print(f"{stepped:14.0f} {raw:14.0f} {stepped / raw:7.2f} {stepped_cpu:20.0f} {raw_cpu:9.0f} "
                  f"{stepped_cpu / raw_cpu:7.2f}", flush=True)
        # Wall clock first (what a trainer waits); the CPU seconds leave out the time the
        # processes waited for a core on a shared machine.
        print(f"env / raw (matched): {statistics.median(ratios):.2f} "
              f"(per CPU second: {statistics.median(cpu_ratios):.2f})")
    print(f"Match.tick from Python over the tick: {tick_call_overhead_us():.1f} us")


if __name__ == "__main__":
    main()

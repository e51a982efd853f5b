"""Ticks per second of ovu.VecEnv's step next to ovu-sim's on the same threads.

Both play 64 matches of random drivers: ovu-sim with its own random players, the environment
with random actions held for 4 ticks (drawn before the clock starts) against its random
opponent. Random players seldom score, so both spend nearly all their ticks in play: ovu-sim
also runs a kick-off after every goal (cheap ticks: the cars stand), which an episode of the
environment, ending at the goal, never does; against the bot, which scores every few seconds,
that alone would flatter ovu-sim.

    PYTHONPATH=build/python /usr/bin/python3 bench/vecenv_bench.py [--threads K] [--ovu-sim build/ovu-sim]
"""

import argparse
import os
import subprocess
import time

import numpy as np

import ovu


def sim_ticks_per_second(ovu_sim, envs, ticks, threads):
    out = subprocess.run([ovu_sim, "--matches", str(envs), "--ticks", str(ticks), "--seed", "1", "--blue", "random",
                          "--red", "random", "--threads", str(threads)], check=True, capture_output=True, text=True).stdout
    return float(out.rsplit("ticks/s ", 1)[1].split()[0])


def env_ticks_per_second(envs, ticks, threads, tick_skip):
    env = ovu.VecEnv(envs, opponent="random", tick_skip=tick_skip, threads=threads)
    steps = ticks // tick_skip
    actions = np.random.default_rng(1).uniform(-1, 1, size=(steps, envs, 5)).astype(np.float32)
    actions[:, :, 4] = 0  # no upright commands: ovu-sim's random player sends none either
    env.reset(seed=1)
    before = env.ticks
    start = time.perf_counter()
    for k in range(steps):
        env.step(actions[k])
    seconds = time.perf_counter() - start
    return (env.ticks - before) / seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--envs", type=int, default=64)
    parser.add_argument("--ticks", type=int, default=3600, help="per match")
    parser.add_argument("--threads", type=int, default=os.cpu_count())
    parser.add_argument("--tick-skip", type=int, default=4)
    parser.add_argument("--ovu-sim", default="build/ovu-sim")
    args = parser.parse_args()

    raw = sim_ticks_per_second(args.ovu_sim, args.envs, args.ticks, args.threads)
    stepped = env_ticks_per_second(args.envs, args.ticks, args.threads, args.tick_skip)
    print(f"{args.envs} matches, tick_skip {args.tick_skip}, {args.threads} threads")
    print(f"{'env ticks/s':>14} {'raw ticks/s':>14} {'ratio':>7}")
    print(f"{stepped:14.0f} {raw:14.0f} {stepped / raw:7.2f}")


if __name__ == "__main__":
    main()

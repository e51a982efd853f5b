"""Teaches a linear policy to score against the idle car, by the cross-entropy method.

Each generation draws a population of policies around the current mean, plays one episode
with each (all at once, one match per policy, on the module's threads), and moves the mean to
the best few. An episode against the idle car from the same start is deterministic, so every
score is exact. Only NumPy and ovu are needed:

    PYTHONPATH=build/python /usr/bin/python3 python/examples/train_cem.py --out policy.npy
"""

import argparse
import time

import numpy as np

import ovu
from policy import INPUTS, act

# Small nudges towards the ball and of the ball towards the goal, so that policies that come
# close to scoring rank above those that do not; a goal outweighs any of them.
SHAPING = {"car_to_ball": 0.002, "ball_to_goal": 0.01, "touch": 0.2}
GOAL_BONUS = 10.0


def play(env, weights, steps):
    """One episode for each row's policy: (fitness, scored) per row."""
    obs, _ = env.reset()
    fitness = np.zeros(env.num_agents)
    scored = np.zeros(env.num_agents, bool)
    done = np.zeros(env.num_agents, bool)
    for step in range(steps):
        obs, rewards, terminated, truncated, _ = env.step(act(obs, weights))
        live = ~done
        goal = live & terminated & (rewards > 0.5)
        fitness += np.where(live, rewards, 0.0)
        # An earlier goal is worth more.
        fitness += np.where(goal, GOAL_BONUS * (2.0 - step / steps), 0.0)
        scored |= goal
        done |= terminated | truncated
        if done.all():
            break
    return fitness, scored


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--generations", type=int, default=40)
    parser.add_argument("--population", type=int, default=48)
    parser.add_argument("--elite", type=int, default=8)
    parser.add_argument("--seconds", type=float, default=15.0, help="longest episode, seconds of play")
    parser.add_argument("--threads", type=int, default=0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", default="policy.npy")
    args = parser.parse_args()

    tick_skip = 4
    steps = int(args.seconds * ovu.TICKS_PER_SECOND / tick_skip)
    env = ovu.VecEnv(args.population, opponent="idle", tick_skip=tick_skip, minutes=args.seconds / 60.0 + 0.01,
                     threads=args.threads, reward_weights=SHAPING)
    rng = np.random.default_rng(args.seed)
    mean = np.zeros((INPUTS, 5))
    spread = np.full((INPUTS, 5), 1.0)
    best, best_fitness = mean, -np.inf
    start = time.time()
    print(f"{'gen':>4} {'best':>8} {'elite':>8} {'scoring':>8} {'mean scores':>11} {'seconds':>8}", flush=True)
    for generation in range(args.generations):
        population = mean + spread * rng.standard_normal((args.population, INPUTS, 5))
        population[0] = mean  # the mean itself is judged too
        fitness, scored = play(env, population, steps)
        if fitness.max() > best_fitness:
            best_fitness, best = fitness.max(), population[np.argmax(fitness)].copy()
        elite = population[np.argsort(fitness)[-args.elite:]]
        mean = elite.mean(axis=0)
        spread = elite.std(axis=0) + 0.02  # a floor, so the search never freezes
        print(f"{generation:4d} {fitness.max():8.2f} {np.sort(fitness)[-args.elite:].mean():8.2f} "
              f"{scored.sum():5d}/{args.population:<2d} {'yes' if scored[0] else 'no':>11} "
              f"{time.time() - start:8.1f}", flush=True)
    # The best policy seen: with few elites, the mean can drift away from the one that scored.
    np.save(args.out, best)
    print(f"saved the best policy (fitness {best_fitness:.2f}) to {args.out}")


if __name__ == "__main__":
    main()

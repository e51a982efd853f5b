"""Plays a saved linear policy against the game's computer player over seeded matches.

    PYTHONPATH=build/python /usr/bin/python3 python/examples/evaluate.py policy.npy --matches 16
"""

import argparse

import numpy as np

import ovu
from policy import act


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("policy", help="a .npy file the trainer wrote")
    parser.add_argument("--matches", type=int, default=16)
    parser.add_argument("--opponent", default="bot", choices=["bot", "idle", "random"])
    parser.add_argument("--level", default="normal")
    parser.add_argument("--minutes", type=float, default=1.0, help="longest episode")
    parser.add_argument("--seed", type=int, default=0)
    args = parser.parse_args()

    weights = np.load(args.policy)
    env = ovu.VecEnv(args.matches, opponent=args.opponent, level=args.level, minutes=args.minutes, seed=args.seed)
    obs, _ = env.reset()
    result = np.zeros(args.matches)  # +1 scored, -1 conceded, 0 no goal in time
    done = np.zeros(args.matches, bool)
    while not done.all():
        obs, rewards, terminated, truncated, _ = env.step(act(obs, weights))
        result = np.where(~done & terminated, np.sign(rewards), result)
        done |= terminated | truncated
    print(f"{args.matches} matches against {args.opponent} ({args.level}), seed {args.seed}: "
          f"scored first {int((result > 0).sum())}, conceded first {int((result < 0).sum())}, "
          f"no goal {int((result == 0).sum())}")


if __name__ == "__main__":
    main()

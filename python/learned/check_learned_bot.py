"""Checks a learned level's file against what its training recorded: replays each evaluation
named in its notes (`eval LEVEL matches N minutes M seed S wins ...`) with the game's own C++
level and compares the results, and compares the game's controls with NumPy's on the rows the
level saw in one match. Exit status 0 when everything agrees, 1 otherwise.

    PYTHONPATH=build/python /usr/bin/python3 python/learned/check_learned_bot.py assets/learned-bot.txt
"""

import argparse
import collections
import sys

import numpy as np

import learned_policy as lp
import ovu
from train_learned_bot import evaluate


def largest_difference(path, ticks=1200):
    """The largest throttle or steering difference between the game and NumPy over the ticks the
    network drove, and how many ticks those were."""
    layers, _ = lp.read(path)
    match = ovu.Match(minutes=1.0)
    learned, other = ovu.Bot("learned", seed=5, policy=path), ovu.Bot("easy", seed=6)
    seen = collections.deque(maxlen=lp.DELAY + 1)
    worst, compared = 0.0, 0
    for _ in range(ticks):
        seen.append(match.observation(0))
        got = learned.act(match, 0)
        row = seen[0]
        out = lp.forward(layers, row[None, :])[-1][0]
        # Kick-offs, getting upright and backing off are the bot's own, not the network's.
        if row[lp.KICKOFF] == 0 and not got.upright and (got.throttle not in (-1.0, 1.0) or abs(out[0]) > 0.999):
            worst = max(worst, abs(got.throttle - out[0]), abs(got.steer - out[1]))
            compared += 1
        match.tick(got, other.act(match, 1))
    return worst, compared


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("policy", nargs="?", default="assets/learned-bot.txt")
    args = ap.parse_args()
    _, notes = lp.read(args.policy)
    ok = True
    for note in notes:
        words = note.split()
        if not words or words[0] != "eval":
            print(note)
            continue
        level, matches, minutes, seed = words[1], int(words[3]), float(words[5]), int(words[7])
        recorded = tuple(int(w) for w in (words[9], words[11], words[13], words[15], words[16]))
        replayed = evaluate(args.policy, level, matches, minutes, seed)
        same = replayed == recorded
        ok &= same
        print(f"against {level}: recorded wins-draws-losses {recorded[0]}-{recorded[1]}-{recorded[2]} goals "
              f"{recorded[3]}:{recorded[4]}, replayed {replayed[0]}-{replayed[1]}-{replayed[2]} goals "
              f"{replayed[3]}:{replayed[4]}: {'same' if same else 'DIFFERENT'}")
    worst, compared = largest_difference(args.policy)
    close = compared > 0 and worst < 1e-5
    ok &= close
    print(f"game against NumPy over {compared} ticks: largest difference {worst:.2e}: {'same' if close else 'DIFFERENT'}")
    print("ok" if ok else "the file does not play as it was trained")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

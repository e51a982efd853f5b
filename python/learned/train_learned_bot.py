"""Trains the computer's `learned` level and writes its network for the game.

The network learns by imitation on its own play (DAgger): in matches of the module against the
computer at every level and against itself, the hard computer player says for every state the
network's car reaches what it would do there, and the network is fitted to those answers; each
round lets the network drive more of the time, so it learns to recover from its own mistakes.
After each round the network plays seeded matches against easy and normal through the game's
own C++ level (`ovu.Bot("learned", policy=FILE)`), and the best round so far is what is kept.
It sees what the game's level sees: the observation row of DELAY ticks ago.

Deterministic: the same seed and arguments write the same file (one NumPy thread).

    PYTHONPATH=build/python nice -n 10 /usr/bin/python3 python/learned/train_learned_bot.py \\
        --out assets/learned-bot.txt
"""

import os

os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")  # one thread, and the same sums every run
os.environ.setdefault("OMP_NUM_THREADS", "1")

import argparse
import collections
import tempfile
import time

import numpy as np

import learned_policy as lp
import ovu

OPPONENTS = ["easy", "normal", "hard", "self"]
EVAL_LEVELS = ["easy", "normal"]


def play_and_label(policy_path, opponent, seed, minutes, beta, rng):
    """One match with the network's C++ level as blue (and red, against itself), the hard
    computer labelling every tick each network car sees. Where rng draws below beta the
    teacher's controls are played instead of the network's. Returns (rows, labels)."""
    match = ovu.Match(minutes=minutes)
    student = ovu.Bot("learned", seed=seed, policy=policy_path)
    teacher = ovu.Bot("hard", seed=seed + 1)
    other = student if opponent == "self" else ovu.Bot(opponent, seed=seed + 2)
    learners = [0, 1] if opponent == "self" else [0]
    seen = [collections.deque(maxlen=lp.DELAY + 1) for _ in range(2)]
    rows, labels = [], []
    while not match.is_over:
        chosen = [None, None]
        for car in range(2):
            if car not in learners:
                chosen[car] = other.act(match, car)
                continue
            seen[car].append(match.observation(car, minutes))
            mine = student.act(match, car)
            told = teacher.act(match, car)
            row = seen[car][0]
            # Waiting at a kick-off and getting upright are the bot's own habits, not the network's.
            busy = told.upright or (told.throttle == 0 and told.steer == 0 and not told.boost and not told.jump)
            if row[lp.KICKOFF] == 0 and not busy:
                rows.append(row[:lp.INPUTS])
                labels.append((told.throttle, told.steer, float(told.boost), float(told.jump)))
            chosen[car] = told if rng.random() < beta else mine
        match.tick(chosen[0], chosen[1])
    return rows, labels


def evaluate(policy_path, level, matches, minutes, first_seed):
    """Wins, draws, losses and goals for and against of the learned level as blue."""
    wins = draws = losses = scored = conceded = 0
    for i in range(matches):
        match = ovu.Match(minutes=minutes)
        blue = ovu.Bot("learned", seed=first_seed + 2 * i, policy=policy_path)
        red = ovu.Bot(level, seed=first_seed + 2 * i + 1)
        while not match.is_over:
            match.tick(blue.act(match, 0), red.act(match, 1))
        b, r = match.score
        wins, draws, losses = wins + (b > r), draws + (b == r), losses + (b < r)
        scored, conceded = scored + b, conceded + r
    return wins, draws, losses, scored, conceded


class Adam:
    """Adam over a list of (weights, biases) layers."""

    def __init__(self, layers, rate):
        self.rate = rate
        self.m = [np.zeros_like(p) for layer in layers for p in layer]
        self.v = [np.zeros_like(p) for layer in layers for p in layer]
        self.t = 0

    def step(self, layers, grads):
        self.t += 1
        params = [p for layer in layers for p in layer]
        flat = [g for layer in grads for g in layer]
        new = []
        for i, (p, g) in enumerate(zip(params, flat)):
            self.m[i] = 0.9 * self.m[i] + 0.1 * g
            self.v[i] = 0.999 * self.v[i] + 0.001 * g * g
            step = self.rate * (self.m[i] / (1 - 0.9 ** self.t)) / (np.sqrt(self.v[i] / (1 - 0.999 ** self.t)) + 1e-8)
            new.append((p - step).astype(np.float32))
        return [(new[2 * i], new[2 * i + 1]) for i in range(len(layers))]


def gradients(layers, x, y):
    """Loss and its gradients: squared error of throttle and steering, and for the buttons the
    logistic loss of the last layer's sums (pressed when the sum is above 0)."""
    acts = [x] + lp.forward(layers, x)
    out = acts[-1]
    z = np.arctanh(np.clip(out, -0.999999, 0.999999))
    n = len(x)
    d_out = np.zeros_like(out)
    d_out[:, :2] = 2.0 * (out[:, :2] - y[:, :2]) / n
    p = 1.0 / (1.0 + np.exp(-z[:, 2:]))
    loss = float(np.mean(np.sum((out[:, :2] - y[:, :2]) ** 2, axis=1)) -
                 np.mean(np.sum(y[:, 2:] * np.log(p + 1e-7) + (1 - y[:, 2:]) * np.log(1 - p + 1e-7), axis=1)))
    delta = d_out * (1.0 - out * out)
    delta[:, 2:] = (p - y[:, 2:]) / n  # straight onto the sums, as the logistic loss is on them
    grads = [None] * len(layers)
    for i in range(len(layers) - 1, -1, -1):
        w, _ = layers[i]
        grads[i] = (delta.T @ acts[i], delta.sum(axis=0))
        if i:
            delta = (delta @ w) * (1.0 - acts[i] * acts[i])
    return loss, grads


def fit(layers, adam, x, y, epochs, batch, rng):
    loss = 0.0
    for _ in range(epochs):
        order = rng.permutation(len(x))
        for k in range(0, len(x) - batch + 1, batch):
            idx = order[k:k + batch]
            loss, grads = gradients(layers, x[idx], y[idx])
            layers = adam.step(layers, grads)
    return layers, loss


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", default="assets/learned-bot.txt")
    ap.add_argument("--seed", type=int, default=41)
    ap.add_argument("--rounds", type=int, default=8)
    ap.add_argument("--matches", type=int, default=8, help="matches played and labelled a round")
    ap.add_argument("--minutes", type=float, default=1.0, help="length of every match")
    ap.add_argument("--hidden", type=int, nargs="+", default=[64, 64])
    ap.add_argument("--epochs", type=int, default=4, help="passes over all labelled states a round")
    ap.add_argument("--kept", type=int, default=250000, help="most labelled states kept, the latest")
    ap.add_argument("--eval-matches", type=int, default=6)
    ap.add_argument("--eval-seed", type=int, default=1000)
    args = ap.parse_args()

    rng = np.random.default_rng(args.seed)
    layers = lp.initial(rng, args.hidden)
    adam = Adam(layers, 1e-3)
    xs = np.zeros((0, lp.INPUTS), np.float32)
    ys = np.zeros((0, lp.OUTPUTS), np.float32)
    best, best_score, best_notes = None, None, []
    start = time.time()
    work = tempfile.mkdtemp(prefix="learned-bot-")
    candidate = os.path.join(work, "candidate.txt")
    print(f"{'round':>5} {'beta':>5} {'states':>8} {'loss':>7}  "
          f"{'easy w-d-l goals':>18}  {'normal w-d-l goals':>18}  seconds", flush=True)
    for round_ in range(args.rounds):
        beta = 0.5 ** round_  # the teacher drives all of the first round, then less and less
        lp.write(layers, candidate)
        new_x, new_y = [], []
        for i in range(args.matches):
            opponent = OPPONENTS[i % len(OPPONENTS)]
            seed = args.seed * 1000003 + round_ * 1009 + i * 17
            r, l = play_and_label(candidate, opponent, seed, args.minutes, beta, rng)
            new_x.extend(r)
            new_y.extend(l)
        xs = np.concatenate([xs, np.array(new_x, np.float32)])[-args.kept:]
        ys = np.concatenate([ys, np.array(new_y, np.float32)])[-args.kept:]
        layers, loss = fit(layers, adam, xs, ys, args.epochs, 256, rng)

        lp.write(layers, candidate)
        results = {lv: evaluate(candidate, lv, args.eval_matches, args.minutes, args.eval_seed)
                   for lv in EVAL_LEVELS}
        cols = ["{}-{}-{} {:>3}:{:<3}".format(*results[lv]) for lv in EVAL_LEVELS]
        print(f"{round_:>5} {beta:>5.3f} {len(xs):>8} {loss:>7.4f}  {cols[0]:>18}  {cols[1]:>18}  "
              f"{time.time() - start:7.0f}", flush=True)
        # Best: more points against easy (a win 2, a draw 1), then the goal difference, then normal's.
        score = tuple(v for lv in EVAL_LEVELS for v in (2 * results[lv][0] + results[lv][1],
                                                         results[lv][3] - results[lv][4]))
        if best_score is None or score > best_score:
            best, best_score = [(w.copy(), b.copy()) for w, b in layers], score
            best_notes = [f"eval {lv} matches {args.eval_matches} minutes {args.minutes:g} seed {args.eval_seed} "
                          "wins {} draws {} losses {} goals {} {}".format(*results[lv]) for lv in EVAL_LEVELS]
            best_notes.insert(0, f"trained by python/learned/train_learned_bot.py --seed {args.seed} "
                                 f"--rounds {args.rounds} --epochs {args.epochs}, kept round {round_}")
            # Written as soon as it is the best: a run cut short still leaves what it reached.
            lp.write(best, args.out, best_notes)

    print(f"wrote {args.out}: " + "; ".join(best_notes), flush=True)
    print(f"total seconds {time.time() - start:.0f}", flush=True)


if __name__ == "__main__":
    main()

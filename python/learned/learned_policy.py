"""The learned level's network in NumPy, as the game runs it in C++ (bot/LearnedPolicy.cpp):
fully connected layers, tanh after each, reading the first INPUTS values of a car's
observation row as the car saw it DELAY ticks ago. Outputs: throttle, steering, boost
(pressed above 0) and jump (the same). Shared by the trainer and the checker."""

import numpy as np

INPUTS = 53   # the observation row without its last value, the share of the clock left
OUTPUTS = 4   # throttle, steering, boost, jump
DELAY = 4     # ticks: the learned level sees as late as hard
KICKOFF = 52  # offset of the kick-off flag in the row


def initial(rng, hidden):
    """Layers [(weights (out, in), biases (out,)), ...] for INPUTS -> hidden... -> OUTPUTS."""
    sizes = [INPUTS] + list(hidden) + [OUTPUTS]
    layers = []
    for n_in, n_out in zip(sizes[:-1], sizes[1:]):
        bound = np.sqrt(6.0 / (n_in + n_out))
        layers.append((rng.uniform(-bound, bound, (n_out, n_in)).astype(np.float32), np.zeros(n_out, np.float32)))
    return layers


def forward(layers, x):
    """Every layer's output for rows x; the last is the network's output, each in (-1, 1)."""
    outs = []
    h = np.asarray(x, np.float32)[:, :layers[0][0].shape[1]]
    for w, b in layers:
        h = np.tanh(h @ w.T + b)
        outs.append(h)
    return outs


def controls(layers, x):
    """(throttle, steer, boost, jump) rows for observation rows x, as the game reads them."""
    out = forward(layers, x)[-1]
    return np.concatenate([out[:, :2], (out[:, 2:] > 0).astype(np.float32)], axis=1)


def write(layers, path, notes=()):
    """The game's text format: a header, then per layer its sizes, its weights row by row and
    its biases, with nine significant digits (exactly the float32 values); notes become lines
    starting with '#', which the game skips."""
    lines = ["ovu-policy 1"] + ["# " + n for n in notes]
    for w, b in layers:
        lines.append(f"layer {w.shape[1]} {w.shape[0]}")
        lines.extend(" ".join(f"{v:.9g}" for v in row) for row in w)
        lines.append(" ".join(f"{v:.9g}" for v in b))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def read(path):
    """(layers, notes) from a file that write() made."""
    notes, tokens = [], []
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                notes.append(line[1:].strip())
            else:
                tokens.extend(line.split())
    if tokens[:2] != ["ovu-policy", "1"]:
        raise ValueError(f"{path} is not a policy file")
    layers, i = [], 2
    while i < len(tokens):
        if tokens[i] != "layer":
            raise ValueError(f"{path}: expected a layer at token {i}")
        n_in, n_out = int(tokens[i + 1]), int(tokens[i + 2])
        i += 3
        w = np.array(tokens[i:i + n_in * n_out], np.float32).reshape(n_out, n_in)
        i += n_in * n_out
        b = np.array(tokens[i:i + n_out], np.float32)
        i += n_out
        layers.append((w, b))
    return layers, notes

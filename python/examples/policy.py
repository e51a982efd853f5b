"""A linear policy on part of the environment's observations, shared by the trainer and the
evaluation: the ball's place and motion, the car's own velocity, and the ball and the goal it
attacks as the car sees them (along its own axes)."""

import numpy as np

import ovu

FEATURES = list(range(0, 6)) + list(range(18, 21)) + list(range(43, 52))
INPUTS = len(FEATURES) + 1  # and a constant 1
assert max(FEATURES) < ovu.OBSERVATION_SIZE


def act(observations, weights):
    """Actions for rows of observations; weights is (INPUTS, 5), or (rows, INPUTS, 5) for one
    policy per row. Throttle and steering through tanh, the buttons pressed when positive;
    the upright command is left out."""
    x = np.concatenate([observations[:, FEATURES], np.ones((len(observations), 1), np.float32)], axis=1)
    out = x @ weights if weights.ndim == 2 else np.einsum("ni,nio->no", x, weights)
    actions = np.empty_like(out, dtype=np.float32)
    actions[:, :2] = np.tanh(out[:, :2])
    actions[:, 2:4] = out[:, 2:4] > 0
    actions[:, 4] = 0
    return actions

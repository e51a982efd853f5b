"""The learned level: the game's C++ network gives the controls the training code computes."""

import collections
import os
import sys

import numpy as np
import pytest

import ovu

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.append(os.path.join(ROOT, "python", "learned"))
import learned_policy as lp  # noqa: E402

SHIPPED = os.path.join(ROOT, "assets", "learned-bot.txt")


def test_cpp_network_gives_the_training_codes_controls():
    """Over a match with the learned level in the blue car, every tick it drives by its network
    (play, not a kick-off or getting free) gives the controls NumPy computes from the row it saw."""
    layers, _ = lp.read(SHIPPED)
    match = ovu.Match(minutes=1.0)
    learned, other = ovu.Bot("learned", seed=3), ovu.Bot("normal", seed=4)
    seen = collections.deque(maxlen=lp.DELAY + 1)
    compared = 0
    for _ in range(1500):
        seen.append(match.observation(0))
        got = learned.act(match, 0)
        row = seen[0]
        if row[lp.KICKOFF] == 0 and not got.upright:
            out = lp.forward(layers, row[None, :])[-1][0]
            if got.throttle not in (-1.0, 1.0) or abs(out[0]) > 0.999:  # backing off drives flat out
                assert got.throttle == pytest.approx(out[0], abs=1e-5)
                assert got.steer == pytest.approx(out[1], abs=1e-5)
                for pressed, value in ((got.boost, out[2]), (got.jump, out[3])):
                    if abs(value) > 1e-5:
                        assert pressed == (value > 0)
                compared += 1
        match.tick(got, other.act(match, 1))
    assert compared > 600


def test_policy_file_must_be_one():
    with pytest.raises(ValueError, match="cannot read"):
        ovu.Bot("learned", policy="no/such/file.txt")
    with pytest.raises(ValueError, match="learned level only"):
        ovu.Bot("easy", policy=SHIPPED)

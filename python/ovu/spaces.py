"""Spaces as Gymnasium describes them: Gymnasium's own Box when it can be imported, otherwise
a small Box with the same shape, dtype, low, high, sample(), contains() and seed()."""

from enum import Enum

import numpy as np

try:
    import gymnasium
except ImportError:  # the look-alikes below stand in
    gymnasium = None


class Box:
    """A box in R^n: every value between low and high (either may be infinite)."""

    def __init__(self, low, high, shape=None, dtype=np.float32, seed=None):
        self.dtype = np.dtype(dtype)
        if shape is None:
            shape = np.shape(low)
        self.shape = tuple(int(n) for n in shape)
        self.low = np.broadcast_to(np.asarray(low, self.dtype), self.shape).copy()
        self.high = np.broadcast_to(np.asarray(high, self.dtype), self.shape).copy()
        self._np_random = np.random.default_rng(seed)

    def seed(self, seed=None):
        self._np_random = np.random.default_rng(seed)
        return [seed]

    @property
    def np_random(self):
        return self._np_random

    def sample(self):
        """Uniform where both bounds are finite, normal where neither is, exponential beyond a
        single bound: what Gymnasium's Box does."""
        low, high = self.low.astype(np.float64), self.high.astype(np.float64)
        bounded_low, bounded_high = np.isfinite(low), np.isfinite(high)
        rng = self._np_random
        sample = rng.normal(size=self.shape)
        both = bounded_low & bounded_high
        sample[both] = rng.uniform(low[both], high[both])
        only_low = bounded_low & ~bounded_high
        sample[only_low] = low[only_low] + rng.exponential(size=only_low.sum())
        only_high = bounded_high & ~bounded_low
        sample[only_high] = high[only_high] - rng.exponential(size=only_high.sum())
        return sample.astype(self.dtype)

    def contains(self, x):
        x = np.asarray(x)
        if x.shape != self.shape or not np.can_cast(x.dtype, self.dtype):
            return False
        return bool(np.all(x >= self.low) and np.all(x <= self.high))

    def __contains__(self, x):
        return self.contains(x)

    def __eq__(self, other):
        return (isinstance(other, Box) and self.shape == other.shape and self.dtype == other.dtype
                and np.array_equal(self.low, other.low) and np.array_equal(self.high, other.high))

    def __repr__(self):
        return f"Box({self.low.min()}, {self.high.max()}, {self.shape}, {self.dtype})"


class AutoresetMode(Enum):
    """When a vectorised environment starts an ended episode again (Gymnasium's names)."""
    NEXT_STEP = "NextStep"
    SAME_STEP = "SameStep"
    DISABLED = "Disabled"


def box(low, high, shape, dtype=np.float32):
    """Gymnasium's Box where Gymnasium is importable, else the look-alike."""
    if gymnasium is not None:
        return gymnasium.spaces.Box(low=low, high=high, shape=shape, dtype=dtype)
    return Box(low, high, shape, dtype)


def autoreset_mode(same_step):
    """The metadata's autoreset mode: Gymnasium's enum where it has one, else ours."""
    modes = getattr(getattr(gymnasium, "vector", None), "AutoresetMode", AutoresetMode)
    return modes.SAME_STEP if same_step else modes.NEXT_STEP

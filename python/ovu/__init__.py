"""Ovu's car-soccer match, its computer player, replays and a vectorised environment for
learning, with Gymnasium-style spaces and adapters for Stable-Baselines3 and PettingZoo."""

from ._core import (ACTION_SIZE, BODY_FIELDS, OBSERVATION_SIZE, TICKS_PER_SECOND, Bot, Controls, Event, Match,
                    Replay, quantised, read_replay)
from ._version import __version__
from .vector import VecEnv

__all__ = ["ACTION_SIZE", "BODY_FIELDS", "OBSERVATION_SIZE", "TICKS_PER_SECOND", "Bot", "Controls", "Event",
           "Match", "Replay", "VecEnv", "__version__", "quantised", "read_replay"]

"""ovu.VecEnv: many matches as one vectorised environment."""

import numpy as np

from . import _core, spaces

# Throttle and steering in [-1, 1]; boost, jump and upright count as pressed above 0.5.
ACTION_LOW = np.array([-1, -1, 0, 0, 0], np.float32)
ACTION_HIGH = np.array([1, 1, 1, 1, 1], np.float32)


class VecEnv(_core._VecEnv):
    """Many matches stepped together on C++ threads, with Gymnasium's vector interface.

    VecEnv(num_envs, opponent="bot", level="normal", tick_skip=4, minutes=3.0, seed=0,
    threads=0, reward_weights=None, autoreset_mode="next_step")

    Each episode is a match from the end of its opening kick-off (or a start state) until the
    ball crosses a goal line (terminated, +1 for the scorer, -1 for the other) or the match's
    clock runs out (truncated). Every row is one learning car: match i's blue car, or with
    opponent="self" rows 2i and 2i + 1 for match i's blue and red cars (num_agents rows, and
    the batched spaces have that many). An action (throttle, steer, boost, jump, upright) is
    held for tick_skip ticks.

    autoreset_mode "next_step": the step after an episode ends starts it again (its action for
    that row is not used). "same_step": it starts again within the step, and
    infos["final_obs"] (with the mask infos["_final_obs"]) holds the ended episode's last
    observations. When episodes end, infos["episode"] holds their return "r" and length "l"
    in steps, for the rows that infos["_episode"] marks.

    Reads from other threads (snapshot, state_hash, ticks, reward_weights) wait for a running
    step to finish. close() ends the threads; any later use raises RuntimeError.
    """

    render_mode = None

    def __init__(self, num_envs, opponent="bot", level="normal", tick_skip=4, minutes=3.0, seed=0, threads=0,
                 reward_weights=None, autoreset_mode="next_step"):
        super().__init__(num_envs, opponent, level, tick_skip, minutes, seed, threads, reward_weights,
                         autoreset_mode)
        rows = self.num_agents
        self.single_observation_space = spaces.box(-np.inf, np.inf, (_core.OBSERVATION_SIZE,), np.float32)
        self.single_action_space = spaces.box(ACTION_LOW, ACTION_HIGH, (_core.ACTION_SIZE,), np.float32)
        self.observation_space = spaces.box(-np.inf, np.inf, (rows, _core.OBSERVATION_SIZE), np.float32)
        self.action_space = spaces.box(np.tile(ACTION_LOW, (rows, 1)), np.tile(ACTION_HIGH, (rows, 1)),
                                       (rows, _core.ACTION_SIZE), np.float32)
        self.metadata = {"autoreset_mode": spaces.autoreset_mode(autoreset_mode == "same_step"),
                         "render_modes": []}

    @property
    def unwrapped(self):
        return self

    def render(self):
        """Nothing to draw here: record(i, path) writes a replay the game shows."""
        return None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def __repr__(self):
        return (f"ovu.VecEnv(num_envs={self.num_envs}, tick_skip={self.tick_skip}, "
                f"autoreset_mode={self.autoreset_mode!r})")

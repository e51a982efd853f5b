"""ovu.VecEnv as a Stable-Baselines3 VecEnv. Stable-Baselines3 is imported when wrap() is first
called, not before.

    env = ovu.VecEnv(16, opponent="bot", autoreset_mode="same_step")
    model = stable_baselines3.PPO("MlpPolicy", ovu.sb3.wrap(env))
"""

import time

import numpy as np

_adapter = None


def wrap(env):
    """A Stable-Baselines3 VecEnv over env, whose autoreset_mode must be "same_step" (the
    library's own semantics): one SB3 environment per row of env."""
    if env.autoreset_mode != "same_step":
        raise ValueError('a Stable-Baselines3 VecEnv needs an ovu.VecEnv with autoreset_mode="same_step"')
    global _adapter
    if _adapter is None:
        _adapter = _make_adapter()
    return _adapter(env)


def _make_adapter():
    from stable_baselines3.common.vec_env import VecEnv as SB3VecEnv

    class OvuSB3VecEnv(SB3VecEnv):
        """Each step's infos become one dict per row, with "terminal_observation",
        "TimeLimit.truncated" and, at an episode's end, "episode" (return r, length l in steps,
        seconds since the start t), as SB3's Monitor gives them."""

        def __init__(self, env):
            self.env = env
            self._actions = None
            self._start = time.time()
            super().__init__(env.num_agents, env.single_observation_space, env.single_action_space)

        def reset(self):
            seeds = getattr(self, "_seeds", [None])
            seed = None if seeds is None or all(s is None for s in seeds) else seeds
            if seed is not None and len(seed) != self.env.num_envs:
                seed = seed[0]
            obs, _ = self.env.reset(seed=seed)
            if hasattr(self, "_reset_seeds"):
                self._reset_seeds()
            return obs

        def step_async(self, actions):
            self._actions = np.asarray(actions, np.float32).reshape(self.num_envs, -1)

        def step_wait(self):
            obs, rewards, terminated, truncated, infos = self.env.step(self._actions)
            dones = terminated | truncated
            rows = [{} for _ in range(self.num_envs)]
            if "_episode" in infos:
                elapsed = round(time.time() - self._start, 6)
                for r in np.flatnonzero(infos["_episode"]):
                    rows[r]["episode"] = {"r": float(infos["episode"]["r"][r]), "l": int(infos["episode"]["l"][r]),
                                          "t": elapsed}
            if "_final_obs" in infos:
                for r in np.flatnonzero(infos["_final_obs"]):
                    rows[r]["terminal_observation"] = infos["final_obs"][r]
            for r in np.flatnonzero(dones):
                rows[r]["TimeLimit.truncated"] = bool(truncated[r] and not terminated[r])
            return obs, rewards, dones, rows

        def close(self):
            self.env.close()

        def get_attr(self, attr_name, indices=None):
            return [getattr(self.env, attr_name)] * len(self._get_indices(indices))

        def set_attr(self, attr_name, value, indices=None):
            setattr(self.env, attr_name, value)

        def env_method(self, method_name, *method_args, indices=None, **method_kwargs):
            result = getattr(self.env, method_name)(*method_args, **method_kwargs)
            return [result] * len(self._get_indices(indices))

        def env_is_wrapped(self, wrapper_class, indices=None):
            return [False] * len(self._get_indices(indices))

        def _get_indices(self, indices):
            if indices is None:
                return range(self.num_envs)
            return [indices] if isinstance(indices, int) else indices

    return OvuSB3VecEnv

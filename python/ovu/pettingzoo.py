"""Self-play matches as a PettingZoo-style parallel environment: agents "blue_i" and "red_i"
drive match i's two cars. PettingZoo's ParallelEnv is the base class where PettingZoo is
importable (looked for when parallel_env() is first called); otherwise the same interface
stands alone.

    env = ovu.pettingzoo.parallel_env(num_envs=1, tick_skip=4)
    observations, infos = env.reset(seed=1)
    while env.agents:
        actions = {agent: env.action_space(agent).sample() for agent in env.agents}
        observations, rewards, terminations, truncations, infos = env.step(actions)
"""

import numpy as np

from .vector import VecEnv

_adapter = None


def parallel_env(num_envs=1, **settings):
    """A parallel environment over VecEnv(num_envs, opponent="self", **settings)."""
    global _adapter
    if _adapter is None:
        _adapter = _make_adapter()
    return _adapter(VecEnv(num_envs, opponent="self", **settings))


def _make_adapter():
    try:
        from pettingzoo import ParallelEnv as Base
    except ImportError:
        Base = object

    class OvuParallelEnv(Base):
        """An agent leaves env.agents when its match's episode ends; the episode is over for
        everyone when no agent is left, and reset() starts every match again."""

        metadata = {"name": "ovu_v0", "render_modes": [], "is_parallelizable": True}
        render_mode = None

        def __init__(self, env):
            self.env = env
            self.possible_agents = [f"{colour}_{i}" for i in range(env.num_envs) for colour in ("blue", "red")]
            self.agents = []
            self._row = {agent: row for row, agent in enumerate(self.possible_agents)}
            self._idle = np.zeros(env.single_action_space.shape, np.float32)

        def observation_space(self, agent):
            return self.env.single_observation_space

        def action_space(self, agent):
            return self.env.single_action_space

        def reset(self, seed=None, options=None):
            obs, _ = self.env.reset(seed=seed, options=options)
            self.agents = list(self.possible_agents)
            return {a: obs[self._row[a]] for a in self.agents}, {a: {} for a in self.agents}

        def step(self, actions):
            unknown = set(actions) - set(self.agents)
            if unknown:
                raise ValueError(f"actions for agents that are not playing: {sorted(unknown)}")
            batch = np.tile(self._idle, (len(self.possible_agents), 1))
            for agent, action in actions.items():
                batch[self._row[agent]] = action
            obs, rewards, terminated, truncated, infos = self.env.step(batch)
            live = self.agents
            result = ({a: obs[self._row[a]] for a in live}, {a: float(rewards[self._row[a]]) for a in live},
                      {a: bool(terminated[self._row[a]]) for a in live},
                      {a: bool(truncated[self._row[a]]) for a in live}, {a: {} for a in live})
            if "_episode" in infos:
                for a in live:
                    r = self._row[a]
                    if infos["_episode"][r]:
                        result[4][a]["episode"] = {"r": float(infos["episode"]["r"][r]),
                                                   "l": int(infos["episode"]["l"][r])}
            self.agents = [a for a in live if not (result[2][a] or result[3][a])]
            return result

        def render(self):
            return None

        def close(self):
            self.env.close()

        def state(self):
            raise NotImplementedError("a match's state is its snapshot: env.env.snapshot(i)")

    return OvuParallelEnv

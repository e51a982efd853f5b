"""ovu.VecEnv as learning libraries use it: spaces, autoreset modes, episode statistics, seeds,
start states, close, replays, the adapters, and the arguments it refuses."""

import importlib.util
import os
import pathlib
import subprocess
import sys
import threading

import numpy as np
import pytest

import ovu
import ovu.pettingzoo
from ovu import spaces

OVU_SIM = os.environ.get("OVU_SIM", "build/ovu-sim")
GOAL_LINE = 125.0


def shot_snapshot(z=118.0, speed=60.0):
    """A match just after its kick-off with the ball rolling into red's goal."""
    shot = ovu.Match()
    while shot.kickoff_active:
        shot.tick()
    shot.set_ball((2, 5, z), velocity=(0, 0, speed))
    return shot.snapshot()


def verify(path):
    result = subprocess.run([OVU_SIM, "--verify-replay", str(path)], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    return result.stdout


# ---- spaces and metadata -------------------------------------------------------------------


@pytest.mark.parametrize("opponent, rows", [("bot", 3), ("self", 6)])
def test_spaces_describe_the_rows_and_the_action_bounds(opponent, rows):
    env = ovu.VecEnv(3, opponent=opponent)
    assert env.num_envs == 3 and env.num_agents == rows
    assert env.single_observation_space.shape == (ovu.OBSERVATION_SIZE,)
    assert env.observation_space.shape == (rows, ovu.OBSERVATION_SIZE)
    assert env.single_action_space.dtype == np.float32
    np.testing.assert_array_equal(env.single_action_space.low, [-1, -1, 0, 0, 0])
    np.testing.assert_array_equal(env.single_action_space.high, [1, 1, 1, 1, 1])
    assert env.action_space.shape == (rows, 5)
    obs, _ = env.reset()
    assert env.observation_space.contains(obs)
    actions = env.action_space.sample()
    assert env.action_space.contains(actions)
    env.step(actions)


def test_the_look_alike_box_samples_within_its_bounds_and_refuses_what_is_outside():
    box = spaces.Box(np.array([-1, 0, -np.inf], np.float32), np.array([1, 1, np.inf], np.float32), (3,))
    box.seed(3)
    samples = np.stack([box.sample() for _ in range(200)])
    assert samples.dtype == np.float32 and all(box.contains(s) for s in samples)
    assert samples[:, 0].min() < -0.5 and samples[:, 0].max() > 0.5
    for outside in [np.array([2, 0.5, 0], np.float32), np.zeros(2, np.float32), np.zeros((1, 3), np.float32),
                    np.array([0, -0.1, 0], np.float32), np.zeros(3, complex)]:
        assert not box.contains(outside)
    box.seed(3)
    np.testing.assert_array_equal(box.sample(), samples[0])


def test_metadata_names_the_autoreset_mode():
    assert ovu.VecEnv(1).metadata["autoreset_mode"].value == "NextStep"
    assert ovu.VecEnv(1, autoreset_mode="same_step").metadata["autoreset_mode"].value == "SameStep"
    with pytest.raises(ValueError, match="autoreset_mode"):
        ovu.VecEnv(1, autoreset_mode="sometimes")


# ---- episodes ------------------------------------------------------------------------------


def run_until_done(env, actions, limit=2000):
    for _ in range(limit):
        out = env.step(actions)
        if out[2].any() or out[3].any():
            return out
    raise AssertionError("no episode ended")


@pytest.mark.parametrize("mode", ["next_step", "same_step"])
def test_a_goal_ends_with_the_ball_in_the_net_and_the_episode_restarts_as_the_mode_says(mode):
    env = ovu.VecEnv(2, opponent="idle", reward_weights={"touch": 0.5}, autoreset_mode=mode)
    env.set_start_state(0, shot_snapshot())
    start, _ = env.reset()
    rewards_seen = np.zeros(2)
    steps = 0
    while True:
        obs, rewards, terminated, truncated, infos = env.step(np.zeros((2, 5)))
        rewards_seen += rewards
        steps += 1
        if terminated.any():
            break
    assert terminated.tolist() == [True, False] and not truncated.any()
    assert infos["_episode"].tolist() == [True, False]
    assert infos["episode"]["l"][0] == steps and infos["episode"]["r"][0] == pytest.approx(rewards_seen[0])
    assert rewards[0] == pytest.approx(1.0)
    if mode == "next_step":
        final = obs[0]
        np.testing.assert_array_equal(env.step(np.zeros((2, 5)))[0][0], start[0])
    else:
        assert infos["_final_obs"].tolist() == [True, False]
        final = infos["final_obs"][0]
        np.testing.assert_array_equal(obs[0], start[0])
        assert not infos["final_obs"][1].any()
    assert final[2] * 100 > GOAL_LINE  # the ball past the line, not back on the kick-off spot


def test_the_clock_truncates_and_episode_statistics_count_steps():
    env = ovu.VecEnv(2, opponent="idle", tick_skip=5, minutes=0.05, autoreset_mode="same_step")
    first, _ = env.reset()
    obs, rewards, terminated, truncated, infos = run_until_done(env, np.zeros((2, 5)))
    assert truncated.all() and not terminated.any()
    assert infos["episode"]["l"].tolist() == [36, 36] and infos["final_obs"][:, 53].tolist() == [0.0, 0.0]
    np.testing.assert_array_equal(obs, first)  # already the next episode's start


def bot_run(env, steps=40):
    rng = np.random.default_rng(0)  # the same actions in every row
    return np.stack([env.step(np.tile(rng.uniform(-1, 1, 5), (env.num_agents, 1)))[0] for _ in range(steps)])


def test_seeds_one_for_all_or_one_each_and_an_unseeded_reset_goes_on():
    env = ovu.VecEnv(3, opponent="bot", threads=2)
    env.reset(seed=[7, 8, 7])
    first = bot_run(env)
    np.testing.assert_array_equal(first[:, 0], first[:, 2])  # the same seed, the same opponent
    assert not np.array_equal(first[:, 0], first[:, 1])
    env.reset()
    assert not np.array_equal(bot_run(env), first)  # the next episodes, not the same again
    env.reset(seed=[7, 8, 7])
    np.testing.assert_array_equal(bot_run(env), first)
    env.reset(seed=7)
    shared = bot_run(env)
    assert not np.array_equal(shared[:, 0], shared[:, 2])  # one seed for all: a stream per match


def test_bad_seeds_and_options_are_refused_with_value_error():
    env = ovu.VecEnv(3, opponent="idle")
    for seed in [-1, 2**64, 1.5, "1", True, [1, 2], [1, 2, -3], [1, 2, None]]:
        for make in [lambda: env.reset(seed=seed), lambda: ovu.VecEnv(1, seed=seed), lambda: ovu.Bot(seed=seed)]:
            with pytest.raises(ValueError, match="seed"):
                make()
    with pytest.raises(ValueError, match="option"):
        env.reset(options={"start": 1})
    env.reset(seed=np.uint64(2**64 - 1), options={})


def test_start_states_for_one_match_or_each_and_bad_bytes_change_nothing():
    env = ovu.VecEnv(3, opponent="idle")
    plain, _ = env.reset()
    shot = shot_snapshot()
    env.set_start_state(1, shot)
    obs, _ = env.reset()
    np.testing.assert_array_equal(obs[[0, 2]], plain[[0, 2]])
    assert obs[1, 2] * 100 == pytest.approx(118.0)
    env.set_start_state([None, None, shot])
    obs, _ = env.reset()
    np.testing.assert_array_equal(obs[:2], plain[:2])
    assert obs[2, 2] * 100 == pytest.approx(118.0)
    for bad in [([shot, b"junk", shot],), (3, shot), ([shot],), ("text",)]:
        with pytest.raises(ValueError):
            env.set_start_state(*bad)
    np.testing.assert_array_equal(env.reset()[0][:2], plain[:2])


def test_close_ends_the_environment():
    env = ovu.VecEnv(2, threads=2)
    env.reset()
    env.close()
    env.close()
    assert env.closed
    for use in [lambda: env.step(np.zeros((2, 5))), env.reset, lambda: env.state_hash(0), lambda: env.ticks]:
        with pytest.raises(RuntimeError, match="closed"):
            use()


def test_reads_from_another_thread_see_whole_steps():
    env = ovu.VecEnv(8, opponent="bot", threads=2)
    env.reset()
    between = {env.state_hash(7)}
    stop = threading.Event()

    def stepper():
        for _ in range(60):
            env.step(np.zeros((8, 5)))
            between.add(env.state_hash(7))
        stop.set()

    thread = threading.Thread(target=stepper)
    thread.start()
    seen = []
    while not stop.is_set():
        seen.append(env.snapshot(7))
    thread.join()
    match = ovu.Match()
    for snapshot in seen:
        match.restore(snapshot)
        assert match.state_hash() in between


# ---- replays -------------------------------------------------------------------------------


def test_record_writes_replays_that_verify(tmp_path):
    env = ovu.VecEnv(2, opponent="bot", minutes=0.1, autoreset_mode="same_step")
    env.reset(seed=3)
    rng = np.random.default_rng(1)
    for _ in range(30):
        env.step(rng.uniform(-1, 1, (2, 5)))
    _, _, _, _, infos = env.step(rng.uniform(-1, 1, (2, 5)))
    env.record(1, tmp_path / "now.ovureplay")  # a pathlib.Path
    replay = ovu.read_replay(tmp_path / "now.ovureplay")
    assert (replay.ticks, replay.final_hash) == (infos["ticks"][1], env.state_hash(1))
    verify(tmp_path / "now.ovureplay")

    run_until_done(env, rng.uniform(-1, 1, (2, 5)))
    env.record(0, str(tmp_path / "ended.ovureplay"))  # the episode that just ended
    assert ovu.read_replay(str(tmp_path / "ended.ovureplay")).ticks > replay.ticks
    verify(tmp_path / "ended.ovureplay")

    env.set_start_state(0, shot_snapshot())
    env.reset()
    with pytest.raises(ValueError, match="start state"):
        env.record(0, tmp_path / "shot.ovureplay")
    assert not (tmp_path / "shot.ovureplay").exists()


def test_a_goal_recorded_counts_in_the_replay(tmp_path):
    env = ovu.VecEnv(1, opponent="idle", tick_skip=4)
    env.reset()
    # Straight at the ball from the kick-off spot, boosting: the ball goes in.
    for _ in range(400):
        _, rewards, terminated, truncated, _ = env.step(np.array([[1.0, 0, 1, 0, 0]]))
        if terminated[0] or truncated[0]:
            break
    assert terminated[0] and rewards[0] == 1.0
    env.record(0, tmp_path / "goal.ovureplay")
    verify(tmp_path / "goal.ovureplay")
    match = ovu.Match()
    replay = ovu.read_replay(tmp_path / "goal.ovureplay")
    goals = [e.team for t in range(replay.ticks) for e in match.tick(replay.controls[t, 0], replay.controls[t, 1])
             if e.type == "goal"]
    assert goals == ["blue"]


def test_a_match_stepped_from_python_saves_a_replay_unless_it_was_changed_by_hand(tmp_path):
    match = ovu.Match(minutes=0.5)
    bot = ovu.Bot("hard", seed=2)
    rng = np.random.default_rng(5)
    for _ in range(200):
        match.tick(ovu.quantised(rng.uniform(-1, 1, 5)), ovu.quantised(bot.act(match, 1)))
    match.save_replay(tmp_path / "match.ovureplay")
    assert ovu.read_replay(tmp_path / "match.ovureplay").final_hash == match.state_hash()
    verify(tmp_path / "match.ovureplay")

    fine = ovu.Match()
    fine.tick((0.3, 0, 0, 0, 0))
    staged = ovu.Match()
    staged.set_ball((0, 20, 0))
    restored = ovu.Match()
    restored.restore(match.snapshot())
    for m, why in [(fine, "1/127"), (staged, "staged"), (restored, "restored")]:
        with pytest.raises(ValueError, match=why):
            m.save_replay(tmp_path / "bad.ovureplay")
    assert not (tmp_path / "bad.ovureplay").exists()


# ---- arguments -----------------------------------------------------------------------------


def test_observation_uses_the_matchs_own_length():
    match = ovu.Match(minutes=1.0)
    for _ in range(400):
        match.tick()
    assert match.observation(0)[53] == pytest.approx(match.remaining_seconds / 60.0)
    assert match.observation(0, minutes=3.0)[53] == pytest.approx(match.remaining_seconds / 180.0)


@pytest.mark.parametrize("call", [
    lambda m: m.set_car(0, (1e30, 2, 0)),
    lambda m: m.set_car(1, (0, 2, 138)),
    lambda m: m.set_ball((0, -3, 0)),
    lambda m: m.set_ball((76, 10, 0)),
    lambda m: m.set_car(-1, (0, 2, 0)),
    lambda m: m.set_car(1.0, (0, 2, 0)),
    lambda m: m.observation(2),
    lambda m: m.tick(("a", 0, 0, 0, 0)),
    lambda m: ovu.Bot().act("match", 0),
    lambda m: ovu.read_replay(12),
    lambda m: ovu.Match(minutes="3"),
    lambda m: ovu.VecEnv(2.5),
    lambda m: ovu.VecEnv(1, tick_skip=-1),
    lambda m: ovu.VecEnv(1, threads=None),
    lambda m: ovu.VecEnv(1, opponent=3),
    lambda m: ovu.VecEnv(1).state_hash(1),
    lambda m: ovu.VecEnv(1).record(-1, "x"),
])
def test_bad_arguments_raise_value_error_without_cast_messages(call):
    match = ovu.Match()
    before = match.state_hash()
    with pytest.raises(ValueError) as caught:
        call(match)
    assert "cast" not in str(caught.value).lower() and "incompatible" not in str(caught.value)
    assert match.state_hash() == before


# ---- adapters ------------------------------------------------------------------------------


def test_the_parallel_env_names_both_cars_and_drops_them_when_their_match_ends():
    env = ovu.pettingzoo.parallel_env(num_envs=2, tick_skip=6, minutes=0.02)
    assert env.possible_agents == ["blue_0", "red_0", "blue_1", "red_1"]
    observations, infos = env.reset(seed=1)
    assert set(observations) == set(env.agents) == set(env.possible_agents)
    assert env.observation_space("red_1").shape == (ovu.OBSERVATION_SIZE,)
    np.testing.assert_allclose(observations["blue_0"], observations["red_0"], atol=1e-3)  # mirrored
    steps = 0
    while env.agents:
        actions = {agent: env.action_space(agent).sample() for agent in env.agents}
        observations, rewards, terminations, truncations, infos = env.step(actions)
        steps += 1
    assert steps == 12 and all(truncations.values()) and "episode" in infos["red_1"]
    with pytest.raises(ValueError, match="not playing"):
        env.step({"blue_0": np.zeros(5, np.float32)})
    env.close()


@pytest.mark.skipif(importlib.util.find_spec("stable_baselines3") is None, reason="Stable-Baselines3 missing")
def test_the_sb3_adapter_steps_with_same_step_resets():
    import ovu.sb3
    with pytest.raises(ValueError, match="same_step"):
        ovu.sb3.wrap(ovu.VecEnv(1))
    venv = ovu.sb3.wrap(ovu.VecEnv(2, opponent="idle", tick_skip=6, minutes=0.02, autoreset_mode="same_step"))
    obs = venv.reset()
    assert obs.shape == (2, ovu.OBSERVATION_SIZE)
    for _ in range(12):
        obs, rewards, dones, infos = venv.step(np.zeros((2, 5), np.float32))
    assert dones.all() and infos[0]["TimeLimit.truncated"] and "terminal_observation" in infos[0]
    assert infos[1]["episode"]["l"] == 12
    venv.close()


def test_the_ppo_example_trains_and_prints_its_curve(tmp_path):
    example = pathlib.Path(__file__).parent.parent / "examples" / "ppo.py"
    out = subprocess.run([sys.executable, str(example),
                          "--num-envs", "4", "--num-steps", "32", "--total-timesteps", "1024",
                          "--episode-seconds", "1", "--threads", "1", "--out", str(tmp_path / "p.npz")],
                         capture_output=True, text=True, env=dict(os.environ))
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    assert lines[0].split()[:3] == ["steps", "episodes", "return"] and len(lines) >= 4
    assert (tmp_path / "p.npz").exists()

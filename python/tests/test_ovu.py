"""The ovu module against the game's own match, bot, replays and headless program."""

import os
import struct
import subprocess

import numpy as np
import pytest

import ovu

OVU_SIM = os.environ.get("OVU_SIM", "build/ovu-sim")
IDLE = (0, 0, 0, 0, 0)


def play_through_kickoff(match):
    while match.kickoff_active:
        match.tick(IDLE, IDLE)


def mirrored(v):
    """Half a turn about the vertical axis: what red sees of blue's side."""
    return (-v[0], v[1], -v[2])


def half_turn(q):
    """The rotation (w, x, y, z) after a further half turn about +y: (0, 0, 1, 0) * q."""
    w, x, y, z = q
    return (-y, z, w, -x)


# ---- the match ----------------------------------------------------------------------------


def test_match_steps_with_controls_and_reports_events_as_named_tuples():
    match = ovu.Match(minutes=1.0)
    events = match.tick(ovu.Controls(), ovu.Controls())
    assert [e.type for e in events] == ["kickoff_start", "countdown"]
    assert events[1].index == 5 and events[1].car is None
    play_through_kickoff(match)
    start = match.cars[0].copy()
    for _ in range(30):
        match.tick(ovu.Controls(throttle=1.0), (0, 0, 0, 0, 0))
    assert match.cars[0][2] > start[2] + 1.0  # drove towards +z
    jumped = [e for _ in range(5) for e in match.tick(IDLE, ovu.Controls(jump=True)) if e.type == "jump"]
    assert [e.car for e in jumped] == [1]
    assert match.ball.shape == (13,) and match.cars.shape == (2, 13)
    assert match.ball.dtype == np.float32
    assert match.score == (0, 0)
    assert 59.0 < match.remaining_seconds < 60.0


def test_match_refuses_controls_that_are_not_five_numbers():
    match = ovu.Match()
    for bad in [(1, 0, 0, 0), "fives", (float("nan"), 0, 0, 0, 0), ("a", 0, 0, 0, 0), None]:
        with pytest.raises(ValueError):
            match.tick(bad, IDLE)
    assert match.ticks == 0


def test_staging_puts_bodies_and_boost_and_refuses_what_is_no_place():
    match = ovu.Match()
    play_through_kickoff(match)
    match.set_ball((3, 5, 123), velocity=(0, 0, 30))
    match.set_car(1, (20, 2, 40), rotation=(0, 0, 1, 0), velocity=(1, 0, 0))
    match.set_boost(0, 250)
    assert np.allclose(match.ball[:3], (3, 5, 123)) and np.allclose(match.ball[7:10], (0, 0, 30))
    assert np.allclose(match.cars[1][:3], (20, 2, 40)) and np.allclose(match.cars[1][3:7], (0, 0, 1, 0))
    assert match.boost[0] == 100.0
    goals = [e for _ in range(30) for e in match.tick(IDLE, IDLE) if e.type == "goal"]
    assert [(g.team, g.car) for g in goals] == [("blue", None)]
    assert match.score == (1, 0)

    before = match.state_hash()
    for stage in [
        lambda: match.set_car(2, (0, 2, 0)),
        lambda: match.set_ball((0, float("inf"), 0)),
        lambda: match.set_ball((0, 5, 0), rotation=(0, 0, 0, 0)),
        lambda: match.set_ball((0, 5)),
        lambda: match.set_car(0, (0, 2, 0), angular_velocity=(float("nan"), 0, 0)),
        lambda: match.set_boost(1, float("nan")),
    ]:
        with pytest.raises(ValueError):
            stage()
    assert match.state_hash() == before


def test_a_restored_snapshot_steps_exactly_like_the_original():
    rng = np.random.default_rng(4)
    controls = rng.uniform(-1, 1, size=(700, 2, 5))
    original = ovu.Match()
    for t in range(400):
        original.tick(controls[t, 0], controls[t, 1])
    snapshot = original.snapshot()
    copy = ovu.Match()
    copy.restore(snapshot)
    assert copy.state_hash() == original.state_hash()
    for t in range(400, 700):
        assert original.tick(controls[t, 0], controls[t, 1]) == copy.tick(controls[t, 0], controls[t, 1])
        assert copy.state_hash() == original.state_hash(), f"tick {t}"
    assert copy.snapshot() == original.snapshot()


def test_bytes_that_are_not_a_snapshot_raise_and_change_nothing():
    match = ovu.Match()
    for _ in range(100):
        match.tick((1, 0.3, 1, 0, 0), IDLE)
    good = match.snapshot()
    before = match.state_hash()
    for bad in [b"", b"not a snapshot", good[:-1], good + b"\0", bytes(len(good))]:
        with pytest.raises(ValueError):
            match.restore(bad)
        assert match.state_hash() == before
    with pytest.raises(ValueError, match="bytes"):
        match.restore("text")


# ---- the same match as the game's --------------------------------------------------------


@pytest.mark.parametrize("level", ["easy", "normal", "hard", "adaptive", "learned"])
def test_python_bots_play_the_same_match_as_ovu_sim(level):
    ticks, seed = 900, 7
    out = subprocess.run(
        [OVU_SIM, "--matches", "1", "--ticks", str(ticks), "--seed", str(seed), "--blue", "bot", "--red", "bot",
         "--level", level],
        check=True, capture_output=True, text=True).stdout
    sim_hash = int(out.split("hash ")[1].split()[0], 16)

    # ovu-sim: a clock that does not run out in that time, each car's bot seeded seed*2 + car.
    match = ovu.Match(minutes=ticks / 3600 + 1.0)
    blue, red = ovu.Bot(level, seed=seed * 2), ovu.Bot(level, seed=seed * 2 + 1)
    for _ in range(ticks):
        b = blue.act(match, 0)
        r = red.act(match, 1)
        assert isinstance(b, ovu.Controls)
        match.tick(b, r)
    assert f"{match.state_hash():016x}" == f"{sim_hash:016x}"


def test_an_unknown_bot_level_or_car_is_refused():
    with pytest.raises(ValueError, match="level"):
        ovu.Bot("superb")
    with pytest.raises(ValueError, match="car"):
        ovu.Bot().act(ovu.Match(), 2)


# ---- replays -----------------------------------------------------------------------------


def fnv1a(data):
    h = 0xCBF29CE484222325
    for byte in data:
        h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def replay_bytes(minutes, runs, hashes):
    """A replay file as the game writes it: runs of (ticks, [six field bytes])."""
    ticks = sum(n for n, _ in runs)
    body = struct.pack("<dQ", minutes, ticks) + b"".join(struct.pack("<Q", h) for h in hashes)
    previous = [0] * 6
    for n, fields in runs:
        assert n < 128
        mask = sum(1 << i for i in range(6) if fields[i] != previous[i])
        body += bytes([n, mask]) + bytes(fields[i] & 0xFF for i in range(6) if mask & (1 << i))
        previous = fields
    return b"OVUR" + struct.pack("<IQ", 2, fnv1a(body)) + body


def test_read_replay_gives_controls_and_hashes_and_ovu_sim_verifies_them(tmp_path):
    # blue: forward for 100 ticks, then left with boost for 30; red stands.
    runs = [(100, [127, 0, 0, 0, 0, 0]), (30, [127, -127, 1, 0, 0, 0])]
    match = ovu.Match(minutes=0.5)
    hashes = []
    for n, f in runs:
        for _ in range(n):
            match.tick((f[0] / 127, f[1] / 127, f[2] & 1, 0, 0), IDLE)
            if match.ticks % 60 == 0:
                hashes.append(match.state_hash())
    hashes.append(match.state_hash())
    path = tmp_path / "drive.ovureplay"
    path.write_bytes(replay_bytes(0.5, runs, hashes))

    replay = ovu.read_replay(str(path))
    assert (replay.minutes, replay.ticks, replay.final_hash) == (0.5, 130, hashes[-1])
    assert list(replay.hashes) == hashes[:-1]
    assert replay.controls.shape == (130, 2, 5) and replay.ball_commands.shape == (130, 2)
    assert (replay.controls[:100, 0] == (1, 0, 0, 0, 0)).all()
    assert (replay.controls[100:, 0] == (1, -1, 1, 0, 0)).all()
    assert not replay.controls[:, 1].any()
    result = subprocess.run([OVU_SIM, "--verify-replay", str(path)], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr


def test_from_replay_takes_over_the_match_at_a_tick(tmp_path):
    match = ovu.Match(minutes=0.5)
    hashes = {}
    for t in range(1, 501):
        match.tick((1, -1 if t > 400 else 0, t % 3 == 0, 0, 0), IDLE)
        hashes[match.ticks] = match.state_hash()
    path = tmp_path / "drive.ovureplay"
    match.save_replay(str(path))

    for tick in (0, 318, 450, 500):
        taken = ovu.Match.from_replay(str(path), tick)
        assert taken.ticks == tick
        assert taken.minutes == 0.5
        if tick:
            assert taken.state_hash() == hashes[tick]
    # Played on with the recorded controls, it is the recorded match.
    taken = ovu.Match.from_replay(str(path), 450)
    for t in range(451, 501):
        taken.tick((1, -1, t % 3 == 0, 0, 0), IDLE)
    assert taken.state_hash() == hashes[500]
    with pytest.raises(ValueError, match="taken over"):
        taken.save_replay(str(tmp_path / "again.ovureplay"))
    for tick in (-1, 501, 2.5):
        with pytest.raises(ValueError, match="tick must be"):
            ovu.Match.from_replay(str(path), tick)
    with pytest.raises(ValueError, match="missing"):
        ovu.Match.from_replay(str(tmp_path / "missing.ovureplay"), 0)


def test_goal_replays_hold_the_kickoff_after_a_goal_only_when_asked():
    kickoffs = {}
    for goal_replays in (False, True):
        match = ovu.Match(minutes=0.5, goal_replays=goal_replays)
        play_through_kickoff(match)
        match.set_ball((3, 5, 120), velocity=(0, 0, 30))
        while match.score == (0, 0):
            match.tick(IDLE, IDLE)
        goal = match.ticks
        held = 0
        while match.in_goal_replay:
            match.tick(IDLE, IDLE)
            held += 1
        assert match.kickoff_active
        kickoffs[goal_replays] = held
    # 1.5 s of banner and 4 s shown again at half speed.
    assert kickoffs == {False: 0, True: 570}


def test_bad_replay_files_raise_the_readers_message(tmp_path):
    missing = tmp_path / "missing.ovureplay"
    with pytest.raises(ValueError, match="missing.ovureplay"):
        ovu.read_replay(str(missing))
    good = replay_bytes(0.5, [(10, [0] * 6)], [0])
    for name, data, problem in [
        ("short", good[:20], "truncated"),
        ("flipped", good[:40] + bytes([good[40] ^ 1]) + good[41:], "corrupted"),
        ("other", b"RIFF" + good[4:], ""),
    ]:
        path = tmp_path / name
        path.write_bytes(data)
        with pytest.raises(ValueError, match=problem) as caught:
            ovu.read_replay(str(path))
        assert name in str(caught.value)


# ---- the vectorised environment ----------------------------------------------------------


def test_vecenv_steps_like_the_match_with_the_same_actions():
    env = ovu.VecEnv(3, opponent="idle", tick_skip=4, minutes=1.0, threads=2)
    obs, infos = env.reset(seed=5)
    assert obs.shape == (3, ovu.OBSERVATION_SIZE) and obs.dtype == np.float32
    actions = np.random.default_rng(1).uniform(-1, 1, size=(50, 3, 5)).astype(np.float32)
    for k in range(50):
        obs, rewards, terminated, truncated, infos = env.step(actions[k])
        assert not terminated.any() and not truncated.any()

    for i in range(3):
        match = ovu.Match(minutes=1.0)
        play_through_kickoff(match)
        for k in range(50):
            held = np.array(ovu.quantised(actions[k, i]), np.float32)  # the environment keeps a replay's steps
            for t in range(4):
                match.tick(held, IDLE)
                held[4] = 0  # upright acts once a step
        assert env.state_hash(i) == match.state_hash()
        np.testing.assert_array_equal(obs[i], match.observation(0, minutes=1.0))
        assert infos["ticks"][i] == match.ticks


@pytest.mark.parametrize("opponent", ["bot", "random"])
def test_the_same_seed_and_actions_give_the_same_observations(opponent):
    def run(seed):
        env = ovu.VecEnv(4, opponent=opponent, tick_skip=4, seed=seed, threads=2)
        seen = [env.reset()[0]]
        rng = np.random.default_rng(2)
        for _ in range(120):
            seen.append(env.step(rng.uniform(-1, 1, size=(4, 5)))[0])
        return np.stack(seen), [env.state_hash(i) for i in range(4)]

    first, hashes = run(3)
    again, hashes_again = run(3)
    np.testing.assert_array_equal(first, again)
    assert hashes == hashes_again
    other, _ = run(4)
    assert not np.array_equal(first, other)  # the opponents' randomness follows the seed


def test_mirrored_observations_of_a_mirrored_situation_are_equal():
    ball = ((12, 9, -30), (0.9, 0.1, 0.3, 0.3), (5, 2, 40), (1, 2, 3))
    blue = ((-20, 2, -60), (0.96, 0, 0.28, 0), (3, 0, 25), (0, 1.5, 0))
    red = ((30, 4, 70), (0.7, 0.1, -0.7, 0.1), (-10, 1, -5), (0.5, -1, 0.2))
    a, b = ovu.Match(), ovu.Match()
    for m in (a, b):
        play_through_kickoff(m)
    a.set_ball(*ball)
    a.set_car(0, *blue)
    a.set_car(1, *red)
    a.set_boost(0, 80)
    a.set_boost(1, 20)

    def mirror(p, q, v, w):
        return mirrored(p), half_turn(q), mirrored(v), mirrored(w)

    b.set_ball(*mirror(*ball))
    b.set_car(1, *mirror(*blue))  # the same situation with the colours swapped
    b.set_car(0, *mirror(*red))
    b.set_boost(1, 80)
    b.set_boost(0, 20)
    np.testing.assert_allclose(a.observation(0), b.observation(1), atol=1e-5)
    np.testing.assert_allclose(a.observation(1), b.observation(0), atol=1e-5)
    assert not np.allclose(a.observation(0), a.observation(1), atol=1e-2)

    # Self-play: both rows of a match at its start see the same thing (the cars settled from
    # their drop to within a thousandth of a unit of each other's mirror image).
    env = ovu.VecEnv(2, opponent="self")
    obs, _ = env.reset()
    assert obs.shape == (4, ovu.OBSERVATION_SIZE)
    np.testing.assert_allclose(obs[0], obs[1], atol=1e-3)


def run_until_done(env, actions, limit=2000):
    for step in range(limit):
        obs, rewards, terminated, truncated, infos = env.step(actions)
        if terminated.any() or truncated.any():
            return step, obs, rewards, terminated, truncated
    raise AssertionError("no episode ended")


def test_a_goal_ends_the_episode_and_the_next_step_starts_afresh():
    env = ovu.VecEnv(2, opponent="self", tick_skip=4)
    obs0, _ = env.reset()
    # A shot from the start: match 0's ball staged rolling into the red goal.
    shot = ovu.Match()
    play_through_kickoff(shot)
    shot.set_ball((2, 5, 118), velocity=(0, 0, 60))
    env.set_start_state(shot.snapshot())
    env.reset()
    _, obs, rewards, terminated, truncated = run_until_done(env, np.zeros((4, 5)))
    assert terminated.tolist() == [True, True, True, True] and not truncated.any()
    assert rewards.tolist() == [1.0, -1.0, 1.0, -1.0]  # blue scored, red conceded
    obs, rewards, terminated, truncated, infos = env.step(np.full((4, 5), 7.0))  # ignored
    assert not terminated.any() and not truncated.any() and not rewards.any()
    np.testing.assert_array_equal(obs, env.reset()[0])
    env.set_start_state(None)
    np.testing.assert_array_equal(env.reset()[0], obs0)
    with pytest.raises(ValueError):
        env.set_start_state(b"no snapshot")


def test_the_end_of_the_clock_truncates_and_the_next_step_starts_afresh():
    env = ovu.VecEnv(2, opponent="idle", tick_skip=5, minutes=0.05)  # 180 ticks of play
    first, _ = env.reset()
    step, obs, rewards, terminated, truncated = run_until_done(env, np.zeros((2, 5), dtype=np.float32))
    assert step == 35 and truncated.all() and not terminated.any() and not rewards.any()
    assert obs[0, 53] == 0.0  # no clock left
    obs, rewards, terminated, truncated, _ = env.step(np.zeros((2, 5)))
    np.testing.assert_array_equal(obs, first)
    assert not truncated.any()


def test_shaping_weights_add_to_the_goal_reward():
    env = ovu.VecEnv(1, opponent="idle", reward_weights={"car_to_ball": 1.0})
    assert env.reward_weights == {"touch": 0.0, "car_to_ball": 1.0, "ball_to_goal": 0.0}
    env.reset()
    rewards = [env.step(np.array([[1.0, 0, 1, 0, 0]]))[1][0] for _ in range(20)]
    assert rewards[-1] > 0.2  # boosting straight at the ball
    env.reward_weights = {"car_to_ball": 0.0}
    assert env.step(np.array([[1.0, 0, 1, 0, 0]]))[1][0] == 0.0
    with pytest.raises(ValueError, match="speed"):
        env.reward_weights = {"speed": 1.0}


@pytest.mark.parametrize("actions, problem", [
    (np.zeros((3, 4)), r"shape \(3, 5\), got \(3, 4\)"),
    (np.zeros((2, 5)), r"got \(2, 5\)"),
    (np.zeros(15), r"got \(15,\)"),
    (np.zeros((3, 5, 1)), r"got \(3, 5, 1\)"),
    (np.zeros((3, 5), dtype=np.complex64), "dtype complex64"),
    (np.array([["1"] * 5] * 3), "dtype <U1"),
    (np.array([[None] * 5] * 3), "dtype object"),
    (np.where(np.eye(3, 5) > 0, np.nan, 0.0), r"actions\[0, 0\] is not a finite number"),
    (np.where(np.eye(3, 5, k=2) > 0, np.inf, 0.0), r"actions\[0, 2\] is not a finite number"),
    (np.full((3, 5), 1e39), "not a finite number"),  # beyond float32
])
@pytest.mark.filterwarnings("ignore:overflow encountered in cast")
def test_every_bad_action_is_refused(actions, problem):
    env = ovu.VecEnv(3, opponent="bot")
    env.reset()
    before = [env.state_hash(i) for i in range(3)]
    with pytest.raises(ValueError, match=problem):
        env.step(actions)
    assert [env.state_hash(i) for i in range(3)] == before
    env.step(np.zeros((3, 5), dtype=np.int32))  # whole numbers are numbers


def test_bad_settings_are_refused():
    for kwargs in [dict(num_envs=0), dict(num_envs=1, opponent="nobody"), dict(num_envs=1, tick_skip=0),
                   dict(num_envs=1, minutes=0), dict(num_envs=1, level="superb"), dict(num_envs=1, threads=-1)]:
        with pytest.raises(ValueError):
            ovu.VecEnv(**kwargs)

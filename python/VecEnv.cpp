#include "python/VecEnv.h"

#include "python/Observation.h"

#include <cmath>

namespace {
constexpr int kActionSize = 5;
constexpr float kRandomBoostChance = 0.3f; // of a step, for the random opponent
constexpr float kRandomJumpChance = 0.05f;

uint64_t splitMix(uint64_t& state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

float unitFrom(uint64_t& state) // [0, 1)
{
    return static_cast<float>(splitMix(state) >> 40) / static_cast<float>(1ull << 24);
}

// One stream per match and episode, all drawn from the environment's seed.
uint64_t episodeSeed(uint64_t seed, size_t env, uint64_t episode)
{
    uint64_t state = seed;
    uint64_t mixed = splitMix(state) ^ (static_cast<uint64_t>(env) * 0x2545f4914f6cdd1dull);
    mixed = splitMix(mixed) ^ episode;
    return splitMix(mixed);
}
}

bool parseOpponent(const std::string& text, Opponent& opponent)
{
    if (text == "bot")
        opponent = Opponent::Bot;
    else if (text == "idle")
        opponent = Opponent::Idle;
    else if (text == "random")
        opponent = Opponent::Random;
    else if (text == "self")
        opponent = Opponent::Self;
    else
        return false;
    return true;
}

CarControls controlsFromAction(const float* action)
{
    CarControls controls;
    controls.throttle = action[0];
    controls.steer = action[1];
    controls.boost = action[2] > 0.5f;
    controls.jump = action[3] > 0.5f;
    controls.upright = action[4] > 0.5f;
    return controls;
}

VecEnv::VecEnv(const VecEnvSettings& settings)
    : config(settings)
    , pool(settings.threads)
{
    MatchSettings matchSettings;
    matchSettings.gameTimeMinutes = config.minutes;
    Match opening(matchSettings);
    while (opening.state().kickoffActive && !opening.isOver())
        opening.tick({}, {});
    playBegins = opening.snapshot();
    start = playBegins;

    matches.resize(static_cast<size_t>(config.numEnvs));
    for (Env& env : matches)
        env.match = std::make_unique<Match>(matchSettings);
    for (int i = 0; i < config.numEnvs; ++i) {
        slots.push_back({i, 0});
        if (config.opponent == Opponent::Self)
            slots.push_back({i, 1});
    }
    envTicks.assign(matches.size(), 0);
}

void VecEnv::startEpisode(Env& env, size_t index)
{
    env.match->restore(start);
    const uint64_t seed = episodeSeed(config.seed, index, env.episode++);
    env.random = seed;
    env.bot = config.opponent == Opponent::Bot ? std::make_unique<Bot>(1, config.level, seed) : nullptr;
    env.done = false;
}

bool VecEnv::setStartState(const MatchSnapshot* snapshot)
{
    if (!snapshot) {
        start = playBegins;
        return true;
    }
    Match probe;
    if (!probe.restore(*snapshot))
        return false;
    start = *snapshot;
    return true;
}

void VecEnv::reset(const uint64_t* seed, float* observations)
{
    if (seed)
        config.seed = *seed;
    pool.run(matches.size(), [&](size_t i) {
        matches[i].episode = 0;
        startEpisode(matches[i], i);
        observeEnv(i, observations);
    });
}

CarControls VecEnv::opponentControls(Env& env, int tickInStep)
{
    switch (config.opponent) {
    case Opponent::Bot: return env.bot->decide(*env.match);
    case Opponent::Random:
        if (tickInStep == 0) {
            CarControls& c = env.randomControls;
            c.throttle = unitFrom(env.random) * 2.0f - 1.0f;
            c.steer = unitFrom(env.random) * 2.0f - 1.0f;
            c.boost = unitFrom(env.random) < kRandomBoostChance;
            c.jump = unitFrom(env.random) < kRandomJumpChance;
        }
        return env.randomControls;
    case Opponent::Idle:
    case Opponent::Self: break;
    }
    return {};
}

// Runs one match's step; the number of ticks it ran.
int VecEnv::stepEnv(size_t index, const float* actions, float* rewards, bool& terminated, bool& truncated)
{
    Env& env = matches[index];
    const bool self = config.opponent == Opponent::Self;
    const size_t firstRow = self ? 2 * index : index;
    const int rows = self ? 2 : 1;
    terminated = truncated = false;
    for (int r = 0; r < rows; ++r)
        rewards[firstRow + static_cast<size_t>(r)] = 0.0f;
    if (env.done) {
        startEpisode(env, index);
        return 0;
    }

    CarControls controls[2];
    for (int r = 0; r < rows; ++r)
        controls[r] = controlsFromAction(actions + (firstRow + static_cast<size_t>(r)) * kActionSize);
    int touches[2] = {0, 0};
    int goal = 0; // +1 blue scored, -1 red scored
    int ticks = 0;
    for (int t = 0; t < config.tickSkip && goal == 0 && !env.match->isOver(); ++t) {
        if (!self)
            controls[1] = opponentControls(env, t);
        for (const MatchEvent& event : env.match->tick(controls[0], controls[1])) {
            if (event.type == EventType::Goal)
                goal = event.team == Team::Blue ? 1 : -1;
            else if (event.type == EventType::BallTouch && event.car >= 0 && event.car < 2)
                ++touches[event.car];
        }
        ++ticks;
        // One-shot commands act once, in the first tick of the step.
        controls[0].upright = controls[1].upright = false;
    }
    terminated = goal != 0;
    truncated = !terminated && env.match->isOver();
    env.done = terminated || truncated;

    for (int r = 0; r < rows; ++r) {
        const int car = r;
        const Shaping shaping = shapingOf(*env.match, car);
        float reward = static_cast<float>(car == 0 ? goal : -goal);
        reward += weights.touch * static_cast<float>(touches[car]);
        reward += weights.carToBall * shaping.carToBall;
        reward += weights.ballToGoal * shaping.ballToGoal;
        rewards[firstRow + static_cast<size_t>(r)] = reward;
    }
    return ticks;
}

void VecEnv::observeEnv(size_t index, float* observations) const
{
    const bool self = config.opponent == Opponent::Self;
    const Match& m = *matches[index].match;
    if (self) {
        observe(m, 0, config.minutes, observations + 2 * index * kObservationSize);
        observe(m, 1, config.minutes, observations + (2 * index + 1) * kObservationSize);
    } else {
        observe(m, 0, config.minutes, observations + index * kObservationSize);
    }
}

void VecEnv::step(const float* actions, float* observations, float* rewards, bool* terminated, bool* truncated)
{
    const bool self = config.opponent == Opponent::Self;
    pool.run(matches.size(), [&](size_t i) {
        bool ended = false, cut = false;
        envTicks[i] = stepEnv(i, actions, rewards, ended, cut);
        const size_t firstRow = self ? 2 * i : i;
        for (size_t r = 0; r < (self ? 2u : 1u); ++r) {
            terminated[firstRow + r] = ended;
            truncated[firstRow + r] = cut;
        }
        observeEnv(i, observations);
    });
    for (int ticks : envTicks)
        totalTicks += ticks;
}

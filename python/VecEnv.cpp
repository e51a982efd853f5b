#include "python/VecEnv.h"

#include "python/Observation.h"
#include "sim/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {
constexpr int kActionSize = 5;
constexpr size_t kMostMatchBytes = 1 << 20; // a larger span holds other things too: no prefetching
constexpr size_t kCacheLine = 64;
constexpr int kWarmTicks = 2;

uint64_t splitMix(uint64_t& state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// One stream per match and episode, all drawn from the match's seed and its index.
uint64_t episodeSeed(uint64_t seed, uint64_t index, uint64_t episode)
{
    uint64_t state = seed;
    uint64_t mixed = splitMix(state) ^ (index * 0x2545f4914f6cdd1dull);
    mixed = splitMix(mixed) ^ episode;
    return splitMix(mixed);
}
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
    openingTicks = opening.ticks();

    matches.resize(static_cast<size_t>(config.numEnvs));
    for (size_t i = 0; i < matches.size(); ++i) {
        // Made one after another on one thread, a match's allocations lie between these two;
        // a restore and a few ticks make the buffers that only grow in play.
        void* before = std::malloc(1);
        matches[i].match = std::make_unique<Match>(matchSettings);
        matches[i].match->restore(playBegins);
        for (int t = 0; t < kWarmTicks; ++t)
            matches[i].match->tick({}, {});
        void* after = std::malloc(1);
        const char* first = static_cast<const char*>(std::min(before, after, std::less<void*>()));
        const char* last = static_cast<const char*>(std::max(before, after, std::less<void*>()));
        if (static_cast<size_t>(last - first) <= kMostMatchBytes) {
            matches[i].memory = first;
            matches[i].memoryBytes = static_cast<size_t>(last - first);
        }
        std::free(before);
        std::free(after);
        matches[i].seed = config.seed;
        matches[i].seedIndex = i;
    }
    for (int i = 0; i < config.numEnvs; ++i) {
        slots.push_back({i, 0});
        if (config.selfPlay)
            slots.push_back({i, 1});
    }
    envTicks.assign(matches.size(), 0);
}

void VecEnv::startEpisode(Env& env)
{
    env.match->restore(env.start ? *env.start : playBegins);
    const uint64_t seed = episodeSeed(env.seed, env.seedIndex, env.episode++);
    env.opponent = config.selfPlay ? nullptr : makeDriver(config.opponent, 1, seed);
    env.done = false;
    env.returns[0] = env.returns[1] = 0.0f;
    env.steps = 0;
    env.scored = false;
    // An episode cut short by a reset is not kept: only one that ended can be recorded later.
    if (env.ended)
        std::swap(env.recording, env.lastRecording);
    else
        env.lastRecording.clear(openingTicks);
    env.ended = false;
    env.recording.clear(openingTicks);
    if (env.start)
        env.recording.lose("the episode began from a start state of its own, which a replay cannot hold");
}

bool VecEnv::setStartState(int env, const MatchSnapshot* snapshot)
{
    std::shared_ptr<const MatchSnapshot> start;
    if (snapshot) {
        Match probe;
        if (!probe.restore(*snapshot))
            return false;
        start = std::make_shared<const MatchSnapshot>(*snapshot);
    }
    for (size_t i = 0; i < matches.size(); ++i) {
        if (env < 0 || static_cast<size_t>(env) == i)
            matches[i].start = start;
    }
    return true;
}

void VecEnv::reset(const std::vector<uint64_t>* seeds, float* observations)
{
    pool.run(matches.size(), [&](size_t i) {
        Env& env = matches[i];
        if (seeds && seeds->size() == 1) {
            env.seed = (*seeds)[0];
            env.seedIndex = i;
        } else if (seeds) {
            // A seed of its own: the same seed gives the same stream in any match.
            env.seed = (*seeds)[i];
            env.seedIndex = 0;
        }
        if (seeds)
            env.episode = 0;
        startEpisode(env);
        observeEnv(i, observations);
    });
}

// Runs one match's ticks of a step, while its state is in this core's cache; stops where the
// ball has crossed a goal line (goal: +1 into red's goal, -1 into blue's) or the clock ran out.
int VecEnv::playTicks(Env& env, const Env* next, CarControls controls[2], int& goal, int touches[2])
{
    const bool self = config.selfPlay;
    int ticks = 0;
    for (int t = 0; t < config.tickSkip && goal == 0 && !env.match->isOver(); ++t) {
        // The next match's memory, asked for at once: it arrives while this one runs,
        // instead of one cache miss after another when its turn comes.
        if (t == 0 && next && next->memory) {
            for (size_t at = 0; at < next->memoryBytes; at += kCacheLine)
                __builtin_prefetch(next->memory + at, 0, 3);
        }
        if (!self)
            controls[1] = quantisedControls(env.opponent->next(*env.match));
        for (const MatchEvent& event : env.match->tick(controls[0], controls[1])) {
            if (event.type == EventType::Goal) // from a start state with the ball already in
                goal = event.team == Team::Blue ? 1 : -1;
            else if (event.type == EventType::BallTouch && event.car >= 0 && event.car < 2)
                ++touches[event.car];
        }
        env.recording.add(controls[0], controls[1]);
        ++ticks;
        // The goal counts in the next tick, which also starts the kick-off: the episode ends
        // here, with the ball past the line.
        if (env.match->state().ballInRedGoal)
            goal = 1;
        else if (env.match->state().ballInBlueGoal)
            goal = -1;
        // One-shot commands act once, in the first tick of the step.
        controls[0].upright = controls[1].upright = false;
    }
    return ticks;
}

// Runs one match's step; the number of ticks it ran.
int VecEnv::stepEnv(size_t index, const float* actions, const StepOutput& out)
{
    Env& env = matches[index];
    const bool self = config.selfPlay;
    const size_t firstRow = self ? 2 * index : index;
    const int rows = self ? 2 : 1;
    for (int r = 0; r < rows; ++r) {
        const size_t row = firstRow + static_cast<size_t>(r);
        out.rewards[row] = 0.0f;
        out.terminated[row] = out.truncated[row] = out.episodeEnded[row] = false;
    }
    if (env.done) {
        startEpisode(env);
        observeEnv(index, out.observations);
        return 0;
    }

    CarControls controls[2];
    for (int r = 0; r < rows; ++r)
        controls[r] = quantisedControls(controlsFromAction(actions + (firstRow + static_cast<size_t>(r)) * kActionSize));
    int touches[2] = {0, 0};
    int goal = 0;
    const Env* next = index + 1 < matches.size() ? &matches[index + 1] : nullptr;
    const int ticks = playTicks(env, next, controls, goal, touches);
    const bool terminated = goal != 0;
    const bool truncated = !terminated && env.match->isOver();
    env.scored = terminated;
    ++env.steps;

    for (int car = 0; car < rows; ++car) {
        const size_t row = firstRow + static_cast<size_t>(car);
        const Shaping shaping = shapingOf(*env.match, car);
        float reward = static_cast<float>(car == 0 ? goal : -goal);
        reward += weights.touch * static_cast<float>(touches[car]);
        reward += weights.carToBall * shaping.carToBall;
        reward += weights.ballToGoal * shaping.ballToGoal;
        out.rewards[row] = reward;
        env.returns[car] += reward;
        out.terminated[row] = terminated;
        out.truncated[row] = truncated;
    }
    if (terminated || truncated)
        endEpisode(env, index, firstRow, rows, out);
    else
        observeEnv(index, out.observations);
    return ticks;
}

void VecEnv::endEpisode(Env& env, size_t index, size_t firstRow, int rows, const StepOutput& out)
{
    for (int car = 0; car < rows; ++car) {
        const size_t row = firstRow + static_cast<size_t>(car);
        out.episodeEnded[row] = true;
        out.episodeReturns[row] = env.returns[car];
        out.episodeLengths[row] = env.steps;
    }
    env.lastHash = env.match->stateHash();
    env.lastScored = env.scored;
    env.ended = true;
    if (!config.sameStep) {
        env.done = true;
        observeEnv(index, out.observations);
        return;
    }
    observeEnv(index, out.finalObservations);
    startEpisode(env);
    observeEnv(index, out.observations);
}

void VecEnv::observeEnv(size_t index, float* observations) const
{
    const bool self = config.selfPlay;
    const Match& m = *matches[index].match;
    if (self) {
        observe(m, 0, config.minutes, observations + 2 * index * kObservationSize);
        observe(m, 1, config.minutes, observations + (2 * index + 1) * kObservationSize);
    } else {
        observe(m, 0, config.minutes, observations + index * kObservationSize);
    }
}

void VecEnv::step(const float* actions, const StepOutput& out)
{
    pool.run(matches.size(), [&](size_t i) { envTicks[i] = stepEnv(i, actions, out); });
    for (int ticks : envTicks)
        totalTicks += ticks;
}

bool VecEnv::record(int index, const std::string& path, std::string& error) const
{
    const Env& env = matches[static_cast<size_t>(index)];
    MatchSettings settings;
    settings.gameTimeMinutes = config.minutes;
    // An episode that has not run a tick yet: the one before it, if there was one.
    const bool previous = env.recording.ticks() == openingTicks && env.lastRecording.ticks() > openingTicks &&
                          !env.done;
    if (env.done || !previous) {
        // The goal is scored in the tick after the ball crosses the line: one more idle tick
        // lets the replay show it counted.
        return env.recording.write(path, settings, env.match->stateHash(), env.done && env.scored ? 1 : 0, error);
    }
    return env.lastRecording.write(path, settings, env.lastHash, env.lastScored ? 1 : 0, error);
}

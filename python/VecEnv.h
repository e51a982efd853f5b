#pragma once

#include "bot/Bot.h"
#include "python/WorkerPool.h"
#include "sim/Match.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Who plays the car that is not learning.
enum class Opponent { Bot, Idle, Random, Self };

// "bot", "idle", "random" or "self"; false for anything else.
bool parseOpponent(const std::string& text, Opponent& opponent);

struct VecEnvSettings {
    int numEnvs = 1;
    Opponent opponent = Opponent::Bot;
    BotLevel level = BotLevel::Normal;
    int tickSkip = 4;       // ticks each action is held for
    double minutes = 3.0;   // of play per episode at most
    uint64_t seed = 0;
    int threads = 0;        // 0: one per processor
};

// Weights of the optional shaping terms added to the goal reward (+1 scored, -1 conceded).
struct RewardWeights {
    float touch = 0.0f;      // per ball touch of the agent's car
    float carToBall = 0.0f;  // times the car's speed towards the ball / 100, after each step
    float ballToGoal = 0.0f; // times the ball's speed towards the attacked goal / 100
};

// Many matches stepped together, for learning: each episode is a match from the moment its
// opening kick-off ends, until the first goal (terminated) or the end of its clock
// (truncated). An agent's action is held for tickSkip ticks. A finished episode's match
// starts again at the next step, whose action for it is not used (the next-step autoreset
// of vectorised environments). With Opponent::Self both cars learn: row 2i is match i's blue
// car, row 2i + 1 its red car; otherwise row i is match i's blue car.
class VecEnv {
public:
    explicit VecEnv(const VecEnvSettings& settings);

    int agents() const { return static_cast<int>(slots.size()); }
    int envs() const { return static_cast<int>(matches.size()); }
    int threads() const { return pool.threads(); }
    const VecEnvSettings& settings() const { return config; }
    RewardWeights weights;

    // Where episodes start from now on: a match's snapshot, or the moment the opening kick-off
    // of a new match ends (nullptr). False, changing nothing, for bytes that are not a snapshot.
    bool setStartState(const MatchSnapshot* snapshot);
    // Every match afresh; a new seed for the opponents' randomness when given.
    void reset(const uint64_t* seed, float* observations);
    // actions: agents() rows of 5 (throttle, steer, boost, jump, upright), already checked to be
    // numbers; writes agents() rows of observations, rewards and flags. Thread-safe against
    // nothing: one call at a time, and it may run without the Python lock.
    void step(const float* actions, float* observations, float* rewards, bool* terminated, bool* truncated);

    const Match& match(int env) const { return *matches[static_cast<size_t>(env)].match; }
    int64_t ticksRun() const { return totalTicks; } // over all steps and resets' starts

private:
    struct Slot {
        int env;
        int car;
    };
    struct Env {
        std::unique_ptr<Match> match;
        std::unique_ptr<Bot> bot;
        uint64_t random = 0;
        uint64_t episode = 0;
        bool done = false;
        CarControls randomControls;
    };

    void startEpisode(Env& env, size_t index);
    int stepEnv(size_t index, const float* actions, float* rewards, bool& terminated, bool& truncated);
    void observeEnv(size_t index, float* observations) const;
    CarControls opponentControls(Env& env, int tickInStep); // for the red car

    VecEnvSettings config;
    MatchSnapshot playBegins; // a match the moment its opening kick-off ends
    MatchSnapshot start;      // where episodes start
    std::vector<Env> matches;
    std::vector<Slot> slots;
    std::vector<int> envTicks;
    int64_t totalTicks = 0;
    WorkerPool pool;
};

// Controls from one row of an action: throttle and steer as given (the match clamps them),
// buttons pressed above 0.5.
CarControls controlsFromAction(const float* action);

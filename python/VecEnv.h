#pragma once

#include "play/DriverName.h"
#include "python/EpisodeRecording.h"
#include "python/WorkerPool.h"
#include "sim/Match.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct VecEnvSettings {
    int numEnvs = 1;
    DriverSetup opponent{DriverKind::Bot}; // who drives the car that is not learning (red)
    bool selfPlay = false;                 // or: both cars learn, nobody drives
    int tickSkip = 4;       // ticks each action is held for
    double minutes = 3.0;   // of play per episode at most
    uint64_t seed = 0;
    int threads = 0;        // 0: one per processor
    bool sameStep = false;  // autoreset in the step that ends an episode (else in the next one)
};

// Weights of the optional shaping terms added to the goal reward (+1 scored, -1 conceded).
struct RewardWeights {
    float touch = 0.0f;      // per ball touch of the agent's car
    float carToBall = 0.0f;  // times the car's speed towards the ball / 100, after each step
    float ballToGoal = 0.0f; // times the ball's speed towards the attacked goal / 100
};

// Where a step writes, agents() rows each. finalObservations is used in same-step mode only:
// the row of an episode that ended gets its last observation there, and its start's in
// observations. An episode's return and length (in steps) are written where it ended.
struct StepOutput {
    float* observations = nullptr;
    float* rewards = nullptr;
    bool* terminated = nullptr;
    bool* truncated = nullptr;
    float* finalObservations = nullptr;
    bool* episodeEnded = nullptr;
    float* episodeReturns = nullptr;
    int32_t* episodeLengths = nullptr;
};

// Many matches stepped together, for learning: each episode is a match from the moment its
// opening kick-off ends (or an own start state), until the ball crosses a goal line
// (terminated; the last observation shows it there) or the end of its clock (truncated). An
// agent's action is held for tickSkip ticks. After an episode ends, its match starts again
// at the next step, whose action for it is not used (next-step autoreset), or within the
// same step (same-step). With selfPlay both cars learn: row 2i is match i's blue car,
// row 2i + 1 its red car; otherwise row i is match i's blue car. Throttle and steering are
// kept on a replay's steps of 1/127, for every driver, so every episode can be recorded.
class VecEnv {
public:
    explicit VecEnv(const VecEnvSettings& settings);

    int agents() const { return static_cast<int>(slots.size()); }
    int envs() const { return static_cast<int>(matches.size()); }
    int threads() const { return pool.threads(); }
    const VecEnvSettings& settings() const { return config; }
    RewardWeights weights;

    // Where match env's episodes start from now on (env -1: every match's): a match's
    // snapshot, or the moment the opening kick-off of a new match ends (nullptr). False,
    // changing nothing, for bytes that are not a snapshot.
    bool setStartState(int env, const MatchSnapshot* snapshot);
    // Every match starts a new episode. With seeds (one for all, or one per match), the
    // randomness of the opponents starts again from them; without, it goes on where it was.
    void reset(const std::vector<uint64_t>* seeds, float* observations);
    // actions: agents() rows of 5 (throttle, steer, boost, jump, upright), already checked to be
    // numbers. One call at a time; it may run without the Python lock.
    void step(const float* actions, const StepOutput& out);

    const Match& match(int env) const { return *matches[static_cast<size_t>(env)].match; }
    int64_t ticksRun() const { return totalTicks; } // over all steps
    // Writes a replay of match env's episode (the one that just ended if the current one has
    // not run yet); false with a one-line `error`.
    bool record(int env, const std::string& path, std::string& error) const;

private:
    struct Slot {
        int env;
        int car;
    };
    struct Env {
        std::unique_ptr<Match> match;
        std::unique_ptr<Driver> opponent; // the red car's, unless both cars learn
        std::shared_ptr<const MatchSnapshot> start; // nullptr: the opening's end
        uint64_t seed = 0;      // the stream's own seed and where it is within it
        uint64_t seedIndex = 0;
        uint64_t episode = 0;
        bool done = false;
        float returns[2] = {0.0f, 0.0f};
        int32_t steps = 0;
        EpisodeRecording recording, lastRecording;
        uint64_t lastHash = 0; // the state the last episode ended in
        bool lastScored = false;
        bool scored = false;
        bool ended = false; // the current episode has ended (and is not yet replaced)
        // Where the match's memory mostly lies (its allocations, made one after another).
        const char* memory = nullptr;
        size_t memoryBytes = 0;
    };

    void startEpisode(Env& env);
    int stepEnv(size_t index, const float* actions, const StepOutput& out);
    int playTicks(Env& env, const Env* next, CarControls controls[2], int& goal, int touches[2]);
    void endEpisode(Env& env, size_t index, size_t firstRow, int rows, const StepOutput& out);
    void observeEnv(size_t index, float* observations) const;

    VecEnvSettings config;
    MatchSnapshot playBegins; // a match the moment its opening kick-off ends
    int64_t openingTicks = 0; // the idle ticks that take a new match there
    std::vector<Env> matches;
    std::vector<Slot> slots;
    std::vector<int> envTicks;
    int64_t totalTicks = 0;
    WorkerPool pool;
};

// Controls from one row of an action: throttle and steer as given (the match clamps them),
// buttons pressed above 0.5.
CarControls controlsFromAction(const float* action);

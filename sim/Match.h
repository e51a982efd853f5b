#pragma once

#include "pose/Pose.h"
#include "sim/Controls.h"
#include "sim/GameState.h"
#include "sim/Korvale.h"
#include "sim/MatchEvent.h"
#include "sim/MatchTiming.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PhysicsScene;
class RigidBody;
class StateWriter;

// What a match is made from: the settings that change the simulation.
struct MatchSettings {
    double gameTimeMinutes = 3.0; // of play; kick-offs do not count
    // After each goal a replay of it (kGoalReplayPhaseTicks, unless skipped) before the
    // kick-off. Off, the kick-off follows the goal at once, as it always has.
    bool goalReplays = false;
};

// Where a moving body is and how it moves, as a view or a bot reads it.
struct BodyState {
    Pose pose;
    glm::vec3 linearVelocity{0.0f};  // units/s
    glm::vec3 angularVelocity{0.0f}; // rad/s
};

// A match's whole state as bytes; restoring it gives a match that steps exactly like the one
// it was taken from.
struct MatchSnapshot {
    std::vector<unsigned char> bytes;
};

// One match: its physics world, its rules and its timers, and nothing else. It knows no
// window, clock or device; it advances one fixed tick of 1/60 s at a time from the two cars'
// controls and reports what happened. Any number of matches can live in one process, on any
// threads (one thread per match at a time). The same controls give the same states, tick for
// tick, in every process.
class Match {
public:
    explicit Match(const MatchSettings& settings = {});
    ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // One tick: frame rules (jump locks, pick-ups, the kick-off's end), the one-shot commands,
    // the goal check, driving, the physics step and the clock. Returns the tick's events, valid
    // until the next call. A match that is over does not change any more.
    const std::vector<MatchEvent>& tick(const CarControls& blue, const CarControls& red);

    const GameState& state() const { return gameState; }
    int64_t ticks() const { return tickCount; } // ticks run so far
    bool isOver() const { return gameState.remainingTicks <= 0; }
    double remainingSeconds() const;
    // The kick-off countdown as shown: 5, 4, 3, 2, 1 and for the last 0.3 s 0; -1 during play.
    int countdown() const;
    // Seconds since the current kick-off began; 0 during play and a goal replay.
    double kickoffSeconds() const;
    // Between a goal and its kick-off while the goal is shown again (banner, then replay).
    bool inGoalReplay() const { return gameState.goalReplayEndTick >= 0; }
    bool hasGoalReplays() const { return goalReplays; }
    // Ticks since the goal during a goal replay (0 in the tick after it); -1 otherwise. The
    // view shows the banner for kGoalBannerTicks, then the kGoalReplaySourceTicks before
    // the goal at half speed.
    int64_t goalReplayTicks() const;
    // Bottle k stands on the pitch once more than 10 s have passed since it was taken.
    bool isBottleShown(int k) const;

    BodyState ball() const;
    BodyState car(int k) const; // 0 blue, 1 red

    // A hash of everything that affects later ticks (bodies, rules, timers, caches).
    uint64_t stateHash() const;
    MatchSnapshot snapshot() const;
    // False, changing nothing, for bytes that are not a snapshot of a match.
    bool restore(const MatchSnapshot& snapshot);

    // The world's snapshot in Bullet's own file format; false when it cannot be written.
    bool writeCapture(const std::string& path);

    // Staging a situation, between ticks, for tests, tools and training: the ball or a car is
    // put exactly where the state says, moving as it says (any rotation of non-zero length), and a
    // car's boost set (clamped to 0..100). Nothing else changes: the clock, the score and the
    // kick-off go on as they were, and the next tick's step sees the new state as if the bodies
    // had arrived there. False, changing nothing, for a car other than 0 or 1 or a value that
    // is not finite (or a zero rotation).
    bool setBall(const BodyState& state);
    bool setCar(int k, const BodyState& state);
    bool setBoost(int k, float boost);

    // The physics world itself, for the simulation's own tests and tools that look into it
    // (staging goes through the calls above).
    PhysicsScene& physics() { return *world; }
    GameState& mutableState() { return gameState; }

private:
    RigidBody& carBody(int k); // 0 blue, 1 red
    template <typename MatchType, typename Transfer>
    static void transferRules(MatchType& match, Transfer&& transfer);
    void save(StateWriter& out) const;
    void applyFrameRules();
    void applyCommands(const CarControls& blue, const CarControls& red);
    void checkForGoal();
    void scoreGoal(Team team);
    void startKickoff();
    void checkGoalReplay(const CarControls& blue, const CarControls& red);
    void reportContacts();
    void runClock();
    void emit(EventType type, int car = -1, int index = -1);

    GameState gameState;
    bool goalReplays = false;
    int64_t tickCount = 0;
    int shownCountdown = -1; // the number the last Countdown event announced
    std::vector<std::pair<int, int>> touching; // body id pairs touching after the last tick
    std::vector<MatchEvent> events;
    Korvale receiver;
    std::unique_ptr<PhysicsScene> world;
};

// The hash as players and scripts see it: 16 hexadecimal digits.
std::string hashText(uint64_t hash);

#pragma once

#include "sim/Controls.h"
#include "sim/Match.h"

#include <cstdint>
#include <vector>

// A recorded match: the settings it was made from and the controls of both cars for every
// tick, with the state hash after every 60th tick and after the last. A match is
// deterministic, so replaying is re-simulating: the same controls give the same match, and
// the hashes show that it did.

constexpr int64_t kReplayHashInterval = kTicksPerSecond;           // ticks between stored hashes
constexpr int64_t kMaxReplayTicks = int64_t{24} * 3600 * kTicksPerSecond; // 24 hours of ticks

// Throttle and steering as a replay keeps them: in steps of 1/127 (a keyboard's -1, 0 and 1
// exactly), clamped to [-1, 1], a value that is not a number as 0. A recorded match must be
// driven by quantised controls, or its replay would differ from it.
CarControls quantisedControls(const CarControls& controls);

// Both cars' controls for one tick.
struct ReplayTick {
    CarControls blue;
    CarControls red;
};

// One car's quantised controls in eight bits and two small numbers, as the file stores them.
struct PackedControls {
    int8_t throttle = 0; // -127..127, value * 127
    int8_t steer = 0;
    uint8_t buttons = 0; // kButton* bits and the ball command
    bool operator==(const PackedControls& other) const
    {
        return throttle == other.throttle && steer == other.steer && buttons == other.buttons;
    }
    bool operator!=(const PackedControls& other) const { return !(*this == other); }
};

constexpr uint8_t kButtonBoost = 1 << 0;
constexpr uint8_t kButtonJump = 1 << 1;
constexpr uint8_t kButtonUpright = 1 << 2;
constexpr int kBallCommandShift = 3;   // bits 3-4: BallCommand
constexpr uint8_t kButtonSkipReplay = 1 << 5;
constexpr uint8_t kButtonsUsed = 0x3f; // bits 6-7 are always 0

PackedControls packControls(const CarControls& controls);
CarControls unpackControls(const PackedControls& packed);

// Ticks in a row with the same controls.
struct ReplayRun {
    uint32_t ticks = 0;
    PackedControls blue;
    PackedControls red;
};

class Replay {
public:
    explicit Replay(const MatchSettings& settings = {}) : matchSettings(settings) {}

    const MatchSettings& settings() const { return matchSettings; }

    // A match taken over from a replay is recorded from the state it was taken at, which the
    // replay keeps (its tick is the replay's first); every other replay starts from a fresh
    // match of its settings. Ticks, runs and hashes count from the start: the hash after tick
    // 60 of such a replay is the one after match tick startTick() + 60.
    // Starts the recording from `match` as it stands; only before any tick is recorded.
    void startFrom(const Match& match);
    bool takenOver() const { return !startState.bytes.empty(); }
    const MatchSnapshot& start() const { return startState; }
    int64_t startTick() const { return firstTick; }
    // Puts `match`, made from settings(), where the replay starts; false when the stored start
    // is not the state of a match.
    bool setUp(Match& match) const;

    int64_t ticks() const { return tickCount; } // ticks recorded, from the start
    const std::vector<ReplayRun>& runs() const { return controlRuns; }
    // hashes()[i] is the state hash after tick (i + 1) * kReplayHashInterval.
    const std::vector<uint64_t>& hashes() const { return secondHashes; }
    uint64_t finalHash() const { return lastHash; } // after ticks()

    // After a tick of `match` that ran with these (quantised) controls: keeps them, and the
    // state hash on every kReplayHashInterval-th tick. Keeps nothing and returns false when
    // the match did not advance to the next tick of the recording (it was over), or when the
    // recording is full (kMaxReplayTicks).
    bool recordTick(const Match& match, const CarControls& blue, const CarControls& red);
    // The same for a recorder that keeps the match's states apart from a Match (network play
    // confirms ticks long after it ran them): `hashAfter` is the state hash after the tick.
    bool recordTick(const CarControls& blue, const CarControls& red, uint64_t hashAfter);
    // Takes the final hash from the match the recording ends with; false when that match is
    // not at the recording's last tick.
    bool finish(const Match& match);
    void finish(uint64_t finalHash) { lastHash = finalHash; }

    // For the file reader: the parts, as read and already checked.
    void assign(int64_t ticks, std::vector<ReplayRun> runs, std::vector<uint64_t> hashes, uint64_t finalHash);
    void assignStart(MatchSnapshot start, int64_t tick);

private:
    MatchSettings matchSettings;
    MatchSnapshot startState; // empty: a fresh match
    int64_t firstTick = 0;
    int64_t tickCount = 0;
    std::vector<ReplayRun> controlRuns;
    std::vector<uint64_t> secondHashes;
    uint64_t lastHash = 0;
};

// Walks a replay's controls tick by tick, from tick 0.
class ReplayCursor {
public:
    explicit ReplayCursor(const Replay& replay) : replay(&replay) {}

    int64_t tick() const { return nextTick; } // the tick next() gives
    bool done() const { return nextTick >= replay->ticks(); }
    // The controls of tick(), then moves on; neutral controls once done.
    ReplayTick next();
    // Moves to `tick` (clamped to 0..ticks()), so that next() gives that tick's controls.
    void seek(int64_t tick);

private:
    const Replay* replay;
    int64_t nextTick = 0;
    size_t run = 0;
    uint32_t usedOfRun = 0;
};

// What re-simulating a replay found.
struct ReplayCheck {
    bool ok = false;
    int64_t ticks = 0;  // ticks the match ran
    uint64_t hash = 0;  // its state hash after them
    // On failure: the first tick whose stored hash differs (hash: the re-simulated one), or,
    // when the match was over before the replay, the tick it could not run (endedEarly).
    int64_t badTick = -1;
    uint64_t recorded = 0;
    bool endedEarly = false;
};

// Plays the replay's controls on a match made from its settings (and set to its start) and
// compares every stored hash, stopping at the first that differs. Ticks are the match's.
ReplayCheck verifyReplay(const Replay& replay);

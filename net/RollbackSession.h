#pragma once

#include "arena/Arena.h"
#include "net/NetProtocol.h"
#include "sim/Match.h"
#include "sim/Replay.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxPredictedTicks = 8;  // ticks run ahead of the other side's controls at most
constexpr int kMaxInputDelay = 8;      // ticks
constexpr int kDefaultInputDelay = 2;  // ticks
using arena::kMaxTicksPerFrame;
constexpr double kClockSlowdown = 0.05; // the side ahead runs this much slower until both agree

struct SessionOptions {
    int inputDelay = kDefaultInputDelay; // ticks before local controls take effect, 0..8
    double waitingAfter = 0.5;           // s without packets before "Waiting for the other player"
    double lostAfter = 5.0;              // s without packets before "Connection lost"
    int64_t tickLimit = 0;               // > 0: the match ends after this many ticks
};

enum class SessionState { Playing, Finished, Desync, ConnectionLost };

// One match played against a game elsewhere, by rollback. Both games run the whole match; each
// sends only its own car's controls. The other car's controls that have not arrived yet are
// predicted (its last known ones); when the real ones arrive and differ, the match goes back to
// the state after the last tick that ran with the real controls and runs up to the present again.
//
// The session knows no socket, device or clock: the caller hands it the other side's messages,
// the local controls of each tick and the time, and sends the message it writes. What is shown
// is the present, predicted state; every tick both sides' controls are known for is confirmed
// and recorded, and each side checks the other's state hash every 60th confirmed tick.
class RollbackSession {
public:
    RollbackSession(int localCar, const MatchSettings& settings, const SessionOptions& options, double now);

    // An Input message from the other side, already decoded. Stale and repeated ticks are
    // harmless; a message the exchange cannot have produced is refused, changing nothing.
    MessageProblem receive(const InputMessage& input, double now);
    // The message to send now: every local tick the other side has not acknowledged.
    InputMessage message() const;

    // How many ticks the frame at `now` owes, kept a little behind while this side runs ahead.
    int beginFrame(double now);
    // Whether the next tick can run now: false when the match is done or has to wait for the
    // other side. Ask before reading the local controls of a tick.
    bool canAdvance();
    // One tick with this local controls, unless it cannot run (false).
    bool advance(const CarControls& local);
    // Ends the session when nothing has come for too long.
    void checkConnection(double now);

    SessionState state() const { return sessionState; }
    // "Desync at tick N", "Connection lost" or "" while all is well.
    const std::string& problem() const { return problemLine; }
    // No packet for a while: the player is told "Waiting for the other player".
    bool waiting(double now) const;

    // The present as shown: run with predictions where the other side's controls are missing.
    const Match& match() const { return present; }
    // For tests that force two sides apart.
    Match& matchForTests() { return present; }
    // What happened since the last call, each event once: a goal when its tick is confirmed,
    // everything else when its tick first runs (a re-run tick adds nothing).
    std::vector<MatchEvent> takeEvents();
    // The controls car `car` (0 blue, 1 red) drove tick `tick` with in the present, for
    // one of the last ticks run (the engine sound follows them).
    CarControls controlsRan(int64_t tick, int car) const;

    int localCar() const { return car; }
    const Replay& replay() const { return record; } // the confirmed ticks
    // The confirmed ticks so far, ended with the hash of the state after them (as a replay file
    // needs), also when the match has not come to its end.
    Replay replaySoFar() const;
    int64_t confirmedTicks() const { return record.ticks(); }
    // The match's state at the last tick both sides' hashes agreed on (the start at first).
    const MatchSnapshot& lastAgreedSnapshot() const { return agreed; }
    int64_t lastAgreedTick() const { return agreedTick; }

    int64_t rollbacks() const { return rollbackCount; }
    int64_t longestRollback() const { return longestRollbackTicks; }
    int64_t stalls() const { return stalledFrames; } // frames that had to wait
    double lead() const { return aheadTicks; }       // ticks this side is ahead, as last estimated

private:
    static constexpr int kInputRing = 256; // ticks of controls kept; far more than the exchange spans
    static constexpr int kStateRing = 16;  // ticks of snapshots kept; more than the predicted ticks
    struct Checkpoint {
        int64_t tick = -1;
        uint64_t hash = 0;
        MatchSnapshot snapshot;
    };

    PackedControls remoteFor(int64_t tick) const;
    void runTick(int64_t tick);
    void settle();
    void confirm();
    void compareHashes();
    void fail(SessionState state, const std::string& line);

    int car;
    SessionOptions options;
    Match present;
    Replay record;
    SessionState sessionState = SessionState::Playing;
    std::string problemLine;

    std::array<PackedControls, kInputRing> localInputs{};
    std::array<PackedControls, kInputRing> remoteInputs{};
    std::array<PackedControls, kInputRing> usedRemote{}; // what each unconfirmed tick ran with
    int64_t localCount = 0;  // local ticks whose controls are known
    int64_t remoteCount = 0; // the other side's ticks received, without a gap
    int64_t remoteAck = 0;   // local ticks the other side holds, as last heard
    int64_t rollbackFrom = -1;

    std::array<MatchSnapshot, kStateRing> states; // states[t % kStateRing]: after t ticks
    std::array<std::vector<MatchEvent>, kStateRing> goals; // of tick t's last run
    int64_t furthestRun = 0; // ticks whose events were given out
    std::vector<MatchEvent> pendingEvents;

    std::array<Checkpoint, 4> ownHashes;
    std::array<std::pair<int64_t, uint64_t>, 4> theirHashes{};
    Checkpoint latest;
    MatchSnapshot agreed;
    int64_t agreedTick = 0;

    double lastPacket;
    double lastFrame;
    double owedTicks = 0.0;
    int64_t remotePresent = 0;
    int remoteLead = 0;
    double aheadTicks = 0.0;
    bool stalledThisFrame = false;

    int64_t rollbackCount = 0;
    int64_t longestRollbackTicks = 0;
    int64_t stalledFrames = 0;
};

// After a desync: writes `<side>-desync.ovureplay` (the confirmed ticks) and
// `<side>-agreed-tick-N.snapshot` (the state at the last tick both sides agreed on) into
// `folder`. False with `error`, one line, when a file cannot be written.
bool writeDesyncFiles(const std::string& folder, const std::string& side, const RollbackSession& session,
                      std::string& error);

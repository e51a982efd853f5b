#pragma once

#include "arena/Arena.h"
#include "net/NetProtocol.h"
#include "sim/Match.h"
#include "sim/Replay.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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
    uint32_t matchNumber = 1;            // of the connection: messages of another match are not this one's
};

// Finished: every tick is confirmed and the other side's hash of the last one agrees.
enum class SessionState { Playing, Finished, Desync, ConnectionLost };

// An event as the view hears it. Goals, kick-offs and the countdown come once their tick is
// confirmed; touches, hits, jumps, boosts and pick-ups come when their tick first runs, so
// they sound at once, and are never repeated by a re-run. One that only a re-run had comes
// when its tick is confirmed.
struct SessionEvent {
    MatchEvent event;
    int64_t tick = 0;       // the tick it happened in
    bool confirmed = false; // its tick's controls are known on both sides
};

// One match played against a game elsewhere, by rollback. Both games run the whole match; each
// sends only its own car's controls. The other car's controls that have not arrived yet are
// predicted (its last known ones); when the real ones arrive and differ, the match goes back to
// the state after the last tick that ran with the real controls and runs up to the present again.
//
// The session knows no socket, device or clock: the caller hands it the other side's messages,
// the local controls of each tick and the time, and sends the message it writes. What is shown
// is the present, predicted state; every tick both sides' controls are known for is confirmed
// and recorded, and each side checks the other's state hash every 60th confirmed tick and at
// the last tick, before the match counts as finished.
class RollbackSession {
public:
    RollbackSession(int localCar, const MatchSettings& settings, const SessionOptions& options, double now);

    // An Input message from the other side, already decoded. Stale and repeated ticks are
    // harmless, and so are messages of the previous match or the next one; a message the
    // exchange cannot have produced is refused, changing nothing.
    MessageProblem receive(const InputMessage& input, double now);
    // The message to send now: every local tick the other side has not acknowledged.
    InputMessage message() const;
    // A Check from the other side: its hash of its last tick, or of the tick where it found the
    // two games apart. Compared as soon as this side has confirmed that tick.
    MessageProblem receive(const CheckMessage& check);
    // A Check to send reliably, once: at the match's last tick, or where a desync was found.
    bool takeCheck(CheckMessage& check);
    // Rolls back where real controls contradicted a prediction, confirms and compares. The
    // frame's calls do this themselves; a caller that runs no ticks (a result shown) calls it
    // so that the last acknowledgements and hashes still count.
    void settle();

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
    // "Desync at tick N", "Connection lost: nothing came for 5 s" or "" while all is well.
    const std::string& problem() const { return problemLine; }
    // No packet for a while: the player is told "Waiting for the other player".
    bool waiting(double now) const;

    // The present as shown: run with predictions where the other side's controls are missing.
    const Match& match() const { return present; }
    // For tests that force two sides apart.
    Match& matchForTests() { return present; }
    // For checks that force two sides apart the way a real difference would: called after
    // every run of a tick, re-runs included, so a rollback cannot undo it.
    void setAfterTickForTests(std::function<void(int64_t tick, Match& match)> hook) { afterTick = std::move(hook); }
    // What happened since the last call, each event once (see SessionEvent), in tick order
    // within each kind.
    std::vector<SessionEvent> takeEvents();
    // The rules' state after the last confirmed tick: the score, the kick-off and the clock as
    // both sides will have them.
    const GameState& confirmedState() const { return confirmedRules; }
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
    // The hash of the state after each confirmed tick since the last one both sides agreed on,
    // oldest first: where two games part, to the tick.
    const std::vector<std::pair<int64_t, uint64_t>>& hashChain() const { return chain; }
    // The tick the two sides were found apart at, after a desync.
    int64_t desyncTick() const { return ownCheck.tick; }

    // For the sync test: goes back `distance` ticks (at most kMaxPredictedTicks) and runs them
    // again as a rollback would. The first tick whose state differs from its earlier run, or -1.
    struct Rerun {
        int64_t badTick = -1;
        uint64_t firstHash = 0, secondHash = 0;
    };
    Rerun rerunForTests(int distance);

    int64_t rollbacks() const { return rollbackCount; }
    int64_t longestRollback() const { return longestRollbackTicks; }
    int64_t stalls() const { return stalledFrames; } // frames that had to wait
    double lead() const { return aheadTicks; }       // ticks this side is ahead, as last estimated

private:
    static constexpr int kInputRing = 256; // ticks of controls kept; far more than the exchange spans
    std::function<void(int64_t, Match&)> afterTick;
    static constexpr int kStateRing = 16;  // ticks of snapshots kept; more than the predicted ticks
    struct Checkpoint {
        int64_t tick = -1;
        uint64_t hash = 0;
        MatchSnapshot snapshot;
    };

    PackedControls remoteFor(int64_t tick) const;
    void runTick(int64_t tick);
    void confirm();
    void confirmEvents(int64_t tick);
    void compareHashes();
    void compareCheck();
    void desync(int64_t tick, uint64_t ownHash);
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
    std::array<GameState, kStateRing> rules;       // the same, the rules' part alone
    std::array<std::vector<MatchEvent>, kStateRing> lastRun;  // tick t's events, of its last run
    std::array<std::vector<MatchEvent>, kStateRing> firstRun; // those given out when it first ran
    int64_t furthestRun = 0; // ticks that ran at least once
    std::vector<SessionEvent> pendingEvents;
    GameState confirmedRules;

    std::array<Checkpoint, 4> ownHashes;
    std::array<std::pair<int64_t, uint64_t>, 4> theirHashes{};
    Checkpoint latest;
    MatchSnapshot agreed;
    int64_t agreedTick = 0;
    std::vector<std::pair<int64_t, uint64_t>> chain;
    Checkpoint last;            // the match's last tick, once confirmed
    CheckMessage theirCheck;    // tick 0: none to compare
    CheckMessage ownCheck;      // tick 0: none to send
    bool checkSent = false;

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

// After a desync: writes `<side>-desync.ovureplay` (the confirmed ticks),
// `<side>-agreed-tick-N.snapshot` (the state at the last tick both sides agreed on) and
// `<side>-hashes.txt` (a line "tick T hash H" for every confirmed tick after it) into `folder`. False with `error`, one line, when a file cannot be written.
bool writeDesyncFiles(const std::string& folder, const std::string& side, const RollbackSession& session,
                      std::string& error);

#pragma once

#include "headless/HeadlessMatch.h"
#include "net/LinkSimulator.h"
#include "net/RollbackSession.h"
#include "sim/Replay.h"

#include <cstdint>
#include <string>
#include <vector>

// Matches between two games in this process, talking over real UDP sockets on the loopback,
// each sending through its own simulated bad link and each running the game's own online
// session (handshake, rematch, checks). Time is simulated too: each side runs 60 frames a
// simulated second (the red side's clock a little fast, so that the clocks must be kept
// together), as fast as the machine allows.
struct NetplaySetup {
    DriverSetup blue, red;
    long long ticks = 0;   // a match of this many ticks, or
    double minutes = 0.0;  // a whole match of this length by its clock
    uint64_t seed = 1;
    LinkConditions link;   // blue to red, and red to blue unless `delayBackMs` says otherwise
    double delayBackMs = -1.0; // >= 0: red to blue is held this long instead
    int inputDelay = 2;
    int redInputDelay = -1;    // >= 0: the red side's own input delay
    int matches = 1;           // played in a row, each after both sides asked for another
    // The red side's machine stops for `redStallSeconds` from `redStallAt` (simulated seconds).
    double redStallAt = -1.0;
    double redStallSeconds = 0.0;
    // For tests: from this tick on, the red side's ball is pushed aside every frame, so the two
    // sides drift apart (-1: never). Desync files go to `desyncFolder` when it is set.
    long long corruptFromTick = -1;
    std::string desyncFolder;
    // The sync test: > 0, after every tick each side goes back this many ticks and runs them
    // again, as a rollback does, and each re-run tick must come out as it did the first time.
    int syncDistance = 0;
};

struct NetplayPeer {
    uint64_t hash = 0; // the state after the match
    long long rollbacks = 0;
    long long longest = 0;
    long long stalls = 0;   // frames that had to wait for the other side
    long long frames = 0;
    uint64_t bytesSent = 0; // on the wire, ENet's headers included
    uint64_t bytesReceived = 0;
    std::string problem;    // "" or what ended the match early
    long long desyncTick = -1; // the tick a desync was found at
    RollbackSession::Rerun rerun; // the sync test's first tick that came out differently
    Replay replay;
    std::vector<SessionEvent> heard; // what the view heard, in order
};

struct NetplayOutcome {
    NetplayPeer peers[2]; // blue (the host), red
    double seconds = 0.0; // simulated seconds of play, from the first match's start
    bool ok = false;
    std::string difference; // what went wrong, one line, when not ok
};

// One outcome per match played; the last one says why no more followed when fewer than asked.
std::vector<NetplayOutcome> playNetplayMatches(const NetplaySetup& setup);
// The first match alone.
NetplayOutcome playNetplay(const NetplaySetup& setup);

// What a sync test found: an online match between two games in this process (the handshake,
// the rollback sessions, what they let the view hear, their recordings and final check) in
// which every tick is rolled back `distance` ticks and run again on both sides.
struct SyncTestOutcome {
    bool ok = true;
    long long ticks = 0;
    long long badTick = -1; // the first tick whose second run differs
    uint64_t firstHash = 0, secondHash = 0;
    std::string problem; // what else went wrong, one line
};

SyncTestOutcome runSyncTest(const HeadlessSetup& setup, uint64_t seed, int distance);

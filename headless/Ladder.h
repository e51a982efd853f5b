#pragma once

#include "headless/HeadlessMatch.h"

#include <ostream>
#include <string>
#include <vector>

// Every pair of the computer's levels and the scripted drivers, both ways round: how often each
// wins, draws and loses against each, how many goals a minute it scores, and how kick-offs go.
struct LadderPlayer {
    std::string name; // a level's word, or the driver's: idle, random, newcomer, rusher
    DriverSetup setup;
};

// The players in the ladder's order: easy, normal, hard, adaptive, learned (when its network is
// shipped), then idle, random, newcomer and rusher.
std::vector<LadderPlayer> ladderPlayers();

// One side's record over a set of matches.
struct LadderRecord {
    int matches = 0, wins = 0, draws = 0, losses = 0;
    long long scored = 0, conceded = 0;
    double minutes = 0.0;       // of match clock
    int kickoffs = 0;
    int quickScored = 0, quickConceded = 0; // goals within kQuickGoalSeconds of a kick-off
    int matchesConcededQuick = 0;           // matches with at least one such goal against
    double longestStill = 0.0;  // seconds
    void add(const MatchOutcome& outcome, int side, double matchMinutes);
};

struct LadderResult {
    std::vector<LadderPlayer> players;
    // pairs[a][b]: a's record against b, both ways round (a blue, then a red)
    std::vector<std::vector<LadderRecord>> pairs;
    std::vector<LadderRecord> overall;
};

struct LadderSetup {
    int matches = 4;      // each way round, per pair
    double minutes = 1.0; // of match clock per match
    int threads = 1;
    uint64_t seed = 1;
};

// Plays the whole ladder; the same results for any number of threads.
LadderResult playLadder(const LadderSetup& setup);

// The tables, then one line per level: `level NAME beats NEXT-LOWER in P %` (scripts read it).
void printLadder(const LadderResult& result, const LadderSetup& setup, std::ostream& out);

// ovu-sim --ladder [--matches N] [--minutes M] [--threads K]
int runLadderCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

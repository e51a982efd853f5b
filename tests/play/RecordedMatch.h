#pragma once

#include "play/ReplaySession.h"

#include <vector>

// A one-minute match of the computer (blue, hard) against an idle red car, recorded once per
// test program, with the state hash after every tick (hashes[t]: after tick t, hashes[0] the
// start) and its goals, as the match reported them.
struct RecordedMatch {
    Replay replay;
    std::vector<uint64_t> hashes;
    std::vector<ReplayGoal> goals;
};

const RecordedMatch& recordedMatchWithGoals();

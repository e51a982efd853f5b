#pragma once

#include "play/DriverName.h"
#include "sim/Match.h"

#include <cstdint>
#include <memory>

// One headless match: either a whole match by the clock (minutes > 0: kick-offs, goals and the
// clock until it runs out) or a fixed number of ticks of a match whose clock never runs out.
struct HeadlessSetup {
    DriverSetup blue, red;
    double minutes = 0.0;
    long long ticks = 0;
    bool goalReplays = false; // off unless asked, so that figures and hashes stay comparable
};

struct MatchOutcome {
    uint64_t hash = 0;
    int blueGoals = 0;
    int redGoals = 0;
    long long ticks = 0;
    // The longest time each car stood still (slower than kStillSpeed) outside a kick-off.
    double stuckSeconds[2] = {0.0, 0.0};
};

// A car moving slower than this, away from a kick-off, counts as standing still.
constexpr float kStillSpeed = 5.0f; // units/s

// A whole match of `minutes` by its clock, or (minutes 0) one whose clock outlasts `ticks`.
MatchSettings headlessSettings(long long ticks, double minutes);

// Plays one match; each car's driver draws its randomness from the match's seed.
MatchOutcome playHeadlessMatch(const HeadlessSetup& setup, uint64_t seed);

// Car `car`'s driver in a match of seed `matchSeed`: each car draws its own stream from it.
std::unique_ptr<Driver> headlessDriver(const DriverSetup& setup, int car, uint64_t matchSeed);

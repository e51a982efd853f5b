/*
 * Plays one headless match between two drivers through a LocalSession, advancing until the session
 * stops. After each tick a StillWatch updates each car's run of standing still. The outcome
 * carries the longest run in seconds alongside the session's hash, goals and ticks. The settings
 * choose between a match ended by its clock and one cut off by a tick limit.
 */
#include "headless/HeadlessMatch.h"

#include "play/LocalSession.h"

#include <algorithm>
#include <memory>

namespace {

// Counts how long each car stands still outside the kick-offs.
class StillWatch {
public:
    void look(const Match& match)
    {
        for (int k = 0; k < 2; ++k) {
            // Kick-off ticks never count; any tick at kStillSpeed or faster resets the car's run
            // to zero.
            const bool still = !match.state().kickoffActive && glm::length(match.car(k).linearVelocity) < kStillSpeed;
            run[k] = still ? run[k] + 1 : 0;
            longest[k] = std::max(longest[k], run[k]);
        }
    }
    double longestSeconds(int k) const { return static_cast<double>(longest[k]) / kTicksPerSecond; }

private:
    long long run[2] = {0, 0};
    long long longest[2] = {0, 0};
};

}

std::unique_ptr<Driver> headlessDriver(const DriverSetup& setup, int car, uint64_t matchSeed)
{
    // Seed 5 gives blue 10 and red 11, so the two cars never share a stream and neighbouring
    // matches never reuse one.
    return makeDriver(setup, car, matchSeed * 2 + static_cast<uint64_t>(car));
}

MatchSettings headlessSettings(long long ticks, double minutes)
{
    MatchSettings settings;
    // A run of ticks plays a match whose clock never runs out in that time.
    settings.gameTimeMinutes =
        minutes > 0.0 ? minutes : static_cast<double>(ticks) / (60.0 * kTicksPerSecond) + 1.0;
    return settings;
}

MatchOutcome playHeadlessMatch(const HeadlessSetup& setup, uint64_t seed)
{
    LocalSessionOptions options;
    options.settings = headlessSettings(setup.ticks, setup.minutes);
    options.settings.goalReplays = setup.goalReplays;
    // The tick limit applies only without minutes; otherwise the match clock ends the session.
    if (setup.minutes <= 0.0)
        options.tickLimit = setup.ticks;
    options.record = false; // the drivers' controls as they are, unquantised
    LocalSession session(options, headlessDriver(setup.blue, 0, seed), headlessDriver(setup.red, 1, seed));
    StillWatch watch;
    while (session.advance())
        watch.look(session.match());
    const SessionResult result = session.result();
    MatchOutcome outcome;
    outcome.hash = result.hash;
    outcome.blueGoals = result.blueGoals;
    outcome.redGoals = result.redGoals;
    outcome.ticks = result.ticks;
    for (int k = 0; k < 2; ++k)
        outcome.stuckSeconds[k] = watch.longestSeconds(k);
    return outcome;
}

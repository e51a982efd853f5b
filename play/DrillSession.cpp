/*
 * Sets up and judges a defending drill from a replayed goal. The constructor snapshots the replay
 * some seconds before the goal. From that tick the scoring car replays its recorded controls and
 * the other car gets the supplied driver, with the session limited to the goal's tick. Each
 * advance compares the defender's goals against with the count at the start.
 */
#include "play/DrillSession.h"

#include "play/ReplayDriver.h"

#include <algorithm>

namespace {

int64_t drillStart(const ReplaySession& source, const ReplayGoal& goal, int leadSeconds)
{
    // A lead reaching past the replay's start is clamped to it, so a goal 2 s in with a 5 s lead
    // starts at the replay's first tick.
    return std::max<int64_t>(source.replay().startTick(), goal.tick - int64_t{leadSeconds} * kTicksPerSecond);
}

int goalsAgainst(const Match& match, int car)
{
    // Blue's goals against are red's score, and the reverse.
    return car == 0 ? match.state().redScore : match.state().blueScore;
}

// The match of `source` at `tick` as a session's start; `source` goes back to where it stood.
LocalSessionOptions drillOptions(ReplaySession& source, int64_t tick, int64_t goalTick)
{
    // The shown tick is saved and sought back to, so building the drill leaves the viewer where it
    // was.
    const int64_t shown = source.match().ticks();
    source.seek(tick);
    LocalSessionOptions options;
    options.settings = source.replay().settings();
    options.start = source.match().snapshot();
    options.tickLimit = goalTick;
    options.record = false;
    source.seek(shown);
    return options;
}

std::unique_ptr<Driver> recordedDriver(const ReplaySession& source, int car, int64_t tick)
{
    auto driver = std::make_unique<ReplayDriver>(source.sharedReplay(), car);
    // Its controls start at the drill's first tick, matching the snapshot.
    driver->seek(tick);
    return driver;
}

}

DrillSession::DrillSession(ReplaySession& source, const ReplayGoal& goal, int leadSeconds,
                           std::unique_ptr<Driver> defenderDriver)
    : LocalSession(drillOptions(source, drillStart(source, goal, leadSeconds), goal.tick),
                   goal.scorer == 0 ? recordedDriver(source, 0, drillStart(source, goal, leadSeconds))
                                    : std::move(defenderDriver),
                   goal.scorer == 1 ? recordedDriver(source, 1, drillStart(source, goal, leadSeconds))
                                    : std::move(defenderDriver))
    , defender(goal.scorer == 0 ? 1 : 0)
    , start(drillStart(source, goal, leadSeconds))
    , goal(goal.tick)
    , goalsAgainstAtStart(goalsAgainst(match(), defender))
{
}

const char* DrillSession::outcomeText() const
{
    switch (verdict) {
    case DrillOutcome::Saved: return "Saved!";
    case DrillOutcome::Conceded: return "Conceded";
    case DrillOutcome::Playing: break;
    }
    return "";
}

bool DrillSession::advance()
{
    if (!LocalSession::advance())
        return false;
    // A goal against is checked first, so one landing on the goal tick counts as conceded, not
    // saved.
    if (goalsAgainst(match(), defender) > goalsAgainstAtStart)
        verdict = DrillOutcome::Conceded;
    else if (match().ticks() >= goal || match().isOver())
        verdict = DrillOutcome::Saved;
    return true;
}

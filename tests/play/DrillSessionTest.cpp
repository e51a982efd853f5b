/*
 * Checks that a drill started before a recorded goal replays it exactly when the defender does
 * nothing, and that clearing the ball turns the goal into a save. A ReplaySession is read ahead to
 * collect its goals. Each DrillSession is then built from that source, a goal, a lead in seconds
 * and a driver for the defending car, and playOut advances it until it stops.
 */
#include "play/DrillSession.h"
#include "play/DriverName.h"
#include "tests/play/RecordedMatch.h"

#include <gtest/gtest.h>

namespace {

// The defender of the red end: in the last `seconds` before the goal's tick it knocks the
// ball away from its goal every tick (a kick towards the blue end).
class ClearingDriver : public Driver {
public:
    explicit ClearingDriver(int64_t from) : from(from) {}
    CarControls next(const Match& match) override
    {
        CarControls controls;
        // Kicks on every tick from `from` onward and on none before.
        if (match.ticks() >= from)
            controls.ball = BallCommand::KickTowardsBlue;
        return controls;
    }

private:
    int64_t from;
};

DrillOutcome playOut(DrillSession& drill, int64_t& ticks)
{
    // advance returns false once the drill has ended.
    while (drill.advance()) {
    }
    ticks = drill.match().ticks();
    return drill.outcome();
}

} // namespace

TEST(DrillSession, DoingNothingConcedesAtTheRecordedGoalTick)
{
    const RecordedMatch& played = recordedMatchWithGoals();
    ASSERT_FALSE(played.goals.empty()) << "the fixture needs a goal";
    ReplaySession source(played.replay);
    // Moved away from the start so the final check shows the drills leave the source's position
    // alone.
    source.seek(200);
    // Reads until readAhead reports nothing more, so goals() holds every recorded goal.
    while (source.readAhead(600)) {
    }
    ASSERT_EQ(source.goals().size(), played.goals.size());
    // Only the first and last goal, which covers both ends of the list.
    for (const ReplayGoal& goal : {source.goals().front(), source.goals().back()}) {
        for (const int lead : DrillSession::kLeadSeconds) {
            // The red car was idle when it conceded: idle again, it concedes the same goal.
            DrillSession drill(source, goal, lead, makeDriver({DriverKind::Idle}, 1, 1));
            EXPECT_EQ(drill.defendingCar(), 1);
            // Clamped at 0: a goal whose lead reaches back past the match start begins at tick 0
            // rather than at a negative tick.
            EXPECT_EQ(drill.startTick(), std::max<int64_t>(0, goal.tick - lead * kTicksPerSecond));
            EXPECT_EQ(drill.match().stateHash(), played.hashes[drill.startTick()]) << "starts as it was";
            int64_t ended = 0;
            EXPECT_EQ(playOut(drill, ended), DrillOutcome::Conceded) << "goal at " << goal.tick << ", " << lead << " s";
            EXPECT_EQ(ended, goal.tick) << lead << " s before";
            EXPECT_STREQ(drill.outcomeText(), "Conceded");
            EXPECT_EQ(drill.match().stateHash(), played.hashes[goal.tick]) << "the recorded goal itself";
        }
    }
    EXPECT_EQ(source.match().ticks(), 200) << "the replay stays where it was";
}

TEST(DrillSession, ClearingTheBallSavesItAndTheDrillEndsAtTheGoalTick)
{
    const RecordedMatch& played = recordedMatchWithGoals();
    ASSERT_FALSE(played.goals.empty());
    ReplaySession source(played.replay);
    while (source.readAhead(600)) {
    }
    const ReplayGoal goal = source.goals().front();
    // The clearing starts one second before the goal tick, which lies inside the 5 s lead.
    DrillSession drill(source, goal, 5, std::make_unique<ClearingDriver>(goal.tick - kTicksPerSecond));
    const int scoreBefore = drill.match().state().blueScore;
    int64_t ended = 0;
    EXPECT_EQ(playOut(drill, ended), DrillOutcome::Saved);
    EXPECT_EQ(ended, goal.tick);
    EXPECT_STREQ(drill.outcomeText(), "Saved!");
    // An unchanged blue score confirms that no goal was counted.
    EXPECT_EQ(drill.match().state().blueScore, scoreBefore);
    EXPECT_FALSE(drill.advance()) << "a drill that has ended runs no tick";
}

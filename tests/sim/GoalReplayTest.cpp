#include "sim/Match.h"
#include "sim/Replay.h"
#include "sim/ReplayFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A match (with goal replays or not) whose ball is sent into the red goal once the first
// kick-off is over; `skipAt` >= 0: red sends the skip bit in that many ticks after the goal. Every tick
// is recorded.
struct GoalRun {
    Replay replay;
    int64_t goalTick = -1;       // the tick that scored (the match's tick count after it)
    int64_t kickoffStart = -1;   // the tick in which the next KickoffStart came
    int64_t clockAtGoal = 0;
    bool clockStood = true;      // the clock stood still from the goal to the kick-off
    bool countdownHidden = true; // no countdown shown during the replay
};

GoalRun scoreWithReplays(bool goalReplays, int64_t skipAt, int64_t ticksAfterGoal)
{
    MatchSettings settings;
    settings.goalReplays = goalReplays;
    Match match(settings);
    GoalRun run{Replay(settings)};
    auto tick = [&](CarControls red) {
        red = quantisedControls(red);
        const std::vector<MatchEvent> events = match.tick({}, red);
        run.replay.recordTick(match, {}, red);
        return events;
    };
    while (match.state().kickoffActive)
        match.tick({}, {});
    // Staged, then recorded from there: the replay keeps the staged state as its start.
    BodyState towardsGoal;
    towardsGoal.pose.p = glm::vec3(3, 5, 120);
    towardsGoal.linearVelocity = glm::vec3(0, 0, 30);
    match.setBall(towardsGoal);
    run.replay.startFrom(match);
    for (int i = 0; i < 60 && run.goalTick < 0; ++i)
        for (const MatchEvent& event : tick({})) {
            if (event.type == EventType::Goal)
                run.goalTick = match.ticks();
            if (event.type == EventType::KickoffStart)
                run.kickoffStart = match.ticks();
        }
    run.clockAtGoal = match.state().remainingTicks;
    for (int64_t after = 1; after <= ticksAfterGoal; ++after) {
        CarControls red;
        red.skipReplay = after == skipAt;
        red.throttle = 1.0f; // no car drives while the goal is shown, nor in the countdown
        for (const MatchEvent& event : tick(red))
            if (event.type == EventType::KickoffStart && run.kickoffStart < 0)
                run.kickoffStart = match.ticks();
        if (run.kickoffStart < 0) {
            run.clockStood = run.clockStood && match.state().remainingTicks == run.clockAtGoal;
            run.countdownHidden = run.countdownHidden && match.countdown() == -1 && match.inGoalReplay();
        }
    }
    run.replay.finish(match);
    return run;
}

} // namespace

TEST(GoalReplay, FollowsEachGoalForAFixedTimeThenTheKickoffBegins)
{
    // skip at (ticks after the goal)   kick-off begins (ticks after the goal)
    const struct {
        int64_t skipAt;
        int64_t kickoffAfter;
    } cases[] = {
        {-1, kGoalReplayPhaseTicks},   // shown whole
        {200, 200},                    // skipped in the replay: the kick-off at once
        {1, 1},                        // skipped during the banner
    };
    for (const auto& c : cases) {
        const GoalRun run = scoreWithReplays(true, c.skipAt, kGoalReplayPhaseTicks + 30);
        ASSERT_GE(run.goalTick, 0);
        EXPECT_EQ(run.kickoffStart - run.goalTick, c.kickoffAfter) << "skip at " << c.skipAt;
        EXPECT_TRUE(run.clockStood) << "skip at " << c.skipAt;
        EXPECT_TRUE(run.countdownHidden) << "skip at " << c.skipAt;
        // The match re-simulates from its replay, the skip included, through the file.
        const std::vector<unsigned char> bytes = encodeReplay(run.replay);
        Replay read;
        std::string problem;
        ASSERT_TRUE(decodeReplay(bytes.data(), bytes.size(), read, problem)) << problem;
        EXPECT_TRUE(read.settings().goalReplays);
        EXPECT_TRUE(verifyReplay(read).ok) << "skip at " << c.skipAt;
    }
}

TEST(GoalReplay, WithoutThemTheKickoffFollowsTheGoalAndTheSkipBitChangesNothing)
{
    const GoalRun plain = scoreWithReplays(false, -1, 100);
    const GoalRun skipped = scoreWithReplays(false, 3, 100);
    EXPECT_EQ(plain.kickoffStart, plain.goalTick);
    EXPECT_EQ(plain.replay.finalHash(), skipped.replay.finalHash());
    ASSERT_GE(plain.goalTick, 0);
    MatchSettings with, without;
    with.goalReplays = true;
    EXPECT_EQ(encodeReplay(Replay(without))[4], 2) << "a match without goal replays is recorded as before";
    EXPECT_EQ(encodeReplay(Replay(with))[4], 3);

    // With them, the same play scores the same goal at the same tick.
    EXPECT_EQ(scoreWithReplays(true, -1, 10).goalTick, plain.goalTick);
}

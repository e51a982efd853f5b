/*
 * Checks ReplaySession against the shared recorded match, comparing every landing point with its
 * stored per-tick hash. The tests cover seeking forwards, backwards and out of range; stepping
 * across a snapshot; playback speed, which changes only how many ticks a clock reading owes; and
 * reading ahead for goals. A ReplayIndex test shows that, over its byte budget, the index doubles
 * its interval and still restores the exact state.
 */
#include "play/ReplayIndex.h"
#include "play/ReplaySession.h"
#include "tests/play/RecordedMatch.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ReplaySeek, LandsOnTheExactStateOfTheTick)
{
    const RecordedMatch& played = recordedMatchWithGoals();
    const int64_t end = played.replay.ticks();
    ReplaySession session(played.replay);
    // target            why
    const int64_t targets[] = {
        end / 2 + 7,       // far ahead of anything read yet
        end / 2 + 30,      // ahead within the same interval: plays on
        125,               // back, between snapshots
        120,               // exactly on a snapshot
        0,                 // the start
        end,               // the very end
        end - 1,           // one back from the end
        end + 500,         // beyond the end: the end
        -40,               // before the start: the start
    };
    for (const int64_t target : targets) {
        session.seek(target);
        // Targets are clamped to [0, end]: end + 500 lands on end, and -40 lands on 0.
        const int64_t expected = std::max<int64_t>(0, std::min(target, end));
        ASSERT_EQ(session.match().ticks(), expected) << "seek to " << target;
        EXPECT_EQ(session.match().stateHash(), played.hashes[expected]) << "seek to " << target;
        // A seek moves the state without reporting the events of the ticks it passes over.
        EXPECT_TRUE(session.takeEvents().empty()) << "the ticks jumped over report nothing";
    }
    // And it plays on from there exactly as recorded, stored hashes agreeing.
    session.seek(end / 3);
    for (int i = 0; i < 200 && session.advance(); ++i)
        ASSERT_EQ(session.match().stateHash(), played.hashes[session.match().ticks()]);
    EXPECT_FALSE(session.differs());
}

TEST(ReplaySeek, SteppingBackAndForthReturnsTheSameState)
{
    const RecordedMatch& played = recordedMatchWithGoals();
    ReplaySession session(played.replay);
    session.seek(301); // one past a snapshot, so stepping back crosses it
    for (int i = 0; i < 3; ++i) {
        const int64_t at = session.match().ticks();
        // seek(at) puts the count back at `at`, so all three rounds start from 301. Each round
        // seeks to 300, plays on to 302, and then seeks forward to 301.
        session.seek(at - 1);
        ASSERT_EQ(session.match().stateHash(), played.hashes[at - 1]);
        ASSERT_TRUE(session.advance());
        ASSERT_TRUE(session.advance());
        EXPECT_EQ(session.match().stateHash(), played.hashes[at + 1]) << "from tick " << at;
        session.seek(at);
        EXPECT_EQ(session.match().stateHash(), played.hashes[at]) << "back to tick " << at;
    }
}

TEST(ReplaySeek, SpeedChangesHowFastTicksComeNeverWhatTheyAre)
{
    const RecordedMatch& played = recordedMatchWithGoals();
    ReplaySession session(played.replay);
    // The clock starts at time 0, so the first frame's owed ticks come only from the readings
    // below.
    session.restartClock(0.0);
    // speed  wall seconds   ticks owed
    const struct {
        double speed;
        double seconds;
        int64_t ticks;
    } steps[] = {{0.25, 2.0, 30}, {4.0, 1.0, 240}, {0.5, 1.0, 30}, {2.0, 0.5, 60}, {1.0, 1.0, 60}};
    double now = 0.0;
    for (const auto& step : steps) {
        session.tickClock().setSpeed(step.speed);
        const int64_t before = session.match().ticks();
        // Frames of 1/100 s, at most 15 ticks each, as the game asks.
        for (int frame = 0; frame < static_cast<int>(step.seconds * 100 + 0.5); ++frame) {
            now += 0.01;
            const int owed = session.owedTicks(now);
            for (int i = 0; i < owed && session.advance(); ++i)
                ASSERT_EQ(session.match().stateHash(), played.hashes[session.match().ticks()]);
        }
        // A difference of up to one tick is allowed, for a part of a tick carried across a speed
        // change.
        EXPECT_NEAR(static_cast<double>(session.match().ticks() - before), static_cast<double>(step.ticks), 1.0)
            << "at " << step.speed << "x";
    }
}

TEST(ReplaySeek, ReadingAheadFindsEveryGoal)
{
    const RecordedMatch& played = recordedMatchWithGoals();
    ASSERT_GE(played.goals.size(), 1u) << "the fixture needs a goal";
    ReplaySession session(played.replay);
    for (int i = 0; i < 30; ++i) // the match shown reads some ticks itself
        session.advance();
    // readAhead is called until it returns false, after which the whole replay should count as
    // read.
    while (session.readAhead(500)) {
    }
    EXPECT_TRUE(session.fullyRead());
    ASSERT_EQ(session.goals().size(), played.goals.size());
    for (size_t i = 0; i < played.goals.size(); ++i) {
        EXPECT_EQ(session.goals()[i].tick, played.goals[i].tick);
        EXPECT_EQ(session.goals()[i].scorer, played.goals[i].scorer);
    }
    // The index holds one entry per kInterval ticks plus one for the start. A replay of 10 ×
    // kInterval + r ticks, with r below kInterval, has 11 entries.
    EXPECT_EQ(session.seekIndex().size(), static_cast<size_t>(played.replay.ticks() / ReplayIndex::kInterval + 1));
}

TEST(ReplayIndex, BeyondItsBudgetKeepsEveryOtherSnapshot)
{
    Match match;
    const size_t snapshotBytes = match.snapshot().bytes.size();
    // The budget holds four and a half snapshots, so a fifth snapshot cannot fit.
    ReplayIndex index(0, snapshotBytes * 4 + snapshotBytes / 2); // room for four
    std::vector<uint64_t> hashes{match.stateHash()};
    index.offer(match);
    // At the full interval, snapshots at 0, kInterval, …, 9 × kInterval would make ten. Doubling
    // the interval twice keeps 0, 4 × kInterval and 8 × kInterval, which is three and fits the
    // budget.
    for (int t = 1; t <= 9 * ReplayIndex::kInterval; ++t) {
        CarControls forward;
        forward.throttle = 1.0f;
        match.tick(forward, {});
        hashes.push_back(match.stateHash());
        index.offer(match);
    }
    EXPECT_LE(index.bytes(), snapshotBytes * 4 + snapshotBytes / 2);
    EXPECT_EQ(index.interval(), 4 * ReplayIndex::kInterval); // halved twice
    int64_t at = -1;
    // The nearest kept snapshot at or before 7 × kInterval + 3 is the one at 4 × kInterval, and
    // `at` reports that tick.
    const MatchSnapshot* snapshot = index.atOrBefore(7 * ReplayIndex::kInterval + 3, at);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(at, 4 * ReplayIndex::kInterval);
    Match restored;
    ASSERT_TRUE(restored.restore(*snapshot));
    // The vector's index equals the tick, because it starts with the hash before tick 1.
    EXPECT_EQ(restored.stateHash(), hashes[static_cast<size_t>(at)]);
}

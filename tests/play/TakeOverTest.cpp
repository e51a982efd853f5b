/*
 * Checks taking over a replayed match partway through. takeOver gives options for a new
 * LocalSession that starts in the replay's current state. Its recording keeps the match's own tick
 * numbers, survives encoding and decoding, and verifies on its own. A replay of that taken-over
 * match can then be sought in, clamped to its start, and taken over again.
 */
#include "play/DriverName.h"
#include "play/ReplaySession.h"
#include "sim/ReplayFile.h"
#include "tests/play/RecordedMatch.h"

#include <gtest/gtest.h>

namespace {

// The match of `source` taken over where it stands, played by two bots for `ticks`, recorded.
Replay takeOver(const ReplaySession& source, int64_t ticks)
{
    LocalSessionOptions options = source.takeOver();
    // The tick limit counts from the match's start, not from the take-over. Adding the current
    // tick makes the new session run exactly `ticks` ticks.
    options.tickLimit = source.match().ticks() + ticks;
    LocalSession session(options, makeDriver({DriverKind::Bot}, 0, 7), makeDriver({DriverKind::Random}, 1, 8));
    EXPECT_EQ(session.match().stateHash(), source.match().stateHash()) << "it starts as the replay stands";
    while (session.advance()) {
    }
    return session.recording();
}

// Through the file's bytes and back.
Replay reread(const Replay& replay)
{
    const std::vector<unsigned char> bytes = encodeReplay(replay);
    Replay read;
    std::string problem;
    // A decode failure is reported with its problem text, but the test still goes on with the
    // empty replay.
    EXPECT_TRUE(decodeReplay(bytes.data(), bytes.size(), read, problem)) << problem;
    return read;
}

} // namespace

TEST(TakeOver, TheNewMatchStartsWhereTheReplayStoodAndItsReplayVerifiesAlone)
{
    const RecordedMatch& played = recordedMatchWithGoals();
    ASSERT_FALSE(played.goals.empty());
    const int64_t at = played.goals.front().tick + 30; // after a goal, in its kick-off
    ReplaySession source(played.replay);
    source.seek(at);
    const Replay taken = reread(takeOver(source, 700));
    EXPECT_TRUE(taken.takenOver());
    EXPECT_EQ(taken.startTick(), at);
    // ticks() counts only the ticks played after the take-over, while the verify check below
    // counts from the match's start: at + 700.
    EXPECT_EQ(taken.ticks(), 700);
    const ReplayCheck check = verifyReplay(taken);
    EXPECT_TRUE(check.ok) << "differs at tick " << check.badTick;
    EXPECT_EQ(check.ticks, at + 700);

    // Watched, sought in and taken over again: ticks stay the match's own.
    ReplaySession again(taken);
    again.seek(at + 130);
    ASSERT_EQ(again.match().ticks(), at + 130);
    EXPECT_GE(again.match().state().blueScore, 1) << "the score as it stood";
    // Ticks before the take-over are not in this replay, so a seek to 0 lands on its start tick,
    // in the state the original had there.
    again.seek(0);
    EXPECT_EQ(again.match().ticks(), at) << "nothing before its start";
    EXPECT_EQ(again.match().stateHash(), played.hashes[static_cast<size_t>(at)]);
    again.seek(at + 450);
    const Replay twice = reread(takeOver(again, 200));
    EXPECT_EQ(twice.startTick(), at + 450);
    EXPECT_TRUE(verifyReplay(twice).ok);
    while (again.readAhead(1000)) {
    }
    // Only after everything has been read ahead can the session be sought to its end and report
    // whether any stored hash differed.
    again.seek(again.endTick());
    EXPECT_FALSE(again.differs());
}

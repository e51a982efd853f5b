/*
 * Checks that ReplaySession reproduces a recorded match tick for tick, with the same events and
 * the same re-encoded bytes, and plays a stored replay file to its verified hash. It also checks
 * that, for deliberately altered replays, a session finds the same first differing tick that
 * verifyReplay reports, marks the result Failed, and still plays on. playRecorded records a short
 * match with its hashes and event types. altered rebuilds a replay with changed settings, stored
 * hashes or final hash, keeping the ticks and runs.
 */
#include "play/DriverName.h"
#include "play/LocalSession.h"
#include "play/ReplaySession.h"
#include "sim/ReplayFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A short match of the computer against restless controls, recorded, with its hash after
// every tick and its events.
struct Played {
    Replay replay;
    std::vector<uint64_t> hashes;
    std::vector<EventType> events;
};

Played playRecorded(double minutes)
{
    LocalSessionOptions options;
    options.settings.gameTimeMinutes = minutes;
    LocalSession session(options, makeDriver({DriverKind::Bot}, 0, 5), makeDriver({DriverKind::Random}, 1, 6));
    Played played;
    while (session.advance()) {
        // No hash from before the first tick is stored, so hashes[i] is the state after tick i +
        // 1, unlike in RecordedMatch.
        played.hashes.push_back(session.match().stateHash());
        for (const MatchEvent& event : session.takeEvents())
            played.events.push_back(event.type);
    }
    played.replay = session.recording();
    return played;
}

// A replay's parts that the cases change.
struct Parts {
    MatchSettings settings;
    std::vector<uint64_t> hashes;
    uint64_t finalHash = 0;
};

Replay altered(const Replay& replay, const std::function<void(Parts&)>& change)
{
    Parts parts{replay.settings(), replay.hashes(), replay.finalHash()};
    change(parts);
    Replay out(parts.settings);
    // The ticks and runs come from the original, so only the parts the case changed can make the
    // session differ.
    out.assign(replay.ticks(), replay.runs(), parts.hashes, parts.finalHash);
    return out;
}

} // namespace

TEST(ReplaySession, ReproducesTheRecordedMatchTickForTick)
{
    const Played played = playRecorded(0.15);
    ReplaySession session(played.replay);
    std::vector<EventType> events;
    size_t tick = 0;
    while (session.advance()) {
        ASSERT_LT(tick, played.hashes.size());
        ASSERT_EQ(session.match().stateHash(), played.hashes[tick]) << "tick " << tick + 1;
        ++tick;
        for (const MatchEvent& event : session.takeEvents())
            events.push_back(event.type);
    }
    EXPECT_EQ(tick, played.hashes.size());
    EXPECT_EQ(events, played.events);
    EXPECT_FALSE(session.differs());
    const SessionResult result = session.result();
    EXPECT_EQ(result.end, SessionEnd::Finished);
    EXPECT_EQ(result.hash, played.replay.finalHash());
    // Replaying rebuilds a recording equal to the original, down to its encoded bytes.
    EXPECT_EQ(encodeReplay(session.recording()), encodeReplay(played.replay));
}

TEST(ReplaySession, PlaysTheRecordedFixtureToItsHash)
{
    Replay replay;
    std::string error;
    // The relative path is resolved against the working directory the test runs in.
    ASSERT_TRUE(readReplayFile("tests/app/data/recorded-match.ovureplay", replay, error)) << error;
    const ReplayCheck check = verifyReplay(replay);
    ASSERT_TRUE(check.ok);
    ReplaySession session(replay);
    while (session.advance()) {
    }
    EXPECT_FALSE(session.differs());
    EXPECT_EQ(session.result().ticks, check.ticks);
    EXPECT_EQ(session.result().hash, check.hash);
}

TEST(ReplaySession, FindsTheFirstDifferenceWhereVerifyingDoes)
{
    const Played played = playRecorded(0.1);
    // At least three stored hashes are needed so that hashes[1] exists and resize(1) really
    // removes some.
    ASSERT_GE(played.replay.hashes().size(), 3u);
    struct Case {
        const char* name;
        Replay replay;
    };
    const Case cases[] = {
        {"a stored hash changed", altered(played.replay, [](Parts& p) { p.hashes[1] ^= 1; })},
        {"the final hash changed", altered(played.replay, [](Parts& p) { p.finalHash ^= 1; })},
        {"hashes missing", altered(played.replay, [](Parts& p) { p.hashes.resize(1); })},
        {"a longer match's settings", altered(played.replay, [](Parts& p) { p.settings.gameTimeMinutes = 3.0; })},
        {"a match over before it began", altered(played.replay, [](Parts& p) { p.settings.gameTimeMinutes = 0.0; })},
    };
    for (const Case& c : cases) {
        const ReplayCheck check = verifyReplay(c.replay);
        ASSERT_FALSE(check.ok) << c.name;
        ReplaySession session(c.replay);
        int64_t ran = 0;
        while (session.advance())
            ++ran;
        EXPECT_TRUE(session.differs()) << c.name;
        // The session must name exactly the tick that verifyReplay names, whichever part of the
        // replay was altered.
        EXPECT_EQ(session.differsFromTick(), check.badTick) << c.name;
        EXPECT_EQ(session.result().end, SessionEnd::Failed) << c.name;
        EXPECT_FALSE(session.result().problem.empty()) << c.name;
        // A differing replay is shown to its end all the same (or the match's, if that comes first).
        EXPECT_EQ(ran, check.endedEarly ? check.ticks : c.replay.ticks()) << c.name;
    }

    // This replay has no ticks, and its final hash is set to a nonzero value. The difference can
    // only be found before any tick runs.
    const Replay empty = altered(Replay(), [](Parts& p) { p.finalHash = 1; });
    ReplaySession nothing(empty);
    // A replay with no ticks has nothing to play, so the first advance returns false.
    EXPECT_FALSE(nothing.advance());
    EXPECT_EQ(nothing.differsFromTick(), verifyReplay(empty).badTick) << "a replay of no ticks with a wrong hash";
}

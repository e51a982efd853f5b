/*
 * Checks that a LocalSession hands out its events once each and in order however often they are
 * taken, ends by the clock or by a tick limit with a result that matches its match, records a
 * replay that verifies both partway and at the end, and reports the controls of its last tick.
 * botMatch builds a hard bot against random controls from fixed seeds, so two calls with the same
 * arguments play the same match. count tallies the events of one type.
 */
#include "play/DriverName.h"
#include "play/InputDriver.h"
#include "play/LocalSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A whole short match, the computer against restless controls (the bot steers in fractions,
// which a recording must quantise).
std::unique_ptr<LocalSession> botMatch(double minutes, bool record, uint64_t seed = 3)
{
    LocalSessionOptions options;
    options.settings.gameTimeMinutes = minutes;
    options.record = record;
    // The two drivers get different seeds, seed and seed + 1. Fixed seeds make every call with the
    // same arguments build the same match, and HandsOutEveryEventOnceInOrder depends on that when
    // it compares two sessions.
    return std::make_unique<LocalSession>(options, makeDriver({DriverKind::Bot, BotLevel::Hard}, 0, seed),
                                          makeDriver({DriverKind::Random}, 1, seed + 1));
}

int count(const std::vector<MatchEvent>& events, EventType type)
{
    int n = 0;
    // The bool comparison adds 0 or 1 to the tally.
    for (const MatchEvent& event : events)
        n += event.type == type;
    return n;
}

} // namespace

TEST(LocalSession, HandsOutEveryEventOnceInOrder)
{
    // The same match twice: one session's events taken after every tick, the other's after
    // runs of 1 to 4 ticks. Both must give the same list, whole and in order.
    auto everyTick = botMatch(0.4, false), inRuns = botMatch(0.4, false);
    std::vector<MatchEvent> a, b;
    // advance returns true for each tick it runs. Once the session has ended it returns false and
    // runs nothing, which is why result().ticks equals the number of true returns in the next
    // test. So no tick's events are missed here.
    while (everyTick->advance())
        for (const MatchEvent& e : everyTick->takeEvents())
            a.push_back(e);
    // run cycles 1, 2, 3, 4, 1, …: at run = 4, 4 % 4 + 1 = 1. Extra advance calls after the end
    // run nothing, and the events of the last run are still taken.
    for (int run = 1; !inRuns->ended(); run = run % 4 + 1) {
        for (int i = 0; i < run; ++i)
            inRuns->advance();
        for (const MatchEvent& e : inRuns->takeEvents())
            b.push_back(e);
    }
    // Events are handed out once: after they have been taken, the same call gives nothing.
    EXPECT_TRUE(inRuns->takeEvents().empty()) << "taken events are gone";

    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].type == b[i].type && a[i].car == b[i].car && a[i].index == b[i].index) << "event " << i;
    const SessionResult result = everyTick->result();
    // Without a goal, the two counts below would hold trivially.
    ASSERT_GT(result.blueGoals + result.redGoals, 0) << "the match must have goals for this test";
    EXPECT_EQ(count(a, EventType::Goal), result.blueGoals + result.redGoals);
    // There is one kick-off at the start and one after each goal; two goals give three
    // KickoffStart events.
    EXPECT_EQ(count(a, EventType::KickoffStart), result.blueGoals + result.redGoals + 1);
}

TEST(LocalSession, EndsWithTheClockOrTheTickLimit)
{
    auto session = botMatch(0.1, true); // 360 ticks of play, and the kick-off before it
    int64_t ran = 0;
    while (session->advance())
        ++ran;
    EXPECT_TRUE(session->ended());
    EXPECT_TRUE(session->match().isOver());
    EXPECT_FALSE(session->advance()) << "an ended session runs no more ticks";
    const SessionResult result = session->result();
    EXPECT_EQ(result.end, SessionEnd::Finished);
    EXPECT_EQ(result.ticks, ran);
    EXPECT_EQ(result.ticks, session->match().ticks());
    EXPECT_EQ(result.hash, session->match().stateHash());
    EXPECT_EQ(result.blueGoals, session->match().state().blueScore);
    EXPECT_TRUE(result.problem.empty());

    // limit  ticks run
    const int64_t limits[] = {0, 1, 100};
    // A limit of 0 means the session is over before any tick. Any other limit leaves it Playing
    // until that many ticks have run.
    for (int64_t limit : limits) {
        LocalSessionOptions options;
        options.tickLimit = limit;
        // With two InputDrivers that are never set, only the tick limit can end these sessions,
        // because the one-minute clock would need far more ticks.
        LocalSession limited(options, std::make_unique<InputDriver>(), std::make_unique<InputDriver>());
        EXPECT_EQ(limited.result().end, limit == 0 ? SessionEnd::Finished : SessionEnd::Playing);
        while (limited.advance()) {
        }
        EXPECT_EQ(limited.match().ticks(), limit);
        EXPECT_FALSE(limited.match().isOver()) << "the limit ends it, not the clock";
    }
}

TEST(LocalSession, RecordingVerifiesAtTheEndAndOnTheWay)
{
    auto session = botMatch(0.2, true);
    for (int i = 0; i < 500; ++i)
        session->advance();
    const ReplayCheck partway = verifyReplay(session->recording());
    EXPECT_TRUE(partway.ok) << "differs at tick " << partway.badTick;
    EXPECT_EQ(partway.ticks, 500);
    EXPECT_EQ(partway.hash, session->match().stateHash());

    while (session->advance()) {
    }
    const Replay replay = session->recording();
    const ReplayCheck check = verifyReplay(replay);
    EXPECT_TRUE(check.ok) << "differs at tick " << check.badTick;
    EXPECT_EQ(check.ticks, session->result().ticks);
    EXPECT_EQ(check.hash, session->result().hash);
    EXPECT_EQ(replay.settings().gameTimeMinutes, 0.2);

    // Unrecorded, the match takes the bot's controls as they are: another match.
    auto unrecorded = botMatch(0.2, false);
    while (unrecorded->advance()) {
    }
    EXPECT_EQ(unrecorded->recording().ticks(), 0);
    EXPECT_NE(unrecorded->result().hash, session->result().hash);
}

TEST(LocalSession, TellsTheControlsOfTheLastTick)
{
    auto player = std::make_unique<InputDriver>();
    // A reference is kept before ownership moves into the session, so the test can still set the
    // controls the session will read.
    InputDriver& keys = *player;
    // The default options are used here, and the throttle is expected back quantised, as a
    // recording quantises it.
    LocalSession session({}, std::move(player), std::make_unique<InputDriver>());
    CarControls held;
    held.throttle = 0.3f; // quantised to 38/127 in a recorded match
    held.jump = true;
    keys.set(held);
    session.advance();
    session.advance();
    // Going by the assertions below, the first argument picks the tick and the second the car.
    // After two advances, tick 1 is the last one run.
    const CarControls ran = session.controlsRan(1, 0);
    EXPECT_EQ(ran.throttle, quantisedControls(held).throttle);
    EXPECT_TRUE(ran.jump);
    EXPECT_FALSE(session.controlsRan(1, 1).jump);
    EXPECT_EQ(session.controlsRan(0, 0).throttle, 0.0f) << "only the last tick is kept";
}

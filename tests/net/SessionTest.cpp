#include "net/RollbackSession.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Made-up players that change their minds often, so predictions go wrong often. Red puts the
// ball on the centre spot and kicks it into the blue goal at tick 400.
CarControls restless(int car, int64_t tick)
{
    CarControls c;
    c.throttle = (tick / (11 + car * 4)) % 3 == 0 ? -1.0f : 1.0f;
    c.steer = static_cast<float>((tick / (7 + car)) % 3) - 1.0f;
    c.boost = (tick / 23) % 4 == car;
    c.jump = tick % (97 + car * 10) == 0;
    if (car == 1 && tick == 400)
        c.ball = BallCommand::ToCentre;
    if (car == 1 && tick == 401)
        c.ball = BallCommand::KickTowardsBlue;
    return c;
}

// Two sessions joined by an in-memory line that holds every message `latency` frames and
// loses every `dropEvery`-th one.
struct SessionPair {
    SessionPair(const SessionOptions& options, int latencyFrames, int dropEvery)
        : latency(latencyFrames), drop(dropEvery)
    {
        MatchSettings settings;
        settings.gameTimeMinutes = 10.0;
        for (int k = 0; k < 2; ++k)
            sides[k] = std::make_unique<RollbackSession>(k, settings, options, 0.0);
    }

    void frame()
    {
        ++frameCount;
        const double now = frameCount * kFrame;
        for (int k = 0; k < 2; ++k) {
            RollbackSession& side = *sides[k];
            std::deque<std::pair<long, InputMessage>>& inbox = lines[k];
            while (!inbox.empty() && inbox.front().first <= frameCount) {
                EXPECT_EQ(side.receive(inbox.front().second, now), MessageProblem::None);
                inbox.pop_front();
            }
            const int due = side.beginFrame(now);
            for (int i = 0; i < due && side.canAdvance(); ++i) {
                const int64_t tick = side.match().ticks();
                side.advance(drive(k, tick));
                if (k == corruptCar && tick >= corruptFrom) {
                    Match& match = side.matchForTests();
                    BodyState ball = match.ball();
                    ball.pose.p.x += 0.5f;
                    match.setBall(ball);
                }
            }
            for (const MatchEvent& event : side.takeEvents()) {
                events[k].push_back(event);
                if (event.type == EventType::Goal)
                    goalConfirmedTicks[k].push_back(side.confirmedTicks());
            }
            if (++sent % drop != 0)
                lines[1 - k].push_back({frameCount + latency, side.message()});
        }
    }

    bool runUntilDone(long frames)
    {
        for (long i = 0; i < frames; ++i) {
            frame();
            if (sides[0]->state() != SessionState::Playing && sides[1]->state() != SessionState::Playing)
                return true;
        }
        return false;
    }

    std::unique_ptr<RollbackSession> sides[2];
    std::deque<std::pair<long, InputMessage>> lines[2]; // lines[k]: on the way to side k
    std::function<CarControls(int, int64_t)> drive = restless;
    int latency;
    int drop;
    long frameCount = 0;
    long sent = 0;
    int corruptCar = -1;
    int64_t corruptFrom = 0;
    std::vector<MatchEvent> events[2];
    std::vector<int64_t> goalConfirmedTicks[2];
};

std::map<EventType, int> countByType(const std::vector<MatchEvent>& events)
{
    std::map<EventType, int> counts;
    for (const MatchEvent& event : events)
        ++counts[event.type];
    return counts;
}

}

// 100 ms each way and one message in five lost: both sides predict, roll back and re-run, and
// still end in the very match an offline replay of their confirmed controls gives. The view
// hears each countdown number and each goal exactly once, the goal only once it is confirmed.
TEST(RollbackSession, BothSidesEndInTheOfflineMatch)
{
    SessionOptions options;
    options.tickLimit = 900;
    SessionPair pair(options, 6, 5);
    ASSERT_TRUE(pair.runUntilDone(3000));

    const Replay& replay = pair.sides[0]->replay();
    for (int k = 0; k < 2; ++k) {
        const RollbackSession& side = *pair.sides[k];
        ASSERT_EQ(side.state(), SessionState::Finished) << side.problem();
        EXPECT_GT(side.rollbacks(), 10) << k;
        EXPECT_LE(side.longestRollback(), kMaxPredictedTicks) << k;
        EXPECT_EQ(side.confirmedTicks(), 900);
    }
    ASSERT_EQ(pair.sides[1]->replay().runs().size(), replay.runs().size());
    const ReplayCheck check = verifyReplay(replay);
    ASSERT_TRUE(check.ok) << check.badTick;
    EXPECT_EQ(check.hash, pair.sides[0]->match().stateHash());
    EXPECT_EQ(check.hash, pair.sides[1]->match().stateHash());
    EXPECT_EQ(pair.sides[1]->replay().hashes(), replay.hashes());

    // What an offline match of the same controls reports, tick by tick.
    Match offline(MatchSettings{10.0});
    ReplayCursor cursor(replay);
    std::vector<MatchEvent> offlineEvents;
    int64_t goalTick = -1;
    while (!cursor.done()) {
        const ReplayTick tick = cursor.next();
        for (const MatchEvent& event : offline.tick(tick.blue, tick.red)) {
            offlineEvents.push_back(event);
            if (event.type == EventType::Goal && goalTick < 0)
                goalTick = offline.ticks();
        }
    }
    const std::map<EventType, int> expected = countByType(offlineEvents);
    ASSERT_EQ(expected.at(EventType::Goal), 1) << "the kick at tick 401 scores";
    for (int k = 0; k < 2; ++k) {
        const std::map<EventType, int> seen = countByType(pair.events[k]);
        EXPECT_EQ(seen.at(EventType::Goal), 1) << k;
        EXPECT_EQ(seen.at(EventType::Countdown), expected.at(EventType::Countdown)) << k;
        EXPECT_EQ(seen.at(EventType::KickoffStart), expected.at(EventType::KickoffStart)) << k;
        ASSERT_EQ(pair.goalConfirmedTicks[k].size(), 1u);
        EXPECT_GE(pair.goalConfirmedTicks[k][0], goalTick) << k;
    }
}

// Alone, a side runs 8 ticks ahead of the other's controls and then waits; it says so after
// half a second without packets and gives up after five.
TEST(RollbackSession, WaitsAfterEightPredictedTicksAndNoticesSilence)
{
    RollbackSession side(0, {}, {}, 0.0);
    int ran = 0;
    while (side.advance({}) && ran < 100)
        ++ran;
    EXPECT_EQ(ran, kMaxPredictedTicks);
    EXPECT_EQ(side.stalls(), 1);
    EXPECT_FALSE(side.waiting(0.49));
    EXPECT_TRUE(side.waiting(0.5));
    side.checkConnection(4.9);
    EXPECT_EQ(side.state(), SessionState::Playing);
    side.checkConnection(5.0);
    EXPECT_EQ(side.state(), SessionState::ConnectionLost);
    EXPECT_EQ(side.problem(), "Connection lost");
    EXPECT_FALSE(side.advance({}));
}

// Local controls take effect `inputDelay` ticks later; until acknowledged, every message
// carries all of them.
TEST(RollbackSession, LocalControlsTakeEffectAfterTheInputDelay)
{
    for (int delay : {0, 2, 8}) {
        SessionOptions options;
        options.inputDelay = delay;
        RollbackSession side(1, {}, options, 0.0);
        CarControls forward;
        forward.throttle = 1.0f;
        for (int t = 0; t < 3; ++t)
            ASSERT_TRUE(side.advance(forward));
        InputMessage message = side.message();
        ASSERT_EQ(message.first, 0u);
        ASSERT_EQ(message.count, delay + 3) << delay;
        for (int t = 0; t < message.count; ++t)
            EXPECT_EQ(message.controls[t].throttle, t < delay ? 0 : 127) << delay << " tick " << t;

        // Once the other side holds the first two ticks, only the rest are sent.
        InputMessage ack;
        ack.ack = 2;
        ASSERT_EQ(side.receive(ack, 0.1), MessageProblem::None);
        message = side.message();
        EXPECT_EQ(message.first, 2u);
        EXPECT_EQ(message.count, delay + 1);
    }
}

// A message the exchange cannot have produced is refused and changes nothing; an old one
// that arrives late is harmless.
TEST(RollbackSession, MessagesOutsideTheWindowChangeNothing)
{
    RollbackSession side(0, {}, {}, 0.0);
    for (int t = 0; t < 5; ++t)
        side.advance({});
    InputMessage first;
    first.count = 3;
    ASSERT_EQ(side.receive(first, 0.1), MessageProblem::None);
    const InputMessage before = side.message();

    auto with = [](auto change) {
        InputMessage m;
        m.count = 1;
        change(m);
        return m;
    };
    const int64_t localTicks = 5 + kDefaultInputDelay;
    const struct {
        InputMessage message;
        const char* why;
    } cases[] = {
        {with([&](InputMessage& m) { m.ack = localTicks + 1; }), "acknowledges ticks never sent"},
        {with([](InputMessage& m) { m.first = 4; }), "leaves a gap after the ticks held"},
        {with([](InputMessage& m) { m.first = 3; m.count = 60; }), "controls far beyond our reach"},
        {with([](InputMessage& m) { m.present = 1000; }), "a present far ahead"},
        {with([](InputMessage& m) { m.hashTick = 600; }), "a hash of a tick no one confirmed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(side.receive(c.message, 0.2), MessageProblem::OutOfWindow) << c.why;
        EXPECT_EQ(side.message().first, before.first) << c.why;
        EXPECT_EQ(side.message().ack, before.ack) << c.why;
    }
    EXPECT_EQ(side.receive(first, 0.3), MessageProblem::None); // a late repeat
    EXPECT_EQ(side.message().ack, 3u);
    EXPECT_FALSE(side.waiting(0.31 + 0.4)); // the late repeat still shows the other side is there
}

// One side's ball pushed aside: both sides see "Desync at tick 120" (the first hash after
// the push) and keep the state of tick 60, the last both agreed on.
TEST(RollbackSession, ADifferentStateEndsTheMatchOnBothSides)
{
    SessionPair pair({}, 3, 1000);
    pair.drive = [](int, int64_t) { return CarControls{}; };
    pair.corruptCar = 1;
    pair.corruptFrom = 100;
    ASSERT_TRUE(pair.runUntilDone(600));

    Match fresh(MatchSettings{10.0});
    for (int t = 0; t < 60; ++t)
        fresh.tick({}, {});
    for (int k = 0; k < 2; ++k) {
        const RollbackSession& side = *pair.sides[k];
        EXPECT_EQ(side.state(), SessionState::Desync) << k;
        EXPECT_EQ(side.problem(), "Desync at tick 120") << k;
        EXPECT_EQ(side.lastAgreedTick(), 60) << k;
        Match agreed;
        ASSERT_TRUE(agreed.restore(side.lastAgreedSnapshot()));
        EXPECT_EQ(agreed.stateHash(), fresh.stateHash()) << k;
    }
}

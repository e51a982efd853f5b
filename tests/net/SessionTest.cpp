#include "bot/Bot.h"
#include "net/RollbackSession.h"
#include "sim/ReplayFile.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Made-up players that change their minds often, so predictions go wrong often.
CarControls restless(int car, int64_t tick)
{
    CarControls c;
    c.throttle = (tick / (11 + car * 4)) % 3 == 0 ? -1.0f : 1.0f;
    c.steer = static_cast<float>((tick / (7 + car)) % 3) - 1.0f;
    c.boost = (tick / 23) % 4 == car;
    c.jump = tick % (97 + car * 10) == 0;
    return c;
}

// Two sessions joined by an in-memory line that holds every message `latency[k]` frames on
// its way to side k and loses every `dropEvery`-th one. Checks go reliably, with the same delay.
struct SessionPair {
    SessionPair(const SessionOptions& options, int latencyFrames, int dropEvery, int64_t tickLimit = 0,
                int redInputDelay = -1)
        : drop(dropEvery)
    {
        MatchSettings settings;
        settings.gameTimeMinutes = 10.0;
        latency[0] = latency[1] = latencyFrames;
        SessionOptions sideOptions = options;
        if (tickLimit > 0)
            sideOptions.tickLimit = tickLimit;
        for (int k = 0; k < 2; ++k) {
            if (k == 1 && redInputDelay >= 0)
                sideOptions.inputDelay = redInputDelay;
            sides[k] = std::make_unique<RollbackSession>(k, settings, sideOptions, 0.0);
        }
    }

    // Side k's controls for the tick about to run in `present`.
    CarControls controls(int k, const Match& present)
    {
        if (bot[k])
            return bot[k]->decide(present);
        return drive(k, present.ticks());
    }

    void frame()
    {
        ++frameCount;
        for (int k = 0; k < 2; ++k) {
            if (frameCount >= stallFrom[k] && frameCount < stallFrom[k] + stallFrames[k])
                continue; // this side's machine is frozen
            const double now = frameCount * kFrame;
            RollbackSession& side = *sides[k];
            std::deque<std::pair<long, InputMessage>>& inbox = lines[k];
            while (!inbox.empty() && inbox.front().first <= frameCount) {
                EXPECT_EQ(side.receive(inbox.front().second, now), MessageProblem::None);
                inbox.pop_front();
            }
            while (!checkLines[k].empty() && checkLines[k].front().first <= frameCount) {
                EXPECT_EQ(side.receive(checkLines[k].front().second), MessageProblem::None);
                checkLines[k].pop_front();
            }
            side.settle();
            const int due = side.beginFrame(now);
            for (int i = 0; i < due && side.canAdvance(); ++i) {
                const int64_t tick = side.match().ticks();
                side.advance(controls(k, side.match()));
                if (k == corruptCar && tick >= corruptFrom) {
                    Match& match = side.matchForTests();
                    BodyState ball = match.ball();
                    ball.pose.p.x += 0.5f;
                    match.setBall(ball);
                }
                if (afterTick)
                    afterTick(k, side, tick);
                watch(k, side);
            }
            watch(k, side);
            for (const SessionEvent& event : side.takeEvents())
                events[k].push_back(event);
            CheckMessage check;
            while (side.takeCheck(check))
                checkLines[1 - k].push_back({frameCount + latency[1 - k], check});
            InputMessage message = side.message();
            if (tamper)
                tamper(k, message);
            if (++sent % drop != 0)
                lines[1 - k].push_back({frameCount + latency[1 - k], message});
        }
    }

    // What the view would show: a goal in the present that the confirmed match never has.
    void watch(int k, const RollbackSession& side)
    {
        const GameState& shown = side.match().state();
        mostGoalsShown[k] = std::max(mostGoalsShown[k], shown.blueScore + shown.redScore);
        const GameState& confirmed = side.confirmedState();
        mostGoalsConfirmed[k] = std::max(mostGoalsConfirmed[k], confirmed.blueScore + confirmed.redScore);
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
    std::deque<std::pair<long, CheckMessage>> checkLines[2];
    std::function<CarControls(int, int64_t)> drive = restless;
    std::unique_ptr<Bot> bot[2];
    std::function<void(int, InputMessage&)> tamper;
    std::function<void(int, RollbackSession&, int64_t)> afterTick;
    int latency[2];
    int drop;
    long stallFrom[2] = {0, 0};
    long stallFrames[2] = {0, 0};
    long frameCount = 0;
    long sent = 0;
    int corruptCar = -1;
    int64_t corruptFrom = 0;
    std::vector<SessionEvent> events[2];
    int mostGoalsShown[2] = {0, 0};
    int mostGoalsConfirmed[2] = {0, 0};
};

bool isRules(EventType type)
{
    return type == EventType::Goal || type == EventType::KickoffStart || type == EventType::KickoffEnd ||
           type == EventType::Countdown;
}

// One event as a line, to compare sequences.
std::string describe(const MatchEvent& event, int64_t tick)
{
    return std::to_string(tick) + " type " + std::to_string(static_cast<int>(event.type)) + " car " +
           std::to_string(event.car) + " index " + std::to_string(event.index) + " surface " +
           std::to_string(static_cast<int>(event.surface));
}

// The events of an offline run of the side's confirmed controls, tick by tick.
std::vector<std::pair<int64_t, MatchEvent>> offlineEvents(const Replay& replay)
{
    Match offline(replay.settings());
    ReplayCursor cursor(replay);
    std::vector<std::pair<int64_t, MatchEvent>> out;
    while (!cursor.done()) {
        const ReplayTick tick = cursor.next();
        const int64_t t = offline.ticks();
        for (const MatchEvent& event : offline.tick(tick.blue, tick.red))
            out.push_back({t, event});
    }
    return out;
}

// Both sides ended in the offline match of their confirmed controls; the view heard the rules'
// events (goals, kick-offs, countdown) in the offline order, each once and only when confirmed,
// and every other event of the offline match exactly once, nothing twice.
void expectTheOfflineMatch(SessionPair& pair, const char* what)
{
    const Replay& replay = pair.sides[0]->replay();
    for (int k = 0; k < 2; ++k)
        ASSERT_EQ(pair.sides[k]->state(), SessionState::Finished) << what << " side " << k << " "
                                                                   << pair.sides[k]->problem();
    EXPECT_EQ(encodeReplay(pair.sides[1]->replay()), encodeReplay(replay)) << what;
    const ReplayCheck check = verifyReplay(replay);
    ASSERT_TRUE(check.ok) << what << " at " << check.badTick;
    const std::vector<std::pair<int64_t, MatchEvent>> offline = offlineEvents(replay);
    std::vector<std::string> offlineRules;
    std::multiset<std::string> offlineOthers;
    for (const auto& [tick, event] : offline)
        (isRules(event.type) ? offlineRules.push_back(describe(event, tick))
                             : (void)offlineOthers.insert(describe(event, tick)));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(check.hash, pair.sides[k]->match().stateHash()) << what << " side " << k;
        std::vector<std::string> rules;
        std::multiset<std::string> others;
        for (const SessionEvent& heard : pair.events[k]) {
            const std::string line = describe(heard.event, heard.tick);
            if (isRules(heard.event.type)) {
                EXPECT_TRUE(heard.confirmed) << what << " " << line;
                rules.push_back(line);
            } else {
                EXPECT_EQ(others.count(line), 0u) << what << " heard twice: " << line;
                others.insert(line);
            }
        }
        EXPECT_EQ(rules, offlineRules) << what << " side " << k;
        for (const std::string& line : offlineOthers)
            EXPECT_EQ(others.count(line), 1u) << what << " side " << k << " never heard " << line;
    }
}

}

// 100 ms each way and one message in five lost, a bot against a restless player: both sides
// predict, roll back and re-run, score, and still end in the very match an offline replay of
// their confirmed controls gives, heard as that match in its order (a goal's horn before its
// kick-off countdown).
TEST(RollbackSession, BothSidesEndInTheOfflineMatch)
{
    SessionPair pair({}, 6, 5, 1500);
    pair.bot[1] = std::make_unique<Bot>(1, BotLevel::Hard, 2);
    ASSERT_TRUE(pair.runUntilDone(4000));
    expectTheOfflineMatch(pair, "100 ms");
    for (int k = 0; k < 2; ++k) {
        EXPECT_GT(pair.sides[k]->rollbacks(), 10) << k;
        EXPECT_LE(pair.sides[k]->longestRollback(), kMaxPredictedTicks) << k;
        EXPECT_EQ(pair.sides[k]->confirmedTicks(), 1500);
    }
    EXPECT_GE(pair.sides[0]->match().state().redScore, 1) << "the bot scores";
}

// The red side sees a goal in a tick it predicted (the ball, moved here by hand, in a goal)
// that the blue player's real controls then undo: the present shows it for a moment, but the
// confirmed score never does, the horn never sounds and both sides end in the offline match.
TEST(RollbackSession, AGoalPredictedAndUndoneIsNeverHeard)
{
    SessionPair pair({}, 6, 1000, 700);
    constexpr int64_t kTurn = 400; // blue starts to drive here, after the kick-off
    pair.drive = [](int car, int64_t tick) {
        CarControls c;
        c.throttle = car == 0 && tick >= kTurn ? 1.0f : 0.0f;
        return c;
    };
    bool moved = false;
    pair.afterTick = [&](int k, RollbackSession& side, int64_t tick) {
        // Red runs tick kTurn + 1 before it has blue's controls of kTurn: a prediction.
        if (k != 1 || moved || tick != kTurn + 1)
            return;
        ASSERT_LT(side.confirmedTicks(), kTurn);
        BodyState ball = side.matchForTests().ball();
        ball.pose.p = {0.0f, 3.0f, arena::kGoalLineZ + 4.0f};
        side.matchForTests().setBall(ball);
        moved = true;
    };
    ASSERT_TRUE(pair.runUntilDone(2000));
    ASSERT_TRUE(moved);
    EXPECT_EQ(pair.mostGoalsShown[1], 1) << "the present showed the predicted goal";
    EXPECT_EQ(pair.mostGoalsConfirmed[1], 0);
    expectTheOfflineMatch(pair, "undone goal");
    EXPECT_EQ(pair.sides[1]->match().state().blueScore + pair.sides[1]->match().state().redScore, 0);
}

// Lines that are not alike both ways, sides with different input delays, and one side's
// machine frozen for a second: the same match on both sides all the same.
TEST(RollbackSession, UnevenLinksAndAStallEndInTheOfflineMatch)
{
    const struct {
        const char* what;
        int toBlue, toRed; // frames on the way
        int redDelay;
        long stallRedFrom, stallRedFrames;
    } cases[] = {
        {"20 ms one way, 150 ms back", 9, 1, -1, 0, 0},
        {"input delay 0 against 8", 3, 3, 8, 0, 0},
        {"a 1 s stall", 3, 3, -1, 200, 60},
    };
    for (const auto& c : cases) {
        SessionOptions options;
        options.inputDelay = 0;
        SessionPair pair(options, 0, 7, 900, c.redDelay);
        pair.latency[0] = c.toBlue;
        pair.latency[1] = c.toRed;
        pair.stallFrom[1] = c.stallRedFrom;
        pair.stallFrames[1] = c.stallRedFrames;
        ASSERT_TRUE(pair.runUntilDone(4000)) << c.what;
        expectTheOfflineMatch(pair, c.what);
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
    EXPECT_EQ(side.problem(), "Connection lost: nothing came for 5 s");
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
        ack.match = 1;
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
    first.match = 1;
    first.count = 3;
    ASSERT_EQ(side.receive(first, 0.1), MessageProblem::None);
    const InputMessage before = side.message();

    auto with = [](auto change) {
        InputMessage m;
        m.match = 1;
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
        {with([](InputMessage& m) { m.match = 3; }), "a match no one began"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(side.receive(c.message, 0.2), MessageProblem::OutOfWindow) << c.why;
        EXPECT_EQ(side.message().first, before.first) << c.why;
        EXPECT_EQ(side.message().ack, before.ack) << c.why;
    }
    EXPECT_EQ(side.receive(first, 0.3), MessageProblem::None); // a late repeat
    EXPECT_EQ(side.message().ack, 3u);
    // The previous match's messages, and the next one's, are dropped without a word.
    for (uint32_t other : {0u, 2u}) {
        InputMessage elsewhere = with([&](InputMessage& m) { m.match = other; m.count = 5; });
        EXPECT_EQ(side.receive(elsewhere, 0.3), MessageProblem::None) << other;
        EXPECT_EQ(side.message().ack, 3u) << other;
    }
    EXPECT_FALSE(side.waiting(0.31 + 0.4)); // the late repeat still shows the other side is there
}

// One side's ball pushed aside: both sides see "Desync at tick 120" (the first hash after
// the push) and keep the state of tick 60, the last both agreed on. Pushed within the last
// 20 ticks, where no hash of every 60th tick follows, the last tick's Check finds it.
TEST(RollbackSession, ADifferentStateEndsTheMatchOnBothSides)
{
    const struct {
        int64_t corruptFrom;
        const char* line;
        int64_t agreedTick;
    } cases[] = {
        {100, "Desync at tick 120", 60},
        {985, "Desync at tick 1000", 960},
    };
    for (const auto& c : cases) {
        SessionPair pair({}, 3, 1000, 1000);
        pair.drive = [](int, int64_t) { return CarControls{}; };
        pair.corruptCar = 1;
        pair.corruptFrom = c.corruptFrom;
        ASSERT_TRUE(pair.runUntilDone(1600)) << c.line;

        Match fresh(MatchSettings{10.0});
        for (int t = 0; t < c.agreedTick; ++t)
            fresh.tick({}, {});
        for (int k = 0; k < 2; ++k) {
            const RollbackSession& side = *pair.sides[k];
            EXPECT_EQ(side.state(), SessionState::Desync) << k;
            EXPECT_EQ(side.problem(), c.line) << k;
            EXPECT_EQ(side.lastAgreedTick(), c.agreedTick) << k;
            Match agreed;
            ASSERT_TRUE(agreed.restore(side.lastAgreedSnapshot()));
            EXPECT_EQ(agreed.stateHash(), fresh.stateHash()) << k;
        }
    }
}

// Online a player's messages move their own car alone: a ball command in the local controls
// stays home, and one in a received message is refused, changing nothing.
TEST(RollbackSession, TheBallCannotBeMovedOnline)
{
    MatchSettings settings;
    RollbackSession side(1, settings, {}, 0.0);
    Match reference(settings);
    CarControls kick;
    kick.ball = BallCommand::KickTowardsBlue;
    for (int t = 0; t < 6; ++t) {
        ASSERT_TRUE(side.advance(kick));
        reference.tick({}, {});
    }
    EXPECT_EQ(side.match().stateHash(), reference.stateHash());
    for (int t = 0; t < side.message().count; ++t)
        EXPECT_EQ(side.message().controls[t].buttons, 0) << t;

    InputMessage theirs;
    theirs.match = 1;
    theirs.count = 2;
    theirs.controls[1] = packControls(kick);
    EXPECT_EQ(side.receive(theirs, 0.1), MessageProblem::BadField);
    EXPECT_EQ(side.message().ack, 0u);
}

// A peer that claims to be far behind, whatever its acknowledgements show, cannot slow this
// side down: its lead counts only as far as the ticks it acknowledged justify.
TEST(RollbackSession, AMadeUpLeadDoesNotSlowTheOtherSide)
{
    for (bool lying : {false, true}) {
        SessionPair pair({}, 2, 1000, 1200);
        if (lying)
            pair.tamper = [](int k, InputMessage& message) {
                if (k == 1)
                    message.lead = -127;
            };
        ASSERT_TRUE(pair.runUntilDone(1300)) << lying;
        EXPECT_LE(pair.frameCount, 1215) << (lying ? "lying" : "honest");
    }
}

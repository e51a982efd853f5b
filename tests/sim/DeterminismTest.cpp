#include "tests/sim/SimFixture.h"

#include "play/RandomDriver.h"
#include "sim/StateBytes.h"

#include <algorithm>
#include <thread>

namespace {

constexpr int kScriptTicks = 1500;     // 25 s: the opening kick-off, play, a goal, its kick-off, play
constexpr int64_t kShotTick = 900;      // the ball is put on its way into the red goal
constexpr int64_t kFastShotTick = 1300; // and fired at the blue car, faster than its own size a tick
constexpr int64_t kPlay = kKickoffTicks + 1; // the first tick in which the controls act

// The events of a tick as one number: every field, bit for bit.
uint64_t eventsHash(const std::vector<MatchEvent>& events)
{
    std::vector<unsigned char> bytes;
    for (const MatchEvent& e : events) {
        const int fields[] = {static_cast<int>(e.type), e.car, static_cast<int>(e.team), e.index,
                              static_cast<int>(e.surface)};
        const float values[] = {e.position.x, e.position.y, e.position.z, e.impulse};
        bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(fields),
                     reinterpret_cast<const unsigned char*>(fields) + sizeof fields);
        bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(values),
                     reinterpret_cast<const unsigned char*>(values) + sizeof values);
    }
    return hashBytes(bytes);
}

// Both players drive, steer (also with part of a stick), boost, jump and use the commands;
// the ball is shot into the red goal and, after that kick-off, fast at the blue car. Returns
// the hash of the tick's events, and keeps the events where asked to.
uint64_t scriptedTick(Match& match, std::vector<SeenEvent>* seen = nullptr)
{
    const int64_t t = match.ticks();
    const int64_t p = t - kPlay; // negative during the opening kick-off, when controls do nothing
    CarControls blue, red;
    blue.throttle = p < 420 ? 1.0f : (p >= 450 ? -1.0f : 0.0f);
    if (p >= 60 && p < 90)
        blue.steer = -1.0f;
    if (p >= 300 && p < 340)
        blue.throttle = 0.5f, blue.steer = 0.3f;
    blue.boost = p >= 100 && p < 160;
    blue.jump = p == 200 || p == 400;
    if (p >= 450)
        blue.steer = 1.0f;
    if (p >= 20 && p < 500)
        red.throttle = 1.0f;
    if (p >= 50 && p < 75)
        red.steer = 1.0f;
    if (p >= 250 && p < 280)
        red.steer = -0.6f;
    red.boost = p >= 120 && p < 200;
    red.jump = p >= 150 && p < 155;
    if (p >= 520)
        red.steer = -1.0f;
    blue.upright = p == 480;
    red.ball = p == 540 ? BallCommand::ToCentre : (p == 560 ? BallCommand::KickTowardsBlue : BallCommand::None);

    if (t == kShotTick)
        match.setBall(at(glm::vec3(3, 5, 110), glm::vec3(0, 0, 40)));
    if (t == kFastShotTick)
        match.setBall(at(match.car(0).pose.p + glm::vec3(0, 1, 40), glm::vec3(0, 0, -400)));
    const std::vector<MatchEvent>& events = match.tick(blue, red);
    if (seen)
        for (const MatchEvent& event : events)
            seen->push_back({t, event});
    return eventsHash(events);
}

// The state hash after every tick of the script, from its first tick.
std::vector<uint64_t> playScript(Match& match, std::vector<SeenEvent>* seen = nullptr)
{
    std::vector<uint64_t> hashes;
    while (match.ticks() < kScriptTicks) {
        scriptedTick(match, seen);
        hashes.push_back(match.stateHash());
    }
    return hashes;
}

}

TEST(Determinism, ScriptedMatchEndsInThePinnedState)
{
    Match first, second;
    std::vector<SeenEvent> seen;
    const std::vector<uint64_t> hashes = playScript(first, &seen);
    EXPECT_EQ(hashes, playScript(second)) << "two matches in one process differ";

    // The script really plays: both cars boost and jump, a goal is scored, and the fast shot
    // meets the blue car.
    auto count = [&](EventType type, int car, int64_t from = 0, int64_t until = kScriptTicks) {
        return std::count_if(seen.begin(), seen.end(), [&](const SeenEvent& e) {
            return e.event.type == type && e.event.car == car && e.tick >= from && e.tick < until;
        });
    };
    for (int car : {0, 1}) {
        EXPECT_GT(count(EventType::Boost, car), 0) << car;
        EXPECT_GT(count(EventType::Jump, car), 0) << car;
    }
    EXPECT_EQ(count(EventType::Goal, -1), 1);
    EXPECT_EQ(count(EventType::BallTouch, 0, kFastShotTick, kFastShotTick + 10), 1);
    EXPECT_EQ(first.state().blueScore, 1);
    EXPECT_FALSE(first.state().kickoffActive);
    constexpr uint64_t kPinned = 0x24236836ec637739ull;
    EXPECT_EQ(hashes.back(), kPinned) << "actual state hash 0x" << hashText(hashes.back());
}

// Matches share nothing: two on two threads at once, one of them stepped in turn with a
// third match, give the same hashes tick for tick as one alone.
TEST(Determinism, MatchesOnTwoThreadsAgreeTickForTick)
{
    std::vector<uint64_t> alone, onThread[2];
    {
        Match match;
        alone = playScript(match);
    }
    auto play = [&](int k) {
        Match match, other;
        RandomDriver blue(7), red(8);
        while (match.ticks() < kScriptTicks) {
            scriptedTick(match);
            onThread[k].push_back(match.stateHash());
            if (k == 1)
                other.tick(blue.next(other), red.next(other));
        }
    };
    std::thread a(play, 0), b(play, 1);
    a.join();
    b.join();
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(onThread[k].size(), alone.size());
        for (size_t t = 0; t < alone.size(); ++t)
            ASSERT_EQ(onThread[k][t], alone[t]) << "thread " << k << " differs from tick " << t;
    }
}

// Restoring a snapshot gives a match that steps exactly like the one it was taken from:
// same hashes and same events, whether restored into the match that has run on since or into
// a fresh one.
TEST(Snapshots, RestoredMatchStepsLikeTheOriginal)
{
    Match match;
    std::vector<MatchSnapshot> snapshots; // taken before tick t
    std::vector<uint64_t> hashes;          // after tick t
    std::vector<uint64_t> events;          // of tick t
    int64_t goalPending = -1;              // the tick after which a goal waits to be counted
    while (match.ticks() < kScriptTicks) {
        snapshots.push_back(match.snapshot());
        const int64_t t = match.ticks();
        events.push_back(scriptedTick(match));
        hashes.push_back(match.stateHash());
        if (match.state().ballInRedGoal && goalPending < 0)
            goalPending = t;
    }
    ASSERT_GT(goalPending, kShotTick);
    ASSERT_EQ(match.state().blueScore, 1);

    auto expectSameFrom = [&](Match& restored, int64_t from, int64_t until) {
        for (int64_t t = from; t < until; ++t) {
            const uint64_t tickEvents = scriptedTick(restored);
            ASSERT_EQ(restored.stateHash(), hashes[t]) << "restored at tick " << from << ", differs after tick " << t;
            ASSERT_EQ(tickEvents, events[t]) << "restored at tick " << from << ", events of tick " << t << " differ";
        }
    };

    // Into the same match, after it ran on: from every other tick, for the 20 ticks after.
    for (int64_t from = 0; from < kScriptTicks; from += 2) {
        ASSERT_TRUE(match.restore(snapshots[from]));
        ASSERT_EQ(match.ticks(), from);
        ASSERT_EQ(match.snapshot().bytes, snapshots[from].bytes) << "tick " << from;
        expectSameFrom(match, from, std::min<int64_t>(from + 20, kScriptTicks));
    }

    // Into fresh matches, to the end: at the kick-off's edges, around the goal, and in each
    // tick of the fast shot, whose sweep must meet the car where the snapshot has it.
    std::vector<int64_t> starts = {1, kKickoffTicks, kPlay, goalPending, goalPending + 1, goalPending + 2};
    for (int64_t t = kFastShotTick; t < kFastShotTick + 8; ++t)
        starts.push_back(t);
    for (int64_t from : starts) {
        Match fresh;
        ASSERT_TRUE(fresh.restore(snapshots[from])) << "tick " << from;
        expectSameFrom(fresh, from, kScriptTicks);
    }
}

// Bytes that are not a whole snapshot of a match are refused and change nothing.
TEST(Snapshots, ForeignBytesAreRefused)
{
    Match match, twin;
    for (int t = 0; t < 400; ++t) {
        scriptedTick(match);
        scriptedTick(twin);
    }
    const MatchSnapshot good = match.snapshot();
    std::vector<MatchSnapshot> bad;
    for (size_t size = 0; size < good.bytes.size(); size += 3) // cut short anywhere
        bad.push_back({std::vector<unsigned char>(good.bytes.begin(), good.bytes.begin() + size)});
    bad.push_back(good);
    bad.back().bytes.push_back(0); // one byte too many
    bad.push_back(good);
    bad.back().bytes[0] ^= 0xff; // another format
    bad.push_back(good);
    std::fill(bad.back().bytes.begin() + 4, bad.back().bytes.end(), 0xff); // counts far beyond the bytes
    for (const MatchSnapshot& snapshot : bad) {
        EXPECT_FALSE(match.restore(snapshot)) << snapshot.bytes.size() << " bytes";
        ASSERT_EQ(match.snapshot().bytes, good.bytes) << snapshot.bytes.size() << " bytes";
    }
    // It steps on as if nothing had been tried.
    for (int t = 0; t < 100; ++t) {
        scriptedTick(match);
        scriptedTick(twin);
        ASSERT_EQ(match.stateHash(), twin.stateHash()) << "tick " << match.ticks();
    }
}

#include "bot/Bot.h"

#include "sim/Match.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kHalfTurn = 3.14159265f;

// A body at a place, turned by yaw about +y (0 faces +z), moving with a velocity, and tipped
// over by a further rotation of its own.
BodyState body(const glm::vec3& position, float yaw = 0.0f, const glm::vec3& velocity = glm::vec3(0.0f),
               const glm::quat& tipped = glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
{
    BodyState b;
    b.pose.p = position;
    b.pose.q = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * tipped;
    b.linearVelocity = velocity;
    return b;
}

// Play under way: the ball resting at the centre, the red car far away at its own end, half
// a boost store each.
MatchView inPlay()
{
    MatchView view;
    view.kickoff = false;
    view.boost[0] = view.boost[1] = 50.0f;
    view.remainingSeconds = 120.0;
    view.ball = body({0.0f, 5.0f, 0.0f});
    view.cars[0] = body({0.0f, 2.0f, -100.0f});
    view.cars[1] = body({60.0f, 2.0f, 110.0f}, kHalfTurn);
    return view;
}

// The controls the blue bot chooses, tick by tick, while the situation stands as it is.
std::vector<CarControls> choices(const MatchView& situation, int ticks)
{
    Bot bot(0, BotLevel::Hard, 7);
    std::vector<CarControls> chosen;
    MatchView view = situation;
    for (int t = 0; t < ticks; ++t) {
        view.tick = 1000 + t;
        chosen.push_back(bot.decide(view));
    }
    return chosen;
}

int firstTick(const std::vector<CarControls>& chosen, const std::function<bool(const CarControls&)>& test)
{
    for (size_t t = 0; t < chosen.size(); ++t)
        if (test(chosen[t]))
            return static_cast<int>(t);
    return -1;
}

struct Situation {
    const char* name;
    std::function<void(MatchView&)> stage;
    int ticks;
    std::function<void(const std::vector<CarControls>&)> expect;
};

}

TEST(Bot, ChoosesControlsThatFitTheSituation)
{
    const glm::quat onRoof = glm::angleAxis(kHalfTurn, glm::vec3(0.0f, 0.0f, 1.0f));
    const std::vector<Situation> situations = {
        // situation, staged on a match in play; ticks watched; what the bot must do
        {"ball behind the bot",
         [](MatchView& v) { v.cars[0] = body({0.0f, 2.0f, -20.0f}); v.ball = body({0.0f, 5.0f, -50.0f}); }, 1,
         [](const std::vector<CarControls>& c) {
             EXPECT_EQ(std::fabs(c[0].steer), 1.0f); // turns round as hard as it can ...
             EXPECT_LT(c[0].throttle, 1.0f);         // ... easing off meanwhile
             EXPECT_FALSE(c[0].boost);
         }},
        {"ball in its own goal mouth, the other car about to shoot, the bot facing its goal",
         [](MatchView& v) {
             v.cars[0] = body({5.0f, 2.0f, -60.0f}, kHalfTurn);
             v.ball = body({3.0f, 5.0f, -120.0f}, 0.0f, {0.0f, 0.0f, -10.0f});
             v.cars[1] = body({0.0f, 2.0f, -100.0f}, kHalfTurn);
         },
         1,
         [](const std::vector<CarControls>& c) {
             EXPECT_EQ(c[0].throttle, 1.0f); // rushes back ...
             EXPECT_TRUE(c[0].boost);        // ... with boost
             EXPECT_LT(std::fabs(c[0].steer), 0.5f);
         }},
        {"ball ahead, lined up with the goal",
         [](MatchView& v) { v.cars[0] = body({0.0f, 2.0f, -40.0f}, 0.0f, {0.0f, 0.0f, 20.0f}); }, 1,
         [](const std::vector<CarControls>& c) {
             EXPECT_EQ(c[0].throttle, 1.0f);
             EXPECT_TRUE(c[0].boost); // a hard shot
             EXPECT_LT(std::fabs(c[0].steer), 0.25f); // only its aim's small error
             EXPECT_FALSE(c[0].jump);
         }},
        {"car on its roof",
         [onRoof](MatchView& v) { v.cars[0] = body({10.0f, 2.0f, 10.0f}, 0.0f, glm::vec3(0.0f), onRoof); }, 60,
         [](const std::vector<CarControls>& c) {
             const int upright = firstTick(c, [](const CarControls& x) { return x.upright; });
             EXPECT_GE(upright, 10); // it may still fall back by itself ...
             EXPECT_LE(upright, 45); // ... but not for long
             for (int t = 0; t < upright; ++t)
                 EXPECT_EQ(c[t].throttle, 0.0f) << "tick " << t; // no driving upside down
         }},
        {"car in a corner, nose against the walls, not moving",
         [](MatchView& v) { v.cars[0] = body({72.0f, 2.0f, -122.0f}, 2.35f); }, 300,
         [](const std::vector<CarControls>& c) {
             const int reverse = firstTick(c, [](const CarControls& x) { return x.throttle == -1.0f; });
             EXPECT_GE(reverse, 0);
             EXPECT_LT(reverse, 60); // backs off within a second
             EXPECT_NE(c[reverse].steer, 0.0f); // turning away while it does
             // Still held: it jumps, and lands still held; it keeps backing off every moment
             // rather than waiting the seconds until it may jump again.
             int jumps = 0, longestWithoutBackingOff = 0, run = 0;
             for (size_t t = static_cast<size_t>(reverse); t < c.size(); ++t) {
                 jumps += c[t].jump;
                 run = c[t].throttle == -1.0f ? 0 : run + 1;
                 longestWithoutBackingOff = std::max(longestWithoutBackingOff, run);
             }
             EXPECT_GE(jumps, 1);
             EXPECT_LE(longestWithoutBackingOff, 45);
         }},
        {"ball dropping just in front of the bot",
         [](MatchView& v) {
             v.cars[0] = body({0.0f, 2.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 10.0f});
             v.ball = body({0.0f, 13.0f, 8.0f}, 0.0f, {0.0f, -5.0f, -5.0f});
         },
         1, [](const std::vector<CarControls>& c) { EXPECT_TRUE(c[0].jump); }},
        {"ball far up in the air",
         [](MatchView& v) { v.ball = body({0.0f, 60.0f, -80.0f}); }, 1,
         [](const std::vector<CarControls>& c) { EXPECT_FALSE(c[0].jump); }},
        {"kick-off countdown",
         [](MatchView& v) { v.kickoff = true; }, 1,
         [](const std::vector<CarControls>& c) {
             EXPECT_EQ(c[0].throttle, 0.0f);
             EXPECT_FALSE(c[0].boost || c[0].jump || c[0].upright);
         }},
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.name);
        MatchView view = inPlay();
        s.stage(view);
        s.expect(choices(view, s.ticks));
    }
}

// The red car's bot plays the same game turned round: mirrored situations give mirrored
// steering.
TEST(Bot, RedPlaysTheMirroredGame)
{
    MatchView blueView = inPlay();
    blueView.cars[0] = body({20.0f, 2.0f, -60.0f}, 0.3f, {5.0f, 0.0f, 20.0f});
    blueView.cars[1] = body({-30.0f, 2.0f, 90.0f}, kHalfTurn);
    blueView.ball = body({-10.0f, 5.0f, -20.0f}, 0.0f, {3.0f, 0.0f, 4.0f});
    blueView.boost[0] = 40.0f;

    MatchView redView = blueView;
    auto turned = [](const BodyState& b) {
        BodyState t = b;
        t.pose.p = glm::vec3(-b.pose.p.x, b.pose.p.y, -b.pose.p.z);
        t.pose.q = glm::angleAxis(kHalfTurn, glm::vec3(0.0f, 1.0f, 0.0f)) * b.pose.q;
        t.linearVelocity = glm::vec3(-b.linearVelocity.x, b.linearVelocity.y, -b.linearVelocity.z);
        return t;
    };
    redView.cars[1] = turned(blueView.cars[0]);
    redView.cars[0] = turned(blueView.cars[1]);
    redView.ball = turned(blueView.ball);
    redView.boost[1] = blueView.boost[0];

    Bot blue(0, BotLevel::Hard, 3), red(1, BotLevel::Hard, 3);
    for (int t = 0; t < 20; ++t) {
        blueView.tick = redView.tick = t;
        const CarControls b = blue.decide(blueView);
        const CarControls r = red.decide(redView);
        EXPECT_NEAR(b.throttle, r.throttle, 1e-3f) << "tick " << t;
        EXPECT_NEAR(b.steer, r.steer, 1e-3f) << "tick " << t;
        EXPECT_EQ(b.boost, r.boost) << "tick " << t;
    }
}

namespace {

struct Played {
    int blueScore, redScore;
    uint64_t hash;
};

// A whole short match: a bot on one side, a car that never moves on the other.
Played playAgainstIdle(int botCar, BotLevel level, uint64_t seed)
{
    MatchSettings settings;
    settings.gameTimeMinutes = 0.25;
    Match match(settings);
    Bot bot(botCar, level, seed);
    while (!match.isOver()) {
        const CarControls controls = bot.decide(match);
        if (botCar == 0)
            match.tick(controls, {});
        else
            match.tick({}, controls);
    }
    return {match.state().blueScore, match.state().redScore, match.stateHash()};
}

}

TEST(Bot, ScoresAgainstACarThatStandsStill)
{
    // 15 s of play: the kick-off alone gives the bot a clear run at the ball.
    const Played blue = playAgainstIdle(0, BotLevel::Hard, 1);
    EXPECT_GE(blue.blueScore, 2);
    EXPECT_EQ(blue.redScore, 0);
    const Played red = playAgainstIdle(1, BotLevel::Hard, 2);
    EXPECT_GE(red.redScore, 1);
    EXPECT_EQ(red.blueScore, 0);
}

TEST(Bot, TheSameSeedPlaysTheSameMatch)
{
    const Played first = playAgainstIdle(0, BotLevel::Easy, 5);
    const Played again = playAgainstIdle(0, BotLevel::Easy, 5);
    EXPECT_EQ(hashText(first.hash), hashText(again.hash));
    // Its aim wanders by its seed.
    EXPECT_NE(hashText(playAgainstIdle(0, BotLevel::Easy, 6).hash), hashText(first.hash));
}

// Every level sets off for the ball when the first kick-off's countdown ends (it is on the
// screen: no reaction time), each after a moment of its own; hard boosts at once, normal after
// a second, easy never.
TEST(Bot, EveryLevelContestsTheKickoffEasyWithoutBoost)
{
    struct Case {
        BotLevel level;
        int setsOffBy;     // ticks after the countdown, at most
        int firstBoostMin; // ticks after the countdown before it boosts, at least (-1: never boosts)
        int firstBoostMax;
    };
    const Case cases[] = {
        // level            off by  boost from .. to
        {BotLevel::Hard,    7,      0,   60},
        {BotLevel::Normal,  15,     60,  300},
        {BotLevel::Easy,    21,     -1,  -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(botLevelName(c.level));
        Match match{MatchSettings{}};
        Bot bot(0, c.level, 1);
        int setOff = -1, firstBoost = -1;
        for (int played = 0; played < 300;) {
            const CarControls controls = bot.decide(match);
            if (!match.state().kickoffActive) {
                if (controls.throttle > 0.0f && setOff < 0)
                    setOff = played;
                if (controls.boost && firstBoost < 0)
                    firstBoost = played;
                ++played;
            }
            match.tick(controls, {});
        }
        EXPECT_GE(setOff, 0);
        EXPECT_LE(setOff, c.setsOffBy);
        if (c.firstBoostMin < 0) {
            EXPECT_EQ(firstBoost, -1);
        } else {
            EXPECT_GE(firstBoost, c.firstBoostMin);
            EXPECT_LT(firstBoost, c.firstBoostMax);
        }
    }
}

// A new match (or a restored snapshot) is not the next tick of what the bot saw: it starts
// afresh, deciding exactly as a new bot would.
TEST(Bot, StartsAfreshOnANewMatch)
{
    Match first;
    Bot used(0, BotLevel::Normal, 9);
    CarControls go;
    go.throttle = 1.0f;
    for (int t = 0; t < 400; ++t)
        first.tick(used.decide(first), go);

    Match second;
    Bot fresh(0, BotLevel::Normal, 9);
    Bot reused = used; // its memory of the first match, its generator moved on
    for (int t = 0; t < 420; ++t) {
        const CarControls a = fresh.decide(second);
        const CarControls b = reused.decide(second);
        ASSERT_EQ(a.throttle, b.throttle) << "tick " << t;
        ASSERT_EQ(a.steer, b.steer) << "tick " << t;
        second.tick(a, go);
    }
}

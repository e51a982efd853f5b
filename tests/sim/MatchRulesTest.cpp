#include "tests/sim/SimFixture.h"

#include "sim/KickoffPoses.h"

#include <cmath>
#include <functional>
#include <utility>

namespace {

// Back at a kick-off spot at rest, one tick of falling after the reset.
void expectAt(const BodyState& body, const glm::vec3& position, const char* what)
{
    EXPECT_NEAR(body.pose.p.x, position.x, 1e-3f) << what;
    EXPECT_NEAR(body.pose.p.y, position.y, 0.01f) << what;
    EXPECT_NEAR(body.pose.p.z, position.z, 1e-3f) << what;
    EXPECT_NEAR(body.linearVelocity.x, 0.0f, 1e-4f) << what;
    EXPECT_NEAR(body.linearVelocity.z, 0.0f, 1e-4f) << what;
    EXPECT_LT(std::abs(body.linearVelocity.y), 15.81f / 60.0f + 1e-3f) << what;
}

// A kick-off, from the tick that starts it: KickoffStart and the countdown's 5 in that tick,
// each following number when a further second has passed, 0 for the last 0.3 s, and play
// resuming 318 ticks after the start.
void expectKickoffFrom(const std::vector<SeenEvent>& seen, int64_t start)
{
    std::vector<std::pair<int64_t, int>> got; // tick, countdown number (-1: start, -2: end)
    for (const SeenEvent& e : seen) {
        if (e.tick < start)
            continue;
        if (e.event.type == EventType::KickoffStart)
            got.push_back({e.tick, -1});
        else if (e.event.type == EventType::Countdown)
            got.push_back({e.tick, e.event.index});
        else if (e.event.type == EventType::KickoffEnd)
            got.push_back({e.tick, -2});
    }
    const std::vector<std::pair<int64_t, int>> want = {
        {start, -1},       {start, 5},        {start + 59, 4},  {start + 119, 3},
        {start + 179, 2},  {start + 239, 1},  {start + 299, 0}, {start + kKickoffTicks, -2},
    };
    EXPECT_EQ(got, want);
}

}

TEST_F(MatchSimTest, TheMatchOpensWithAKickoffThatStopsControlsAndClock)
{
    const int64_t fullTime = match.state().remainingTicks;
    EXPECT_EQ(fullTime, 3 * 60 * 60);
    const CarControls everything = controls(1, -1, true, true);
    stepTicks(static_cast<int>(kKickoffTicks), everything, everything);
    EXPECT_TRUE(match.state().kickoffActive);
    EXPECT_EQ(match.countdown(), 0);
    EXPECT_NEAR(match.kickoffSeconds(), 5.3, 1e-9);
    EXPECT_EQ(match.state().remainingTicks, fullTime);
    EXPECT_NEAR(match.car(0).pose.p.z, -100.0f, 0.05f);
    EXPECT_NEAR(match.car(1).pose.p.z, 100.0f, 0.05f);
    EXPECT_FALSE(match.state().jumpActive[0]);
    EXPECT_FLOAT_EQ(match.state().boost[1], 33.0f);
    EXPECT_TRUE(eventsOf(EventType::Jump).empty());

    stepTicks(1, everything, everything); // the kick-off ends, and this tick already plays
    EXPECT_FALSE(match.state().kickoffActive);
    EXPECT_EQ(match.countdown(), -1);
    EXPECT_EQ(match.state().remainingTicks, fullTime - 1);
    EXPECT_EQ(eventsOf(EventType::Jump).size(), 2u);
    expectKickoffFrom(seen, 0);
}

// Ball rolled into the red goal: one goal for blue, everything back at the kick-off poses,
// and a new kick-off.
TEST_F(MatchSimTest, ABallInTheRedGoalCountsOnceForBlue)
{
    playKickoff();
    stepTicks(30, controls(1, 0, true), controls(1, 0, true)); // moving, and some boost spent
    placeBall(glm::vec3(3, 5, 120), glm::vec3(0, 0, 30));
    const int64_t clockBefore = match.state().remainingTicks;
    for (int i = 0; i < 60 && eventsOf(EventType::Goal).empty(); ++i)
        stepTicks(1);
    const std::vector<SeenEvent> goals = eventsOf(EventType::Goal);
    ASSERT_EQ(goals.size(), 1u);
    const int64_t goalTick = goals[0].tick;
    EXPECT_EQ(goals[0].event.team, Team::Blue);
    EXPECT_GT(goals[0].event.position.z, 125.0f); // where the ball was
    EXPECT_NEAR(goals[0].event.position.x, 3.0f, 0.5f);
    EXPECT_EQ(match.state().blueScore, 1);
    EXPECT_EQ(match.state().redScore, 0);
    EXPECT_TRUE(match.state().kickoffActive);
    EXPECT_EQ(match.state().kickoffStartTick, goalTick);
    expectAt(match.ball(), {0, 10, 0}, "ball");
    expectAt(match.car(0), {0, 6, -100}, "blue car");
    expectAt(match.car(1), {0, 6, 100}, "red car");
    EXPECT_NEAR(std::abs(match.car(1).pose.q.y), 1.0f, 1e-4f); // facing the blue goal
    EXPECT_FLOAT_EQ(match.state().boost[0], 33.0f);
    EXPECT_FLOAT_EQ(match.state().boost[1], 33.0f);

    // The ball leaves the goal volume at x = 0: no second goal over the whole kick-off, and
    // the clock stands still until play resumes.
    const int64_t clockAtGoal = match.state().remainingTicks;
    EXPECT_EQ(clockAtGoal, clockBefore - (goalTick - (kKickoffTicks + 31)));
    stepTicks(static_cast<int>(kKickoffTicks) - 1);
    EXPECT_TRUE(match.state().kickoffActive);
    EXPECT_EQ(match.state().remainingTicks, clockAtGoal);
    stepTicks(5);
    EXPECT_EQ(eventsOf(EventType::Goal).size(), 1u);
    EXPECT_EQ(match.state().blueScore, 1);
    expectKickoffFrom(seen, goalTick);
}

TEST_F(MatchSimTest, AGoalEnteredAtExactlyXZeroIsNotCounted)
{
    playKickoff();
    placeBall(glm::vec3(0, 5, 140)); // deep in the goal, on its centre line
    stepTicks(60);
    EXPECT_TRUE(eventsOf(EventType::Goal).empty());
    EXPECT_EQ(match.state().blueScore, 0);
    EXPECT_FALSE(match.state().ballInRedGoal);
}

// A bottle gives a full store in the following tick, one car a tick, and stands again 600
// ticks after it was taken.
TEST_F(MatchSimTest, APickupFillsTheBoostOnTheNextTickAndHidesTheBottle)
{
    // Bottles count as taken at tick 0: they stand, and can be taken, 600 ticks later.
    stepTicks(598);
    placeCar(0, glm::vec3(60, 2, 100)); // onto bottle 0 and off again, too early
    stepTicks(1);
    placeCar(0, glm::vec3(0, 2, -100));
    stepTicks(1);
    EXPECT_TRUE(eventsOf(EventType::Pickup).empty());
    EXPECT_FALSE(match.isBottleShown(0));
    stepTicks(1);
    EXPECT_TRUE(match.isBottleShown(0));

    placeCar(0, glm::vec3(60, 2, 100));   // onto bottle 0
    placeCar(1, glm::vec3(-60, 2, -100));  // onto bottle 3, in the same tick
    const int64_t takenAt = match.ticks();
    stepTicks(1);
    const std::vector<SeenEvent> pickups = eventsOf(EventType::Pickup);
    ASSERT_EQ(pickups.size(), 2u);
    EXPECT_EQ(pickups[0].event.car, 0);
    EXPECT_EQ(pickups[0].event.index, 0);
    EXPECT_EQ(pickups[1].event.car, 1);
    EXPECT_EQ(pickups[1].event.index, 3);
    EXPECT_EQ(match.state().pickupTick[0], takenAt);
    EXPECT_FALSE(match.isBottleShown(0));
    EXPECT_FALSE(match.isBottleShown(3));
    EXPECT_TRUE(match.isBottleShown(1));

    stepTicks(1);
    EXPECT_FLOAT_EQ(match.state().boost[0], 100.0f); // blue first
    EXPECT_FLOAT_EQ(match.state().boost[1], 33.0f);
    stepTicks(1);
    EXPECT_FLOAT_EQ(match.state().boost[1], 100.0f); // red one tick later

    // Driving through the empty spot again within the cool-down gives nothing.
    placeCar(0, glm::vec3(0, 2, 80));
    stepTicks(5);
    placeCar(0, glm::vec3(60, 2, 100));
    stepTicks(5);
    EXPECT_EQ(eventsOf(EventType::Pickup).size(), 2u);

    stepTicks(static_cast<int>(takenAt + 600 - match.ticks()));
    EXPECT_FALSE(match.isBottleShown(0)); // 600 ticks after the taking
    stepTicks(1);
    EXPECT_TRUE(match.isBottleShown(0));
}

// The one-shot commands act in the tick that carries them, also during a kick-off, and
// change neither the score nor the kick-off.
TEST_F(MatchSimTest, CommandsActOnceInTheirTick)
{
    stepTicks(100);
    placeBall(glm::vec3(20, 5, 30), glm::vec3(5, 0, 5));
    CarControls toCentre;
    toCentre.ball = BallCommand::ToCentre;
    stepTicks(1, {}, toCentre); // either player's controls may carry it
    expectAt(match.ball(), {0, 10, 0}, "ball to the centre");
    EXPECT_TRUE(match.state().kickoffActive);
    EXPECT_EQ(match.state().blueScore + match.state().redScore, 0);
    EXPECT_EQ(match.state().kickoffStartTick, 0);

    // Upright where it is, just above the floor, facing +z whichever team the car plays for.
    for (int car : {0, 1}) {
        const float x = car == 0 ? 30.0f : -30.0f;
        BodyState tipped = match.car(car);
        tipped.pose = kickoffPose({x, 8.0f, -50.0f}, glm::angleAxis(2.0f, glm::vec3(0, 0, 1)));
        tipped.linearVelocity = glm::vec3(3, 4, 5);
        match.setCar(car, tipped);
        CarControls upright;
        upright.upright = true;
        stepTicks(1, car == 0 ? upright : CarControls{}, car == 1 ? upright : CarControls{});
        const BodyState after = match.car(car);
        EXPECT_NEAR(after.pose.p.x, x, 1e-3f) << car;
        EXPECT_NEAR(after.pose.p.y, 3.0f, 0.01f) << car;
        EXPECT_NEAR(after.pose.p.z, -50.0f, 1e-3f) << car;
        EXPECT_NEAR(after.pose.q.w, 1.0f, 1e-5f) << car;
        EXPECT_NEAR(after.linearVelocity.x, 0.0f, 1e-4f) << car;
    }

    // A kick pushes the ball for one tick: 10000 on a mass of 1 over 1/60 s.
    for (BallCommand kick : {BallCommand::KickTowardsRed, BallCommand::KickTowardsBlue}) {
        const float towards = kick == BallCommand::KickTowardsRed ? 1.0f : -1.0f;
        CarControls c;
        c.ball = BallCommand::ToCentre;
        stepTicks(1, c);
        c.ball = kick;
        stepTicks(1, c);
        EXPECT_NEAR(match.ball().linearVelocity.z, towards * 10000.0f / 60.0f, 0.5f);
        stepTicks(1);
        EXPECT_NEAR(match.ball().linearVelocity.z, towards * 10000.0f / 60.0f, 0.5f); // no second push
    }
}

// 30 s of play, plus a kick-off of 318 ticks at the start and after every goal.
TEST(MatchClock, AMatchLastsItsPlayTimePlusTheKickoffs)
{
    for (int goals : {0, 1}) {
        MatchSettings half;
        half.gameTimeMinutes = 0.5;
        Match match(half);
        EXPECT_DOUBLE_EQ(match.remainingSeconds(), 30.0);
        while (!match.isOver() && match.ticks() < 10000) {
            if (goals > 0 && match.ticks() == 1000) {
                match.setBall(at(glm::vec3(-3, 5, -126), glm::vec3(0, 0, -10))); // into the blue goal
            }
            match.tick({}, {});
        }
        EXPECT_EQ(match.state().redScore, goals);
        EXPECT_EQ(match.ticks(), 30 * 60 + (1 + goals) * kKickoffTicks) << goals << " goals";
        EXPECT_EQ(match.remainingSeconds(), 0.0);

        // Over is over: nothing changes any more.
        const uint64_t hash = match.stateHash();
        CarControls kick;
        kick.ball = BallCommand::KickTowardsRed;
        EXPECT_TRUE(match.tick(controls(1, 1, true, true), kick).empty());
        EXPECT_EQ(match.stateHash(), hash);
        EXPECT_EQ(match.ticks(), 30 * 60 + (1 + goals) * kKickoffTicks);
    }
}

TEST(MatchClock, GameTimesThatAreNoTimeEndAtOnce)
{
    for (double minutes : {0.0, -1.0, std::nan("")}) {
        MatchSettings settings;
        settings.gameTimeMinutes = minutes;
        Match match(settings);
        EXPECT_TRUE(match.isOver()) << minutes;
        EXPECT_TRUE(match.tick({}, {}).empty());
    }
    MatchSettings endless;
    endless.gameTimeMinutes = 1e300;
    EXPECT_FALSE(Match(endless).isOver());
}

// Staging puts a body exactly where it is asked, moving as asked, and a boost within its
// store, leaving the rules alone; what is no place for a body is refused and changes nothing.
TEST_F(MatchSimTest, StagingSetsBodiesAndBoostAndRefusesWhatIsNoPlace)
{
    playKickoff();
    const int64_t clock = match.state().remainingTicks;
    const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
    ASSERT_TRUE(match.setCar(1, {Pose{turned * 2.0f, glm::vec3(10, 2, 20)}, glm::vec3(0, 0, 5), glm::vec3(0, 1, 0)}));
    const BodyState red = match.car(1);
    EXPECT_NEAR(glm::distance(red.pose.p, glm::vec3(10, 2, 20)), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(red.pose.q, turned)), 1.0f, 1e-6f); // a longer rotation is the same turn
    EXPECT_EQ(red.linearVelocity, glm::vec3(0, 0, 5));
    EXPECT_EQ(red.angularVelocity, glm::vec3(0, 1, 0));
    ASSERT_TRUE(match.setBoost(0, 250.0f));
    ASSERT_TRUE(match.setBoost(1, -5.0f));
    EXPECT_EQ(match.state().boost[0], 100.0f);
    EXPECT_EQ(match.state().boost[1], 0.0f);
    EXPECT_EQ(match.state().remainingTicks, clock);
    EXPECT_FALSE(match.state().kickoffActive);

    const float nan = std::nanf("");
    const float inf = INFINITY;
    const uint64_t before = match.stateHash();
    const std::pair<const char*, std::function<bool()>> refused[] = {
        {"car 2", [&] { return match.setCar(2, at(glm::vec3(0, 2, 0))); }},
        {"car -1", [&] { return match.setCar(-1, at(glm::vec3(0, 2, 0))); }},
        {"position NaN", [&] { return match.setBall(at(glm::vec3(nan, 5, 0))); }},
        {"velocity infinite", [&] { return match.setCar(0, at(glm::vec3(0, 2, 0), glm::vec3(0, inf, 0))); }},
        {"spin NaN", [&] { return match.setBall({Pose{}, glm::vec3(0), glm::vec3(nan, 0, 0)}); }},
        {"zero rotation", [&] { return match.setBall({Pose{glm::quat(0, 0, 0, 0), glm::vec3(0, 5, 0)}}); }},
        {"rotation NaN", [&] { return match.setCar(1, {Pose{glm::quat(nan, 0, 0, 0), glm::vec3(0, 2, 0)}}); }},
        {"boost NaN", [&] { return match.setBoost(0, nan); }},
        {"boost of car 2", [&] { return match.setBoost(2, 50.0f); }},
    };
    for (const auto& [why, stage] : refused) {
        EXPECT_FALSE(stage()) << why;
        EXPECT_EQ(match.stateHash(), before) << why;
    }
}

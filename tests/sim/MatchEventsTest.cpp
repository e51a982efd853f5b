#include "tests/sim/SimFixture.h"

#include <cmath>

// Boost and jump are reported by the tick that spends or starts them, for each car.
TEST_F(MatchSimTest, BoostAndJumpAreReportedPerCar)
{
    playKickoff();
    stepTicks(3, controls(1, 0, true), controls(0, 0, false, true));
    const std::vector<SeenEvent> boosts = eventsOf(EventType::Boost);
    ASSERT_EQ(boosts.size(), 3u);
    for (const SeenEvent& e : boosts)
        EXPECT_EQ(e.event.car, 0);
    const std::vector<SeenEvent> jumps = eventsOf(EventType::Jump);
    ASSERT_EQ(jumps.size(), 1u); // held: one jump, then the lock
    EXPECT_EQ(jumps[0].event.car, 1);
    EXPECT_EQ(jumps[0].tick, kKickoffTicks + 1);
    EXPECT_NEAR(jumps[0].event.position.z, 100.0f, 0.05f);
    EXPECT_NEAR(jumps[0].event.position.y, 2.0f, 0.05f); // where it took off

    // An empty store is no boost, and no event.
    match.setBoost(0, 0.0f);
    seen.clear();
    stepTicks(3, controls(1, 0, true));
    EXPECT_TRUE(eventsOf(EventType::Boost).empty());
}

// Bodies at rest on the floor are in contact every tick, which is no new hit.
TEST_F(MatchSimTest, RestingBodiesReportNoHits)
{
    playKickoff();
    stepTicks(300);
    EXPECT_TRUE(seen.empty()) << seen.size() << " events, the first of type "
                              << static_cast<int>(seen.front().event.type);
}

// A car driving into the ball reports one touch, with the push it gave.
TEST_F(MatchSimTest, ACarDrivingIntoTheBallTouchesItOnce)
{
    playKickoff();
    placeBall(glm::vec3(0, 5, -80));
    for (int i = 0; i < 120 && eventsOf(EventType::BallTouch).empty(); ++i)
        stepTicks(1, controls(1, 0));
    const std::vector<SeenEvent> touches = eventsOf(EventType::BallTouch);
    ASSERT_EQ(touches.size(), 1u) << "the car never reached the ball";
    const MatchEvent& touch = touches[0].event;
    EXPECT_EQ(touch.car, 0);
    EXPECT_EQ(touch.surface, Surface::Car);
    EXPECT_NEAR(touch.position.x, 0.0f, 0.5f);
    EXPECT_GT(touch.position.z, -100.0f);
    EXPECT_LT(touch.position.z, match.ball().pose.p.z);
    // The ball (mass 1) leaves with about 1.4 times the car's speed: the push is about that.
    const float carSpeed = match.car(0).linearVelocity.z;
    EXPECT_GT(carSpeed, 20.0f);
    EXPECT_GT(match.ball().linearVelocity.z, carSpeed);
    EXPECT_NEAR(touch.impulse, match.ball().linearVelocity.z, 0.3f * carSpeed);

    stepTicks(20, controls(1, 0));
    EXPECT_EQ(eventsOf(EventType::BallTouch).size(), 1u);
    EXPECT_TRUE(eventsOf(EventType::CarHit).empty());
}

// The ball thrown at the arena: one hit of the surface it meets, with the push the surface
// gave, (1 + restitution 0.7) times the speed for a ball of mass 1.
TEST_F(MatchSimTest, BallHitsCarryTheSurfaceAndAnImpulseThatGrowsWithTheSpeed)
{
    struct Throw {
        glm::vec3 start, velocity;
        float impactSpeed;
        Surface surface;
    };
    const Throw throws[] = {
        // start         velocity      impact  surface
        {{60, 40, 0},    {10, 0, 0},   10.0f,  Surface::Wall},
        {{60, 40, 0},    {20, 0, 0},   20.0f,  Surface::Wall},
        {{60, 40, 0},    {40, 0, 0},   40.0f,  Surface::Wall},
        {{30, 40, 100},  {0, 0, 25},   25.0f,  Surface::GoalFrame},
        {{0, 5, 0},      {0, 140, 0},  std::sqrt(140 * 140 - 2 * 15.81f * 140.5f), Surface::Ceiling}, // slowed on the way up
        {{0, 25, 0},     {0, 0, 0},    std::sqrt(2 * 15.81f * 20), Surface::Floor}, // dropped from 20 above it
    };
    playKickoff();
    for (const Throw& t : throws) {
        placeBall(t.start, t.velocity);
        seen.clear();
        for (int i = 0; i < 120 && eventsOf(EventType::BallHit).empty(); ++i)
            stepTicks(1);
        const std::vector<SeenEvent> hits = eventsOf(EventType::BallHit);
        ASSERT_EQ(hits.size(), 1u) << static_cast<int>(t.surface);
        const MatchEvent& hit = hits[0].event;
        EXPECT_EQ(hit.surface, t.surface);
        EXPECT_EQ(hit.car, -1);
        EXPECT_NEAR(hit.impulse, 1.7f * t.impactSpeed, 0.1f * t.impactSpeed) << static_cast<int>(t.surface);
    }
}

#include "tests/sim/SimFixture.h"

#include <cmath>

namespace {

void expectNear(const glm::vec3& got, const glm::vec3& want, float tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

bool insideField(const glm::vec3& p)
{
    return std::abs(p.x) <= 75.0f && std::abs(p.z) <= 137.0f && p.y > 0.0f && p.y < 150.0f;
}

}

TEST_F(WorldTest, BodiesStartAtTheirKickoffPoses)
{
    expectNear(blueCar().getGlobalPose().p, glm::vec3(0, 6, -100), 1e-5f);
    expectNear(redCar().getGlobalPose().p, glm::vec3(0, 6, 100), 1e-5f);
    expectNear(ball().getGlobalPose().p, glm::vec3(0, 10, 0), 1e-5f);

    expectNear(blueCar().getGlobalPose().q * glm::vec3(0, 0, 1), glm::vec3(0, 0, 1), 1e-5f);
    // The red car is turned by pi about +y: it faces the blue goal, its left is -x.
    const glm::quat red = redCar().getGlobalPose().q;
    expectNear(red * glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), 1e-5f);
    expectNear(red * glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), 1e-5f);
    EXPECT_NEAR(std::abs(red.y), 1.0f, 1e-5f);
}

TEST_F(WorldTest, CarsAndBallDropOntoTheFloorAndRest)
{
    stepTicks(90); // 1.5 s
    for (RigidBody* car : {&blueCar(), &redCar()}) {
        const glm::vec3 p = car->getGlobalPose().p;
        EXPECT_NEAR(p.y, 2.0f, 0.05f); // box bottom 1.5 below the centre, floor top at 0.5
        EXPECT_NEAR(p.x, 0.0f, 0.02f);
        EXPECT_NEAR(std::abs(p.z), 100.0f, 0.02f);
        EXPECT_LT(glm::length(car->getLinearVelocity()), 0.05f);
    }
    stepTicks(240); // 5.5 s in all: it bounces with 0.7 of its speed until that is below 2 units/s
    expectNear(ball().getGlobalPose().p, glm::vec3(0, 5, 0), 0.05f);
    EXPECT_LT(glm::length(ball().getLinearVelocity()), 0.05f);

    // Resting stays resting: no bounce from a contact slower than the bounce threshold.
    stepTicks(120);
    expectNear(ball().getGlobalPose().p, glm::vec3(0, 5, 0), 0.05f);
    EXPECT_LT(glm::length(ball().getLinearVelocity()), 0.01f);
}

TEST_F(WorldTest, DroppedBallReboundsWithTheAverageRestitution)
{
    place(ball(), glm::vec3(0, 30, 0));
    float falling = 0.0f;
    for (int i = 0; i < 120; ++i) {
        stepTicks(1);
        const float vy = ball().getLinearVelocity().y;
        if (vy > 0.0f) {
            // Ball 0.8 on floor 0.6: rebounds with 0.7 of the impact speed.
            EXPECT_NEAR(vy / -falling, 0.7f, 0.02f);
            EXPECT_GT(-falling, 27.0f); // the impact speed from 25 units up, about 28
            return;
        }
        falling = vy;
    }
    FAIL() << "the ball never bounced";
}

// A ball or car fired at every boundary of the field stays inside it, also at speeds that
// cross several body sizes per step.
TEST_F(WorldTest, NothingLeavesTheField)
{
    struct Shot {
        glm::vec3 start;
        glm::vec3 direction;
    };
    const Shot shots[] = {
        // start          direction
        {{0, 12, 0},   {1, 0, 0}},     // side wall x = +75
        {{0, 12, 0},   {-1, 0, 0}},    // side wall x = -75
        {{30, 12, 0},  {0, 0, 1}},     // goal frame post block, red end
        {{-30, 12, 0}, {0, 0, -1}},    // goal frame post block, blue end
        {{0, 60, 0},   {0, 0.5f, 1}},  // lintel, red end
        {{0, 12, 0},   {0, -0.1f, 1}}, // through the red goal mouth into the end wall
        {{0, 12, 0},   {0, -0.2f, -1}},// through the blue goal mouth into the end wall
        {{0, 12, 0},   {0, 1, 0}},     // ceiling
        {{0, 12, 0},   {0, -1, 0}},    // floor
        {{0, 12, 0},   {1, -1, 1}},    // floor at a slant
    };
    for (float speed : {300.0f, 1000.0f}) {
        for (const Shot& shot : shots) {
            for (bool isCar : {false, true}) {
                rebuild();
                RigidBody& body = isCar ? blueCar() : ball();
                place(ball(), glm::vec3(40, 5, 40)); // out of the car's way
                place(body, shot.start, glm::normalize(shot.direction) * speed);
                for (int i = 0; i < 240; ++i) {
                    stepTicks(1);
                    const glm::vec3 p = body.getGlobalPose().p;
                    if (!insideField(p)) {
                        ADD_FAILURE() << (isCar ? "car" : "ball") << " at speed " << speed << " towards ("
                                      << shot.direction.x << ", " << shot.direction.y << ", " << shot.direction.z
                                      << ") left the field at tick " << tick << ": (" << p.x << ", " << p.y << ", "
                                      << p.z << ")";
                        break;
                    }
                }
            }
        }
    }
}

TEST_F(WorldTest, ACarHitsTheBallAwayAndSlowsDown)
{
    place(blueCar(), glm::vec3(0, 2, -20), glm::vec3(0, 0, 20));
    place(ball(), glm::vec3(0, 5, -10));
    stepTicks(30);
    // Ball 1 against car 1440: the ball leaves faster than the car came, the car goes on.
    EXPECT_GT(ball().getLinearVelocity().z, 20.0f);
    EXPECT_GT(blueCar().getLinearVelocity().z, 0.0f);
    EXPECT_LT(blueCar().getLinearVelocity().z, 20.0f);
    EXPECT_GT(ball().getGlobalPose().p.z, blueCar().getGlobalPose().p.z + 6.5f);
}

TEST_F(WorldTest, TwoCarsBounceOffEachOther)
{
    place(blueCar(), glm::vec3(0, 2, -10), glm::vec3(0, 0, 15));
    place(redCar(), glm::vec3(0, 2, 10), glm::vec3(0, 0, -15));
    stepTicks(60);
    EXPECT_LT(blueCar().getLinearVelocity().z, 0.5f);
    EXPECT_GT(redCar().getLinearVelocity().z, -0.5f);
    EXPECT_GE(redCar().getGlobalPose().p.z - blueCar().getGlobalPose().p.z, 3.9f); // 2 + 2 long halves
}

// Tests, tools and many matches build worlds one after another; each starts afresh.
TEST_F(WorldTest, WorldsCanBeBuiltAgainAndStartAfresh)
{
    for (int round = 0; round < 20; ++round) {
        rebuild();
        EXPECT_EQ(ball().getGlobalPose().p, glm::vec3(0, 10, 0));
        place(ball(), glm::vec3(5, 5, 126)); // inside the red goal volume
        stepTicks(1 + round % 3);
        ASSERT_EQ(receiver.reports.size(), 1u);
        EXPECT_EQ(countReports(receiver.reports, scene->redGoal, &ball(), TriggerStatus::TouchFound), 1);
    }
}

#include "tests/sim/SimFixture.h"

namespace {

constexpr TriggerStatus kFound = TriggerStatus::TouchFound;
constexpr TriggerStatus kLost = TriggerStatus::TouchLost;

}

// The ball rolled into a goal mouth: the volume reports it once its centre is past |z| = 125,
// the right flag is raised, and the goal handler's teleport back to x = 0 raises nothing.
TEST_F(WorldTest, BallRolledIntoEachGoalRaisesItsFlagOnce)
{
    for (bool redEnd : {true, false}) {
        rebuild();
        const float side = redEnd ? 1.0f : -1.0f;
        const TriggerVolume* goal = redEnd ? scene->redGoal : scene->blueGoal;
        bool& flag = redEnd ? state.ballInRedGoal : state.ballInBlueGoal;
        const bool& otherFlag = redEnd ? state.ballInBlueGoal : state.ballInRedGoal;

        place(ball(), glm::vec3(3, 5, side * 110), glm::vec3(0, 0, side * 20));
        float lastZ = 110.0f;
        for (int i = 0; i < 120 && countReports(receiver.reports, goal, &ball(), kFound) == 0; ++i) {
            lastZ = side * ball().getGlobalPose().p.z;
            stepTicks(1);
        }
        ASSERT_EQ(countReports(receiver.reports, goal, &ball(), kFound), 1) << "red end " << redEnd;
        EXPECT_LE(lastZ, 125.0f);
        EXPECT_GT(side * ball().getGlobalPose().p.z, 125.0f);
        EXPECT_TRUE(flag);
        EXPECT_FALSE(otherFlag);

        // Slides on, stops short of the end wall and stays inside: no second raise.
        flag = false;
        stepTicks(90);
        EXPECT_EQ(receiver.reports.size(), 1u);
        EXPECT_FALSE(flag);
        EXPECT_GT(side * ball().getGlobalPose().p.z, 128.0f);

        place(ball(), glm::vec3(0, 10, 0)); // the goal handler's reset
        stepTicks(1);
        EXPECT_EQ(countReports(receiver.reports, goal, &ball(), kLost), 1);
        EXPECT_FALSE(flag);
        EXPECT_FALSE(otherFlag);
    }
}

TEST_F(WorldTest, GoalVolumeStartsAtTheGoalLineForTheBallsCentre)
{
    // Teleported to rest in the red goal mouth: one step moves it down only.
    place(ball(), glm::vec3(2, 8, 124.9f));
    stepTicks(1);
    EXPECT_TRUE(receiver.reports.empty());
    place(ball(), glm::vec3(2, 8, 125.1f));
    stepTicks(1);
    EXPECT_EQ(countReports(takeReports(), scene->redGoal, &ball(), kFound), 1);
    EXPECT_TRUE(state.ballInRedGoal);

    place(ball(), glm::vec3(-2, 8, -125.1f));
    stepTicks(1);
    const std::vector<TriggerPair> reports = takeReports();
    EXPECT_EQ(countReports(reports, scene->redGoal, &ball(), kLost), 1);
    EXPECT_EQ(countReports(reports, scene->blueGoal, &ball(), kFound), 1);
    EXPECT_TRUE(state.ballInBlueGoal);
}

TEST_F(WorldTest, BallEnteringAGoalAtXExactlyZeroIsNotCounted)
{
    place(ball(), glm::vec3(0, 8, 126));
    stepTicks(1);
    EXPECT_EQ(countReports(takeReports(), scene->redGoal, &ball(), kFound), 1);
    EXPECT_FALSE(state.ballInRedGoal);
}

TEST_F(WorldTest, CarInAGoalOrBallInAPickupSetsNothing)
{
    tick = 1200; // 20 s: every bottle can be taken
    place(blueCar(), glm::vec3(0, 2, 130));
    place(ball(), glm::vec3(60, 5, -100)); // pick-up P1
    stepTicks(1);
    const std::vector<TriggerPair> reports = takeReports();
    EXPECT_EQ(countReports(reports, scene->redGoal, &blueCar(), kFound), 1);
    EXPECT_EQ(countReports(reports, scene->pickups[1], &ball(), kFound), 1);
    EXPECT_FALSE(state.ballInRedGoal);
    EXPECT_FALSE(state.pickupTaken[0]);
    EXPECT_EQ(state.pickupTick[1], 0);
    EXPECT_TRUE(events.empty());
}

// Volumes report, but never push: the same run through a pick-up spot and past it ends alike.
TEST_F(WorldTest, BodiesPassThroughPickupVolumesUndeflected)
{
    struct End {
        glm::vec3 carPosition, carVelocity, ballPosition, ballVelocity;
        int carReports, ballReports;
    };
    auto run = [&](float xShift) {
        rebuild();
        stepTicks(60); // let everything settle on the floor
        takeReports();
        place(blueCar(), glm::vec3(60 + xShift, 2, -110), glm::vec3(0, 0, 20)); // through P1
        place(ball(), glm::vec3(-60 - xShift, 5, 110), glm::vec3(0, 0, -20));  // through P2
        stepTicks(90);
        const std::vector<TriggerPair> reports = takeReports();
        return End{blueCar().getGlobalPose().p - glm::vec3(xShift, 0, 0), blueCar().getLinearVelocity(),
                   ball().getGlobalPose().p + glm::vec3(xShift, 0, 0), ball().getLinearVelocity(),
                   countReports(reports, scene->pickups[1], &blueCar(), kFound) +
                       countReports(reports, scene->pickups[1], &blueCar(), kLost),
                   countReports(reports, scene->pickups[2], &ball(), kFound) +
                       countReports(reports, scene->pickups[2], &ball(), kLost)};
    };
    const End through = run(0.0f);
    const End past = run(-20.0f); // x = 40 and -40: no volume there

    EXPECT_EQ(through.carReports, 2); // in and out
    EXPECT_EQ(through.ballReports, 2);
    EXPECT_EQ(past.carReports + past.ballReports, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(through.carPosition[i], past.carPosition[i], 1e-3f);
        EXPECT_NEAR(through.carVelocity[i], past.carVelocity[i], 1e-3f);
        EXPECT_NEAR(through.ballPosition[i], past.ballPosition[i], 1e-3f);
        EXPECT_NEAR(through.ballVelocity[i], past.ballVelocity[i], 1e-3f);
    }
    EXPECT_GT(through.carPosition.z, -96.0f); // really went through the spot at z = -100
    EXPECT_LT(through.ballPosition.z, 93.5f); // and at z = 100
}

// A bottle can be taken 600 ticks (10 s) after its last taking, and at the match's start
// counts as taken at tick 0.
TEST_F(WorldTest, PickupIsTakenOnlyAfterItsCooldown)
{
    // Ticks 598 and 599: in and out, and nothing is taken.
    tick = 598;
    place(blueCar(), glm::vec3(60, 2, -100)); // P1
    stepTicks(1);
    EXPECT_EQ(countReports(takeReports(), scene->pickups[1], &blueCar(), kFound), 1);
    EXPECT_FALSE(state.pickupTaken[0]);
    EXPECT_EQ(state.pickupTick[1], 0);
    place(blueCar(), glm::vec3(0, 2, -100));
    stepTicks(1);
    EXPECT_EQ(countReports(takeReports(), scene->pickups[1], &blueCar(), kLost), 1);
    EXPECT_FALSE(state.pickupTaken[0]);
    EXPECT_TRUE(events.empty());

    // Tick 660 (11 s): the red car takes it, and the match hears of it.
    tick = 660;
    place(redCar(), glm::vec3(60, 2, -100));
    stepTicks(1);
    EXPECT_TRUE(state.pickupTaken[1]);
    EXPECT_FALSE(state.pickupTaken[0]);
    EXPECT_EQ(state.pickupTick[1], 660);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::Pickup);
    EXPECT_EQ(events[0].car, 1);
    EXPECT_EQ(events[0].index, 1);
    EXPECT_NEAR(events[0].position.x, 60.0f, 0.1f);

    // Leaving two seconds later is inside the cool-down.
    state.pickupTaken[1] = false;
    tick = 780;
    place(redCar(), glm::vec3(0, 2, 100));
    stepTicks(1);
    EXPECT_EQ(countReports(takeReports(), scene->pickups[1], &redCar(), kLost), 1);
    EXPECT_FALSE(state.pickupTaken[1]);
    EXPECT_EQ(state.pickupTick[1], 660);

    // Staying in a volume past the cool-down takes it again on the way out, exactly 600
    // ticks later.
    tick = 1800;
    place(blueCar(), glm::vec3(-60, 2, -100)); // P3
    stepTicks(1);
    EXPECT_TRUE(state.pickupTaken[0]);
    state.pickupTaken[0] = false;
    tick = 2400;
    place(blueCar(), glm::vec3(0, 2, -100));
    stepTicks(1);
    EXPECT_EQ(countReports(takeReports(), scene->pickups[3], &blueCar(), kLost), 1);
    EXPECT_TRUE(state.pickupTaken[0]);
    EXPECT_EQ(state.pickupTick[3], 2400);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(WorldTest, BothCarsInOnePickupInOneStepOnlyTheFirstTakesIt)
{
    tick = 1200;
    place(blueCar(), glm::vec3(-61.4f, 2, 100)); // both inside P2, side by side
    place(redCar(), glm::vec3(-58.4f, 2, 100));
    stepTicks(1);
    const std::vector<TriggerPair> reports = takeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].otherBody, &blueCar()); // the blue car's pair comes first
    EXPECT_TRUE(state.pickupTaken[0]);
    EXPECT_FALSE(state.pickupTaken[1]);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].car, 0);
}

// Events of one step never shadow each other: a goal behind a taken pick-up, or behind one
// that is cooling down, still counts, and so does a second pick-up.
TEST_F(WorldTest, EveryPairOfAStepIsHandled)
{
    for (int64_t now : {300, 1200}) {
        rebuild();
        tick = now;
        place(blueCar(), glm::vec3(60, 2, -100));  // P1
        place(redCar(), glm::vec3(-60, 2, -100));  // P3
        place(ball(), glm::vec3(1, 8, -128));      // blue goal
        stepTicks(1);
        const std::vector<TriggerPair> reports = takeReports();
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_EQ(reports[0].triggerBody, scene->pickups[1]);
        EXPECT_EQ(reports[1].triggerBody, scene->pickups[3]);
        EXPECT_EQ(reports[2].triggerBody, scene->blueGoal);
        EXPECT_TRUE(state.ballInBlueGoal) << "at tick " << now;
        const bool afterCooldown = now >= 600;
        EXPECT_EQ(state.pickupTaken[0], afterCooldown);
        EXPECT_EQ(state.pickupTaken[1], afterCooldown);
    }
}

TEST_F(WorldTest, PairsOfRemovedShapesAreSkipped)
{
    tick = 1200;
    place(ball(), glm::vec3(3, 5, 0)); // not at x = 0, so goal pairs count
    TriggerPair pairs[3];
    pairs[0] = {scene->pickups[0], &blueCar(), kFound, true, false};
    pairs[1] = {scene->redGoal, &ball(), kFound, false, true};
    pairs[2] = {scene->blueGoal, &ball(), kLost, false, false};
    receiver.onTrigger(pairs, 3);
    EXPECT_FALSE(state.pickupTaken[0]);
    EXPECT_EQ(state.pickupTick[0], 0);
    EXPECT_FALSE(state.ballInRedGoal);
    EXPECT_TRUE(state.ballInBlueGoal); // touch lost counts like touch found
}

#include "tests/physics/PhysicsFixture.h"

#include "physics/GameState.h"

namespace {

constexpr TriggerStatus kFound = TriggerStatus::TouchFound;
constexpr TriggerStatus kLost = TriggerStatus::TouchLost;

}

// The ball rolled into a goal mouth: the volume reports it once its centre is past |z| = 125,
// the right flag is raised, and the goal handler's teleport back to x = 0 raises nothing.
TEST_F(PhysicsTest, BallRolledIntoEachGoalRaisesItsFlagOnce)
{
    for (bool redEnd : {true, false}) {
        receiver.createPhysicsWorld();
        gameState = GameState{};
        takeReports();
        const float side = redEnd ? 1.0f : -1.0f;
        TriggerVolume* goal = redEnd ? redGoalTrigger : blueGoalTrigger;
        bool& flag = redEnd ? gameState.ballInRedGoal : gameState.ballInBlueGoal;
        const bool& otherFlag = redEnd ? gameState.ballInBlueGoal : gameState.ballInRedGoal;

        place(ballBody, glm::vec3(3, 5, side * 110), glm::vec3(0, 0, side * 20));
        float lastZ = 110.0f;
        int tick = 0;
        for (; tick < 120 && countReports(receiver.reports, goal, ballBody, kFound) == 0; ++tick) {
            lastZ = side * ballBody->getGlobalPose().p.z;
            stepTicks(1);
        }
        ASSERT_EQ(countReports(receiver.reports, goal, ballBody, kFound), 1) << "red end " << redEnd;
        EXPECT_LE(lastZ, 125.0f);
        EXPECT_GT(side * ballBody->getGlobalPose().p.z, 125.0f);
        EXPECT_TRUE(flag);
        EXPECT_FALSE(otherFlag);

        // Slides on, stops short of the end wall and stays inside: no second raise.
        flag = false;
        stepTicks(90);
        EXPECT_EQ(receiver.reports.size(), 1u);
        EXPECT_FALSE(flag);
        EXPECT_GT(side * ballBody->getGlobalPose().p.z, 128.0f);

        place(ballBody, glm::vec3(0, 10, 0)); // the goal handler's reset
        stepTicks(1);
        EXPECT_EQ(countReports(receiver.reports, goal, ballBody, kLost), 1);
        EXPECT_FALSE(flag);
        EXPECT_FALSE(otherFlag);
    }
}

TEST_F(PhysicsTest, GoalVolumeStartsAtTheGoalLineForTheBallsCentre)
{
    // Teleported to rest in the red goal mouth: one step moves it down only.
    place(ballBody, glm::vec3(2, 8, 124.9f));
    stepTicks(1);
    EXPECT_TRUE(receiver.reports.empty());
    place(ballBody, glm::vec3(2, 8, 125.1f));
    stepTicks(1);
    EXPECT_EQ(countReports(takeReports(), redGoalTrigger, ballBody, kFound), 1);
    EXPECT_TRUE(gameState.ballInRedGoal);

    place(ballBody, glm::vec3(-2, 8, -125.1f));
    stepTicks(1);
    const std::vector<TriggerPair> reports = takeReports();
    EXPECT_EQ(countReports(reports, redGoalTrigger, ballBody, kLost), 1);
    EXPECT_EQ(countReports(reports, blueGoalTrigger, ballBody, kFound), 1);
    EXPECT_TRUE(gameState.ballInBlueGoal);
}

TEST_F(PhysicsTest, BallEnteringAGoalAtXExactlyZeroIsNotCounted)
{
    place(ballBody, glm::vec3(0, 8, 126));
    stepTicks(1);
    EXPECT_EQ(countReports(takeReports(), redGoalTrigger, ballBody, kFound), 1);
    EXPECT_FALSE(gameState.ballInRedGoal);
}

TEST_F(PhysicsTest, CarInAGoalOrBallInAPickupSetsNothing)
{
    clockTime = 20.0;
    place(blueCarBody, glm::vec3(0, 2, 130));
    place(ballBody, glm::vec3(60, 5, -100)); // pick-up P1
    stepTicks(1);
    const std::vector<TriggerPair> reports = takeReports();
    EXPECT_EQ(countReports(reports, redGoalTrigger, blueCarBody, kFound), 1);
    EXPECT_EQ(countReports(reports, pickupTriggers[1], ballBody, kFound), 1);
    EXPECT_FALSE(gameState.ballInRedGoal);
    EXPECT_FALSE(gameState.pickupTaken[0]);
    EXPECT_EQ(gameState.pickupTime[1], 0.0f);
}

// Volumes report, but never push: the same run through a pick-up spot and past it ends alike.
TEST_F(PhysicsTest, BodiesPassThroughPickupVolumesUndeflected)
{
    struct End {
        glm::vec3 carPosition, carVelocity, ballPosition, ballVelocity;
        int carReports, ballReports;
    };
    auto run = [&](float xShift) {
        receiver.createPhysicsWorld();
        takeReports();
        stepTicks(60); // let everything settle on the floor
        place(blueCarBody, glm::vec3(60 + xShift, 2, -110), glm::vec3(0, 0, 20)); // through P1
        place(ballBody, glm::vec3(-60 - xShift, 5, 110), glm::vec3(0, 0, -20));  // through P2
        stepTicks(90);
        const std::vector<TriggerPair> reports = takeReports();
        return End{blueCarBody->getGlobalPose().p - glm::vec3(xShift, 0, 0), blueCarBody->getLinearVelocity(),
                   ballBody->getGlobalPose().p + glm::vec3(xShift, 0, 0), ballBody->getLinearVelocity(),
                   countReports(reports, pickupTriggers[1], blueCarBody, kFound) +
                       countReports(reports, pickupTriggers[1], blueCarBody, kLost),
                   countReports(reports, pickupTriggers[2], ballBody, kFound) +
                       countReports(reports, pickupTriggers[2], ballBody, kLost)};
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

TEST_F(PhysicsTest, PickupIsTakenOnlyAfterItsCooldown)
{
    // Before the clock reaches 10 s nothing can be taken.
    clockTime = 9.5;
    place(blueCarBody, glm::vec3(60, 2, -100)); // P1
    stepTicks(1);
    EXPECT_EQ(countReports(takeReports(), pickupTriggers[1], blueCarBody, kFound), 1);
    EXPECT_FALSE(gameState.pickupTaken[0]);
    EXPECT_EQ(gameState.pickupTime[1], 0.0f);

    place(blueCarBody, glm::vec3(0, 2, -100));
    stepTicks(1);

    // At 11 s the red car takes it; the time is a fresh reading, taken after the one the
    // cool-down was tested with.
    clockTime = 11.0;
    clockStepPerRead = 0.25;
    place(redCarBody, glm::vec3(60, 2, -100));
    stepTicks(1);
    clockStepPerRead = 0.0;
    EXPECT_TRUE(gameState.pickupTaken[1]);
    EXPECT_FALSE(gameState.pickupTaken[0]);
    EXPECT_FLOAT_EQ(gameState.pickupTime[1], 11.25f);

    // Leaving two seconds later is inside the cool-down.
    gameState.pickupTaken[1] = false;
    clockTime = 13.0;
    place(redCarBody, glm::vec3(0, 2, 100));
    stepTicks(1);
    EXPECT_EQ(countReports(takeReports(), pickupTriggers[1], redCarBody, kLost), 1);
    EXPECT_FALSE(gameState.pickupTaken[1]);
    EXPECT_FLOAT_EQ(gameState.pickupTime[1], 11.25f);

    // Staying in a volume past the cool-down takes it again on the way out.
    clockTime = 30.0;
    place(blueCarBody, glm::vec3(-60, 2, -100)); // P3
    stepTicks(1);
    EXPECT_TRUE(gameState.pickupTaken[0]);
    gameState.pickupTaken[0] = false;
    clockTime = 41.0;
    place(blueCarBody, glm::vec3(0, 2, -100));
    stepTicks(1);
    EXPECT_EQ(countReports(takeReports(), pickupTriggers[3], blueCarBody, kLost), 1);
    EXPECT_TRUE(gameState.pickupTaken[0]);
    EXPECT_FLOAT_EQ(gameState.pickupTime[3], 41.0f);
}

TEST_F(PhysicsTest, BothCarsInOnePickupInOneStepOnlyTheFirstTakesIt)
{
    clockTime = 20.0;
    place(blueCarBody, glm::vec3(-61.4f, 2, 100)); // both inside P2, side by side
    place(redCarBody, glm::vec3(-58.4f, 2, 100));
    stepTicks(1);
    const std::vector<TriggerPair> reports = takeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].otherBody, blueCarBody); // the blue car's pair comes first
    EXPECT_TRUE(gameState.pickupTaken[0]);
    EXPECT_FALSE(gameState.pickupTaken[1]);
}

// Events of one step never shadow each other: a goal behind a taken pick-up, or behind one
// that is cooling down, still counts, and so does a second pick-up.
TEST_F(PhysicsTest, EveryPairOfAStepIsHandled)
{
    for (double now : {5.0, 20.0}) {
        receiver.createPhysicsWorld();
        gameState = GameState{};
        takeReports();
        clockTime = now;
        place(blueCarBody, glm::vec3(60, 2, -100));  // P1
        place(redCarBody, glm::vec3(-60, 2, -100));  // P3
        place(ballBody, glm::vec3(1, 8, -128));      // blue goal
        stepTicks(1);
        const std::vector<TriggerPair> reports = takeReports();
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_EQ(reports[0].triggerBody, pickupTriggers[1]);
        EXPECT_EQ(reports[1].triggerBody, pickupTriggers[3]);
        EXPECT_EQ(reports[2].triggerBody, blueGoalTrigger);
        EXPECT_TRUE(gameState.ballInBlueGoal) << "at " << now << " s";
        const bool afterCooldown = now >= 10.0;
        EXPECT_EQ(gameState.pickupTaken[0], afterCooldown);
        EXPECT_EQ(gameState.pickupTaken[1], afterCooldown);
    }
}

TEST_F(PhysicsTest, PairsOfRemovedShapesAreSkipped)
{
    clockTime = 20.0;
    place(ballBody, glm::vec3(3, 5, 0)); // not at x = 0, so goal pairs count
    TriggerPair pairs[3];
    pairs[0] = {pickupTriggers[0], blueCarBody, TriggerStatus::TouchFound, true, false};
    pairs[1] = {redGoalTrigger, ballBody, TriggerStatus::TouchFound, false, true};
    pairs[2] = {blueGoalTrigger, ballBody, TriggerStatus::TouchLost, false, false};
    receiver.onTrigger(pairs, 3);
    EXPECT_FALSE(gameState.pickupTaken[0]);
    EXPECT_EQ(gameState.pickupTime[0], 0.0f);
    EXPECT_FALSE(gameState.ballInRedGoal);
    EXPECT_TRUE(gameState.ballInBlueGoal); // touch lost counts like touch found
}

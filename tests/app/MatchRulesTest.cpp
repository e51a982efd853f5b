#include "tests/app/MatchFixture.h"

#include "app/Hud.h"
#include "app/MatchRules.h"
#include "effects/ParticleSystem.h"
#include "physics/GameState.h"

#include <glm/gtc/quaternion.hpp>

#include <limits>

namespace {

// Back at a kick-off spot at rest; the frame may have run one more tick of falling since.
void expectAt(RigidBody* body, glm::vec3 position, const char* what)
{
    const Pose pose = body->getGlobalPose();
    const glm::vec3 velocity = body->getLinearVelocity();
    EXPECT_NEAR(pose.p.x, position.x, 1e-3) << what;
    EXPECT_NEAR(pose.p.y, position.y, 0.01) << what;
    EXPECT_NEAR(pose.p.z, position.z, 1e-3) << what;
    EXPECT_NEAR(velocity.x, 0.0f, 1e-4) << what;
    EXPECT_NEAR(velocity.z, 0.0f, 1e-4) << what;
    EXPECT_LT(std::abs(velocity.y), 15.81f / 60.0f + 1e-3) << what;
}

Pose poseAt(float x, float y, float z)
{
    Pose pose;
    pose.p = glm::vec3(x, y, z);
    return pose;
}

TEST_F(MatchTest, ABallInTheRedGoalCountsOnceForBlue)
{
    playUntil(6.0); // the opening kick-off ends
    ASSERT_FALSE(gameState.kickoffActive);

    ballBody->setGlobalPose(poseAt(3.0f, 5.0f, 123.0f));
    ballBody->setLinearVelocity(glm::vec3(0.0f, 0.0f, 30.0f));
    glm::vec3 ballAtGoal(0.0f);
    for (int i = 0; i < 60 && gameState.blueScore == 0; ++i) {
        if (gameState.ballInRedGoal)
            ballAtGoal = ballBody->getGlobalPose().p;
        frameAt(now + 1.0 / 60.0);
    }
    ASSERT_EQ(gameState.blueScore, 1);
    EXPECT_EQ(gameState.redScore, 0);
    EXPECT_TRUE(gameState.kickoffActive);
    EXPECT_DOUBLE_EQ(gameState.kickoffStart, now);

    // The foam burst starts where the ball was when the goal counted.
    EXPECT_EQ(scene->particles->count, 10000u);
    EXPECT_GT(scene->particles->startingPoint.z, 125.0f);
    EXPECT_NEAR(scene->particles->startingPoint.x, ballAtGoal.x, 1.0f);

    expectAt(ballBody, {0, 10, 0}, "ball");
    expectAt(blueCarBody, {0, 6, -100}, "blue car");
    expectAt(redCarBody, {0, 6, 100}, "red car");
    const glm::quat red = redCarBody->getGlobalPose().q;
    EXPECT_NEAR(std::abs(red.y), 1.0f, 1e-4); // facing the blue goal
    EXPECT_FLOAT_EQ(gameState.boost[0], 33.0f);

    // The countdown runs 5..0 and nothing is counted twice while the ball leaves the goal.
    playUntil(now + 5.5);
    EXPECT_EQ(gameState.blueScore, 1); // the ball left the goal volume at x = 0: no second goal
    EXPECT_FALSE(gameState.kickoffActive);
}

TEST_F(MatchTest, AGoalEnteredAtExactlyXZeroIsNotCounted)
{
    playUntil(6.0);
    ballBody->setLinearVelocity(glm::vec3(0.0f));
    ballBody->setAngularVelocity(glm::vec3(0.0f));
    ballBody->setGlobalPose(poseAt(0.0f, 5.0f, 140.0f)); // deep in the goal, on its centre line
    playUntil(now + 1.0);
    EXPECT_EQ(gameState.blueScore, 0);
    EXPECT_FALSE(gameState.ballInRedGoal);
}

TEST_F(MatchTest, APickupFillsTheBoostOnTheNextFrameAndHidesTheBottle)
{
    playUntil(11.0); // bottles can be taken once the clock passed 10 s
    blueCarBody->setGlobalPose(poseAt(60.0f, 2.0f, 100.0f)); // onto pick-up 0
    redCarBody->setGlobalPose(poseAt(-60.0f, 2.0f, -100.0f)); // onto pick-up 3, in the same tick
    frameWithATick();
    ASSERT_TRUE(gameState.pickupTaken[0]);
    ASSERT_TRUE(gameState.pickupTaken[1]);
    const double takenAt = now;
    EXPECT_FALSE(isBottleShown(0, takenAt));
    EXPECT_FALSE(isBottleShown(3, takenAt));

    frameAt(now + 1.0 / 60.0);
    EXPECT_FLOAT_EQ(gameState.boost[0], 100.0f); // blue first
    EXPECT_FLOAT_EQ(gameState.boost[1], 33.0f);
    frameAt(now + 1.0 / 60.0);
    EXPECT_FLOAT_EQ(gameState.boost[1], 100.0f); // red one frame later

    EXPECT_FALSE(isBottleShown(0, takenAt + 9.9));
    EXPECT_TRUE(isBottleShown(0, takenAt + 10.1));
}

TEST_F(MatchTest, DuringTheKickoffNoKeyDrivesButRecoveryKeysAct)
{
    heldKeys = {GLFW_KEY_W, GLFW_KEY_UP, GLFW_KEY_H};
    playUntil(3.0);
    EXPECT_NEAR(blueCarBody->getGlobalPose().p.z, -100.0f, 0.05f);
    EXPECT_NEAR(redCarBody->getGlobalPose().p.z, 100.0f, 0.05f);
    EXPECT_FALSE(gameState.jumpActive[0]);
    heldKeys.clear();

    ballBody->setGlobalPose(poseAt(20.0f, 5.0f, 30.0f));
    keyCallback(window, GLFW_KEY_B, 0, GLFW_PRESS, 0);
    EXPECT_NEAR(ballBody->getGlobalPose().p.x, 20.0f, 1e-3); // presses do nothing
    keyCallback(window, GLFW_KEY_B, 0, GLFW_RELEASE, 0);
    expectAt(ballBody, {0, 10, 0}, "recovered ball");
    EXPECT_TRUE(gameState.kickoffActive);
    EXPECT_EQ(gameState.blueScore + gameState.redScore, 0);
}

TEST_F(MatchTest, HalfAMinuteMatchLastsThirtySecondsOfPlayPlusTheKickoff)
{
    scene.reset();
    settings.gameTimeMinutes = 0.5;
    scene = std::make_unique<Scene>(settings);
    loop = startMatch(*scene, settings.gameTimeMinutes * 60.0);
    // Quarter-second frames: 15 ticks each, the most a frame runs.
    while (loopShouldContinue(loop) && now < 100.0)
        frameAt(now + 0.25);
    EXPECT_NEAR(now, 30.0 + 5.3, 0.3);
    EXPECT_LE(loop.remainingMatchTime, 0.0);
}

TEST(MatchText, ClockAndResults)
{
    // remaining seconds   clock text
    EXPECT_EQ(matchClockText(180.0), "3:00");
    EXPECT_EQ(matchClockText(65.0), "1:05");
    EXPECT_EQ(matchClockText(9.9), "0:09");
    EXPECT_EQ(matchClockText(0.5), "0:00");
    EXPECT_EQ(matchClockText(600.0), "10:00");
    EXPECT_EQ(matchClockText(6e11), "35791394:07");     // "gameTime = 1e10": clamped to int's range
    EXPECT_EQ(matchClockText(std::numeric_limits<double>::infinity()), "35791394:07"); // "gameTime = inf"

    EXPECT_EQ(matchResult(0, 0).text, "Unentschieden!");
    EXPECT_FLOAT_EQ(matchResult(0, 0).scale, 3.0f);
    EXPECT_EQ(matchResult(3, 1).text, "Team Blau hat gewonnen!");
    EXPECT_EQ(matchResult(1, 2).text, "Team Rot hat gewonnen!");
    EXPECT_FLOAT_EQ(matchResult(1, 2).xFraction, 0.1f);
}

} // namespace

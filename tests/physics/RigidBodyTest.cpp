/*
 * Checks how rigid bodies respond to forces, torques, damping, the ball's spin cap and teleports.
 * Each case places the body high in the air so nothing touches it. Expected velocities are built
 * from the step length and the per-step damping factors, so a change to any of those constants
 * shows up here.
 */
#include "tests/physics/PhysicsFixture.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
// Linear damping of 0.08 per second, applied as one factor per 1/60 s step.
constexpr float kCarDamping = 1.0f - 0.08f * kStep; // one step of linear damping

}

// Every mode gives the car the same change of velocity; none shows before the step, and
// the change acts in that one step only.
TEST_F(PhysicsTest, ForceModesActOnTheNextStepOnly)
{
    struct Case {
        glm::vec3 value;
        ForceMode mode;
        const char* why;
    };
    // All three rows give a change of 30 * (1/60) = 0.5 units/s. The force of 1440*30 held for one
    // step and the impulse of 1440*30/60 both divide by the car's mass of 1440.
    const Case cases[] = {
        {{0, 0, 1440.0f * 30.0f}, ForceMode::Force, "force: mass * units/s^2 over the step"},
        {{0, 0, 30.0f}, ForceMode::Acceleration, "acceleration: units/s^2 over the step"},
        {{0, 0, 1440.0f * 30.0f * kStep}, ForceMode::Impulse, "impulse: mass * units/s at once"},
    };
    for (const Case& c : cases) {
        // Recreated for each case so no case starts with the velocity the previous case left
        // behind.
        receiver.createPhysicsWorld();
        place(blueCarBody, glm::vec3(0, 60, 0)); // in the air, nothing touches it
        blueCarBody->addForce(c.value, c.mode);
        EXPECT_EQ(blueCarBody->getLinearVelocity(), glm::vec3(0.0f)) << c.why;
        stepPhysicsWorld();
        EXPECT_NEAR(blueCarBody->getLinearVelocity().z, 30.0f * kStep * kCarDamping, 1e-4f) << c.why;
        // Gravity of 15.81 units/s^2 acts in the same step and is damped as well.
        EXPECT_NEAR(blueCarBody->getLinearVelocity().y, -15.81f * kStep * kCarDamping, 1e-4f) << c.why;
        stepPhysicsWorld();
        // The second step adds no push, only one more damping factor.
        EXPECT_NEAR(blueCarBody->getLinearVelocity().z, 30.0f * kStep * kCarDamping * kCarDamping, 1e-4f) << c.why;
    }
}

TEST_F(PhysicsTest, TorqueModesTurnAboutTheWorldInertia)
{
    // The red car is turned by pi about y; its inertia about y is 3000, about its long axis
    // (world z) 2160.
    struct Case {
        glm::vec3 value;
        ForceMode mode;
        glm::vec3 want; // rad/s before damping
    };
    // Each row works out to 0.1 rad/s: 300/3000 about y, 216/2160 about z, and a force of 216*60
    // held one step equals an impulse of 216. An acceleration of 6 over 1/60 s gives 0.1 whatever
    // the inertia.
    const Case cases[] = {
        {{0, 300, 0}, ForceMode::Impulse, {0, 0.1f, 0}},
        {{0, 0, 216}, ForceMode::Impulse, {0, 0, 0.1f}},
        {{0, 0, 216 * 60}, ForceMode::Force, {0, 0, 0.1f}},
        {{6, 0, 0}, ForceMode::Acceleration, {0.1f, 0, 0}},
    };
    for (const Case& c : cases) {
        receiver.createPhysicsWorld();
        Pose pose = redCarKickoffPose;
        pose.p.y = 60.0f;
        redCarBody->setGlobalPose(pose);
        redCarBody->addTorque(c.value, c.mode);
        stepPhysicsWorld();
        const glm::vec3 got = redCarBody->getAngularVelocity();
        // Angular damping of 0.2 per second, applied once per step.
        const glm::vec3 want = c.want * (1.0f - 0.2f * kStep);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-5f) << "axis " << i;
    }
}

TEST_F(PhysicsTest, BallSpinIsDampedAndCappedAtSevenRadiansPerSecond)
{
    place(ballBody, glm::vec3(0, 80, 0));
    ballBody->setAngularVelocity(glm::vec3(0, 2, 0));
    stepPhysicsWorld();
    EXPECT_NEAR(ballBody->getAngularVelocity().y, 2.0f * (1.0f - 0.05f * kStep), 1e-5f);
    // An impulse far beyond what reaching 7 rad/s needs, so the result at 7 shows the cap and not
    // the impulse.
    ballBody->addTorque(glm::vec3(0, 3091.8f * 20.0f, 0), ForceMode::Impulse);
    stepPhysicsWorld();
    EXPECT_NEAR(ballBody->getAngularVelocity().y, 7.0f, 1e-4f);
    // Two steps of gravity with no damping factor.
    EXPECT_NEAR(ballBody->getLinearVelocity().y, -2.0f * 15.81f * kStep, 1e-4f); // no linear damping
}

TEST_F(PhysicsTest, TeleportKeepsVelocityAndMovesFromTheNewPose)
{
    place(ballBody, glm::vec3(0, 80, 0), glm::vec3(6, 0, 0));
    Pose pose;
    pose.p = glm::vec3(-30, 40, 20);
    pose.q = glm::angleAxis(0.5f, glm::vec3(0, 0, 1));
    ballBody->setGlobalPose(pose);
    EXPECT_EQ(ballBody->getLinearVelocity(), glm::vec3(6, 0, 0));
    stepPhysicsWorld();
    const Pose after = ballBody->getGlobalPose();
    // One step moves the ball from the new pose by 6/60 = 0.1 in x.
    EXPECT_NEAR(after.p.x, -30.0f + 6.0f * kStep, 1e-4f);
    EXPECT_NEAR(after.p.z, 20.0f, 1e-4f);
    EXPECT_NEAR(glm::angle(after.q), 0.5f, 1e-4f);
}

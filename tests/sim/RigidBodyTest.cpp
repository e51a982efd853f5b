#include "tests/sim/SimFixture.h"

#include "sim/KickoffPoses.h"

namespace {

constexpr float kCarDamping = 1.0f - 0.08f * kStep; // one step of linear damping

}

// Every mode gives the car the same change of velocity; none shows before the step, and
// the change acts in that one step only.
TEST_F(WorldTest, ForceModesActOnTheNextStepOnly)
{
    struct Case {
        glm::vec3 value;
        ForceMode mode;
        const char* why;
    };
    const Case cases[] = {
        {{0, 0, 1440.0f * 30.0f}, ForceMode::Force, "force: mass * units/s^2 over the step"},
        {{0, 0, 30.0f}, ForceMode::Acceleration, "acceleration: units/s^2 over the step"},
        {{0, 0, 1440.0f * 30.0f * kStep}, ForceMode::Impulse, "impulse: mass * units/s at once"},
    };
    for (const Case& c : cases) {
        rebuild();
        place(blueCar(), glm::vec3(0, 60, 0)); // in the air, nothing touches it
        blueCar().addForce(c.value, c.mode);
        EXPECT_EQ(blueCar().getLinearVelocity(), glm::vec3(0.0f)) << c.why;
        stepTicks(1);
        EXPECT_NEAR(blueCar().getLinearVelocity().z, 30.0f * kStep * kCarDamping, 1e-4f) << c.why;
        EXPECT_NEAR(blueCar().getLinearVelocity().y, -15.81f * kStep * kCarDamping, 1e-4f) << c.why;
        stepTicks(1);
        EXPECT_NEAR(blueCar().getLinearVelocity().z, 30.0f * kStep * kCarDamping * kCarDamping, 1e-4f) << c.why;
    }
}

TEST_F(WorldTest, TorqueModesTurnAboutTheWorldInertia)
{
    // The red car is turned by pi about y; its inertia about y is 3000, about its long axis
    // (world z) 2160.
    struct Case {
        glm::vec3 value;
        ForceMode mode;
        glm::vec3 want; // rad/s before damping
    };
    const Case cases[] = {
        {{0, 300, 0}, ForceMode::Impulse, {0, 0.1f, 0}},
        {{0, 0, 216}, ForceMode::Impulse, {0, 0, 0.1f}},
        {{0, 0, 216 * 60}, ForceMode::Force, {0, 0, 0.1f}},
        {{6, 0, 0}, ForceMode::Acceleration, {0.1f, 0, 0}},
    };
    for (const Case& c : cases) {
        rebuild();
        Pose pose = redCarKickoffPose;
        pose.p.y = 60.0f;
        redCar().setGlobalPose(pose);
        redCar().addTorque(c.value, c.mode);
        stepTicks(1);
        const glm::vec3 got = redCar().getAngularVelocity();
        const glm::vec3 want = c.want * (1.0f - 0.2f * kStep);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-5f) << "axis " << i;
    }
}

TEST_F(WorldTest, BallSpinIsDampedAndCappedAtSevenRadiansPerSecond)
{
    place(ball(), glm::vec3(0, 80, 0));
    ball().setAngularVelocity(glm::vec3(0, 2, 0));
    stepTicks(1);
    EXPECT_NEAR(ball().getAngularVelocity().y, 2.0f * (1.0f - 0.05f * kStep), 1e-5f);
    ball().addTorque(glm::vec3(0, 3091.8f * 20.0f, 0), ForceMode::Impulse);
    stepTicks(1);
    EXPECT_NEAR(ball().getAngularVelocity().y, 7.0f, 1e-4f);
    EXPECT_NEAR(ball().getLinearVelocity().y, -2.0f * 15.81f * kStep, 1e-4f); // no linear damping
}

TEST_F(WorldTest, TeleportKeepsVelocityAndMovesFromTheNewPose)
{
    place(ball(), glm::vec3(0, 80, 0), glm::vec3(6, 0, 0));
    Pose pose;
    pose.p = glm::vec3(-30, 40, 20);
    pose.q = glm::angleAxis(0.5f, glm::vec3(0, 0, 1));
    ball().setGlobalPose(pose);
    EXPECT_EQ(ball().getLinearVelocity(), glm::vec3(6, 0, 0));
    stepTicks(1);
    const Pose after = ball().getGlobalPose();
    EXPECT_NEAR(after.p.x, -30.0f + 6.0f * kStep, 1e-4f);
    EXPECT_NEAR(after.p.z, 20.0f, 1e-4f);
    EXPECT_NEAR(glm::angle(after.q), 0.5f, 1e-4f);
}

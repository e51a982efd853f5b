/*
 * Checks how driveCars turns held keys into the forces and torques applied to both cars. A push
 * observer records each addForce or addTorque call, in order, into one list per car, and
 * samePushes compares those lists against the expected ones. A table test covers the blue car's
 * keys, boost use and jump lock, with separate tests for the red car, kick-off, draining the boost
 * store and a held jump key. The last three tests run the real engine and check the velocities the
 * pushes produce after a step.
 */
#include "tests/physics/PhysicsFixture.h"

#include "physics/DriveControl.h"
#include "physics/GameState.h"

#include <GLFW/glfw3.h>

#include <string>

namespace {

struct Push {
    glm::vec3 value;
    ForceMode mode;
    bool isTorque;
};

// Values match when they are within 1e-3 of each other in length, and mode and torque flag must
// match exactly; on a mismatch, why names the first difference.
bool samePushes(const std::vector<Push>& got, const std::vector<Push>& want, std::string& why)
{
    if (got.size() != want.size()) {
        why = "got " + std::to_string(got.size()) + " pushes, want " + std::to_string(want.size());
        return false;
    }
    for (size_t i = 0; i < got.size(); ++i) {
        if (glm::length(got[i].value - want[i].value) > 1e-3f || got[i].mode != want[i].mode ||
            got[i].isTorque != want[i].isTorque) {
            why = "push " + std::to_string(i) + " differs: (" + std::to_string(got[i].value.x) + ", " +
                  std::to_string(got[i].value.y) + ", " + std::to_string(got[i].value.z) + ")";
            return false;
        }
    }
    return true;
}

// What driveCars hands to each car: addForce and addTorque calls in their order.
class DriveTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // Pushes are sorted by body identity, and every body that is not the blue car lands in
        // redPushes.
        setPushObserver([this](const RigidBody& body, const glm::vec3& value, ForceMode mode, bool isTorque) {
            (&body == blueCarBody ? bluePushes : redPushes).push_back({value, mode, isTorque});
        });
    }

    void drive()
    {
        // Both lists are cleared before each step, so they hold only that step's pushes.
        bluePushes.clear();
        redPushes.clear();
        driveCars();
    }

    std::vector<Push> bluePushes, redPushes;
};

constexpr ForceMode kAccel = ForceMode::Acceleration;
constexpr ForceMode kImpulse = ForceMode::Impulse;
// Steering is a yaw impulse about +y of plus or minus 7000, and the jump is an upward impulse of
// 30000 applied as a force.
const Push kSteerLeft{{0, 7000, 0}, kImpulse, true};
const Push kSteerRight{{0, -7000, 0}, kImpulse, true};
const Push kJump{{0, 30000, 0}, kImpulse, false};

Push accel(float x, float y, float z)
{
    return {{x, y, z}, kAccel, false};
}

}

// The blue car at its kick-off pose: forward F = +z, left L = +x.
TEST_F(DriveTest, KeysAgainstPushesForTheBlueCar)
{
    struct Case {
        std::initializer_list<int> keys;
        float boost;
        bool jumpActive;
        std::vector<Push> pushes;
        float boostAfter;
        const char* why;
    };
    const int W = GLFW_KEY_W, S = GLFW_KEY_S, A = GLFW_KEY_A, D = GLFW_KEY_D, H = GLFW_KEY_H;
    const int Shift = GLFW_KEY_LEFT_SHIFT;
    const Case cases[] = {
        // keys            boost  jumping  pushes, in order                          boost after
        {{},               33.f,  false,   {accel(0, 0, 0)},                         33.f,  "a zero push every step"},
        {{W},              33.f,  false,   {accel(0, 0, 40)},                        33.f,  "plain drive"},
        {{S},              33.f,  false,   {accel(0, 0, -40)},                       33.f,  "backwards"},
        {{W, S},           33.f,  false,   {accel(0, 0, 0)},                         33.f,  "forward and back cancel"},
        {{W, Shift},       33.f,  false,   {accel(0, 0, 70)},                        32.5f, "boost replaces drive, not adds"},
        {{S, Shift},       33.f,  false,   {accel(0, 0, 70)},                        32.5f, "boost drives forward even with S"},
        {{Shift},          33.f,  false,   {accel(0, 0, 70)},                        32.5f, "boost alone"},
        {{W, Shift},       0.1f,  false,   {accel(0, 0, 40)},                        0.1f,  "store at the threshold: no boost"},
        {{W, Shift},       0.0f,  false,   {accel(0, 0, 40)},                        0.0f,  "empty store"},
        {{A},              33.f,  false,   {kSteerLeft, accel(0, 0, 0)},             33.f,  "turn without side push"},
        {{D},              33.f,  false,   {kSteerRight, accel(0, 0, 0)},            33.f,  "turn right"},
        {{A, W},           33.f,  false,   {kSteerLeft, accel(40, 0, 40)},           33.f,  "side push to the left"},
        {{D, W},           33.f,  false,   {kSteerRight, accel(-40, 0, 40)},         33.f,  "side push to the right"},
        {{A, D, W},        33.f,  false,   {kSteerLeft, kSteerRight, accel(0, 0, 40)}, 33.f, "both sides cancel"},
        {{A, S},           33.f,  false,   {kSteerLeft, accel(0, 0, -40)},           33.f,  "reversing: no side push"},
        {{A, W, Shift},    33.f,  false,   {kSteerLeft, accel(40, 0, 70)},           32.5f, "side push on top of boost"},
        {{H},              33.f,  false,   {kJump},                                  33.f,  "jump: no drive that step"},
        {{H, W, Shift},    33.f,  false,   {kJump},                                  32.5f, "boost spent before the jump"},
        {{H},              33.f,  true,    {},                                       33.f,  "locked: no second jump"},
        {{W, Shift, A},    33.f,  true,    {kSteerLeft},                             33.f,  "in the air: steering only"},
    };
    for (const Case& c : cases) {
        // A fresh state for each case; clockTime is set to 42 so that a recorded jumpTime can be
        // told apart from the default 0.
        gameState = GameState{};
        gameState.boost[0] = c.boost;
        gameState.jumpActive[0] = c.jumpActive;
        clockTime = 42.0;
        hold(c.keys);
        drive();
        std::string why;
        EXPECT_TRUE(samePushes(bluePushes, c.pushes, why)) << c.why << ": " << why;
        EXPECT_FLOAT_EQ(gameState.boost[0], c.boostAfter) << c.why;
        // Whether a case jumped is read from its expected pushes: a single push of exactly 30000
        // up, with no lock already active.
        const bool jumped = !c.jumpActive && c.pushes.size() == 1 && c.pushes[0].value.y == 30000.0f;
        EXPECT_EQ(gameState.jumpActive[0], c.jumpActive || jumped) << c.why;
        EXPECT_EQ(gameState.jumpTime[0], jumped ? 42.0 : 0.0) << c.why;
        // The red car, with no keys, still gets its zero push.
        EXPECT_TRUE(samePushes(redPushes, {accel(0, 0, 0)}, why)) << c.why << ": " << why;
    }
}

// The red car faces -z, so its forward is -z and its left -x; its keys are the arrows.
TEST_F(DriveTest, RedCarUsesItsOwnKeysAxesAndStore)
{
    // Up, Left and Right Control do for red what W, A and Shift do for blue. The drive goes along
    // -z at the boost value 70, the side push is -40 in x, and the yaw torque keeps the same sign
    // as blue's left turn.
    hold({GLFW_KEY_UP, GLFW_KEY_LEFT, GLFW_KEY_RIGHT_CONTROL});
    drive();
    std::string why;
    EXPECT_TRUE(samePushes(redPushes, {kSteerLeft, accel(-40, 0, -70)}, why)) << why;
    EXPECT_TRUE(samePushes(bluePushes, {accel(0, 0, 0)}, why)) << why;
    EXPECT_FLOAT_EQ(gameState.boost[1], 32.5f);
    EXPECT_FLOAT_EQ(gameState.boost[0], 33.0f);

    // Right Shift jumps for red, and the jump step carries no drive push even with Down held;
    // jumpTime records the clock value of 7.
    clockTime = 7.0;
    hold({GLFW_KEY_RIGHT_SHIFT, GLFW_KEY_DOWN});
    drive();
    EXPECT_TRUE(samePushes(redPushes, {kJump}, why)) << why;
    EXPECT_TRUE(gameState.jumpActive[1]);
    EXPECT_FALSE(gameState.jumpActive[0]);
    EXPECT_EQ(gameState.jumpTime[1], 7.0);
}

TEST_F(DriveTest, KickoffBlocksEveryKey)
{
    // During kick-off not even the zero drive push is made, jumps do not start and the boost store
    // stays at 33.
    gameState.kickoffActive = true;
    hold({GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_H, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_UP, GLFW_KEY_RIGHT_SHIFT});
    drive();
    EXPECT_TRUE(bluePushes.empty());
    EXPECT_TRUE(redPushes.empty());
    EXPECT_FALSE(gameState.jumpActive[0]);
    EXPECT_FALSE(gameState.jumpActive[1]);
    EXPECT_FLOAT_EQ(gameState.boost[0], 33.0f);
}

TEST_F(DriveTest, StartingStoreLastsSixtySixBoostedSteps)
{
    hold({GLFW_KEY_W, GLFW_KEY_LEFT_SHIFT});
    int boosted = 0;
    // Each boosted step spends 0.5 from the store, so the starting 33 lasts 66 steps; the other 14
    // of the 80 steps fall back to the plain drive of 40.
    for (int step = 0; step < 80; ++step) {
        drive();
        ASSERT_EQ(bluePushes.size(), 1u);
        if (bluePushes[0].value.z == 70.0f)
            ++boosted;
        else
            EXPECT_EQ(bluePushes[0].value.z, 40.0f); // back to the plain drive
    }
    EXPECT_EQ(boosted, 66);
    EXPECT_FLOAT_EQ(gameState.boost[0], 0.0f);
}

TEST_F(DriveTest, HeldJumpKeyJumpsOnceUntilTheLockIsReleased)
{
    hold({GLFW_KEY_H});
    int jumps = 0;
    auto countJumps = [&] {
        for (const Push& push : bluePushes)
            jumps += push.value.y == 30000.0f;
    };
    for (int step = 0; step < 100; ++step) {
        drive();
        countJumps();
    }
    EXPECT_EQ(jumps, 1);
    // The lock is cleared by hand here, the way the main loop would clear it.
    gameState.jumpActive[0] = false; // the main loop's release, 2.5 s later
    drive();
    countJumps();
    EXPECT_EQ(jumps, 2); // at once, the key still being held
}

// On the real engine: the pushes' physical effect after one step.
TEST_F(PhysicsTest, SteeringImpulseTurnsAnUprightCarUpToItsLimit)
{
    // At height 60 the car is in the air, so no floor friction changes the spin.
    place(blueCarBody, glm::vec3(0, 60, 0)); // in the air: no floor friction
    hold({GLFW_KEY_A});
    stepTicks(1);
    // 7000 / 3000 rad/s, less one step of angular damping 0.2.
    EXPECT_NEAR(blueCarBody->getAngularVelocity().y, 2.333f * (1 - 0.2f / 60), 2e-3f);
    stepTicks(4);
    // After five steps the yaw rate sits at 2.4 rad/s instead of growing by a further 2.333 per
    // step.
    EXPECT_NEAR(blueCarBody->getAngularVelocity().y, 2.4f, 1e-4f);
    hold({GLFW_KEY_D});
    stepTicks(1);
    // A single right impulse removes about the same 2.333 from the capped 2.4.
    EXPECT_NEAR(blueCarBody->getAngularVelocity().y, 2.4f - 2.333f - 0.0003f, 2e-3f);
}

TEST_F(PhysicsTest, JumpLiftsARestingCar)
{
    // Ninety ticks let the car come to rest on the floor before the jump.
    stepTicks(90);
    hold({GLFW_KEY_H});
    stepTicks(1);
    const float vy = blueCarBody->getLinearVelocity().y;
    EXPECT_GT(vy, 20.5f); // 30000 / 1440 = 20.8, less a step of gravity and damping
    EXPECT_LT(vy, 20.8f);
    EXPECT_TRUE(gameState.jumpActive[0]);
    stepTicks(30);
    // Thirty ticks after the jump, the car is still more than 9 units up.
    EXPECT_GT(blueCarBody->getGlobalPose().p.y, 9.0f);
}

TEST_F(PhysicsTest, ForwardKeyAcceleratesAlongTheCarsOwnAxis)
{
    // A car lying on its side still pushes along its own forward axis, whichever way it points.
    Pose tilted;
    tilted.p = glm::vec3(0, 60, 0);
    // A quarter turn about +x carries the car's +z forward axis onto -y, so the drive of 40 adds
    // to gravity.
    tilted.q = glm::angleAxis(1.5707964f, glm::vec3(1, 0, 0)); // forward now points to -y
    blueCarBody->setGlobalPose(tilted);
    const float before = blueCarBody->getLinearVelocity().y;
    hold({GLFW_KEY_W});
    stepTicks(1);
    // Gravity of -15.81 plus the drive of -40 along y, each applied over one step of 1/60 s;
    // linear damping of 0.08 then scales the result.
    const float gravityAndDrive = (-15.81f - 40.0f) / 60.0f;
    EXPECT_NEAR(blueCarBody->getLinearVelocity().y, (before + gravityAndDrive) * (1 - 0.08f / 60), 1e-4f);
    // None of the drive goes along world z, which shows it follows the car's own axis.
    EXPECT_NEAR(blueCarBody->getLinearVelocity().z, 0.0f, 1e-5f);
}

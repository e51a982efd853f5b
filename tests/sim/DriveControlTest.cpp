/*
 * These tests cover driveCars, which turns each car's controls into ordered addForce and addTorque
 * calls, and clampedControls; they also check the physical effect of those pushes on the real
 * engine. DriveTest installs a push observer on both cars, and each drive() call clears the
 * recorded pushes and events before one driveCars step with the fixture's state and tick. The
 * table-driven test builds a fresh GameState for each case, so a case's store and jump lock are
 * only what its row sets. The MatchSimTest cases play the opening kick-off first and then read
 * velocities, positions and jump ticks from whole match ticks.
 */
#include "tests/sim/SimFixture.h"

#include "sim/DriveControl.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// One recorded call: the vector passed, its ForceMode, and whether it went to addTorque rather
// than addForce.
struct Push {
    glm::vec3 value;
    ForceMode mode;
    bool isTorque;
};

// Compares pushes in order, vector by vector, within 1e-3 of length; on the first mismatch it
// writes the reason into why and returns false. The size check comes first so the index loop stays
// in range for both lists.
bool samePushes(const std::vector<Push>& got, const std::vector<Push>& want, std::string& why)
{
    if (got.size() != want.size()) {
        why = "got " + std::to_string(got.size()) + " pushes, want " + std::to_string(want.size());
        return false;
    }
    for (size_t i = 0; i < got.size(); ++i) {
        // The tolerance absorbs float rounding in scaled figures, e.g. a steer of 0.25 giving a
        // side push of 0.25 * 40 = 10.
        if (glm::length(got[i].value - want[i].value) > 1e-3f || got[i].mode != want[i].mode ||
            got[i].isTorque != want[i].isTorque) {
            why = "push " + std::to_string(i) + " differs: (" + std::to_string(got[i].value.x) + ", " +
                  std::to_string(got[i].value.y) + ", " + std::to_string(got[i].value.z) + ")";
            return false;
        }
    }
    return true;
}

// What driveCars hands to each car of a real world: addForce and addTorque calls in order.
class DriveTest : public WorldTest {
protected:
    // Kick-off is switched off here because a kick-off blocks every push, which would leave the
    // recorders empty. Each observer appends to its car's list in call order.
    DriveTest()
    {
        state.kickoffActive = false;
        blueCar().setPushObserver([this](const glm::vec3& value, ForceMode mode, bool isTorque) {
            bluePushes.push_back({value, mode, isTorque});
        });
        redCar().setPushObserver([this](const glm::vec3& value, ForceMode mode, bool isTorque) {
            redPushes.push_back({value, mode, isTorque});
        });
    }

    // Clearing first makes each call see only its own step. Red defaults to no controls, which
    // still yields one zero push.
    void drive(const CarControls& blue, const CarControls& red = {})
    {
        bluePushes.clear();
        redPushes.clear();
        events.clear();
        driveCars(state, tick, blueCar(), redCar(), blue, red, events);
    }

    // Counts the events whose type and car index both match; the bool comparison adds 0 or 1.
    int countEvents(EventType type, int car) const
    {
        int n = 0;
        for (const MatchEvent& event : events)
            n += event.type == type && event.car == car;
        return n;
    }

    std::vector<Push> bluePushes, redPushes;
};

constexpr ForceMode kAccel = ForceMode::Acceleration;
constexpr ForceMode kImpulse = ForceMode::Impulse;
// Steering is a torque impulse about y (+7000 left, -7000 right); the jump is an upward force
// impulse of 30000.
const Push kSteerLeft{{0, 7000, 0}, kImpulse, true};
const Push kSteerRight{{0, -7000, 0}, kImpulse, true};
const Push kJump{{0, 30000, 0}, kImpulse, false};

Push accel(float x, float y, float z)
{
    return {{x, y, z}, kAccel, false};
}

Push steer(float y)
{
    return {{0, y, 0}, kImpulse, true};
}

constexpr bool B = true; // boost or jump held

}

// The blue car at its kick-off pose: forward F = +z, left L = +x. A keyboard gives throttle
// and steer of exactly -1, 0 or 1; other values scale the drive, side and steering figures.
TEST_F(DriveTest, ControlsAgainstPushesForTheBlueCar)
{
    // Each row gives the starting store and jump lock, the exact push sequence expected, and the
    // store afterwards.
    struct Case {
        CarControls controls;
        float boost;
        bool jumpActive;
        std::vector<Push> pushes;
        float boostAfter;
        const char* why;
    };
    const Case cases[] = {
        // throttle, steer, boost, jump  store  jumping  pushes, in order              store after
        {controls(0, 0),           33.f,  false,   {accel(0, 0, 0)},                 33.f,  "a zero push every step"},
        {controls(1, 0),           33.f,  false,   {accel(0, 0, 40)},                33.f,  "plain drive"},
        {controls(-1, 0),          33.f,  false,   {accel(0, 0, -40)},               33.f,  "backwards"},
        {controls(1, 0, B),        33.f,  false,   {accel(0, 0, 70)},                32.5f, "boost replaces drive, not adds"},
        {controls(-1, 0, B),       33.f,  false,   {accel(0, 0, 70)},                32.5f, "boost drives forward even backwards"},
        {controls(0, 0, B),        33.f,  false,   {accel(0, 0, 70)},                32.5f, "boost alone"},
        {controls(1, 0, B),        0.1f,  false,   {accel(0, 0, 40)},                0.1f,  "store at the threshold: no boost"},
        {controls(1, 0, B),        0.0f,  false,   {accel(0, 0, 40)},                0.0f,  "empty store"},
        {controls(0, -1),          33.f,  false,   {kSteerLeft, accel(0, 0, 0)},     33.f,  "turn without side push"},
        {controls(0, 1),           33.f,  false,   {kSteerRight, accel(0, 0, 0)},    33.f,  "turn right"},
        {controls(1, -1),          33.f,  false,   {kSteerLeft, accel(40, 0, 40)},   33.f,  "side push to the left"},
        {controls(1, 1),           33.f,  false,   {kSteerRight, accel(-40, 0, 40)}, 33.f,  "side push to the right"},
        {controls(-1, -1),         33.f,  false,   {kSteerLeft, accel(0, 0, -40)},   33.f,  "reversing: no side push"},
        {controls(1, -1, B),       33.f,  false,   {kSteerLeft, accel(40, 0, 70)},   32.5f, "side push on top of boost"},
        {controls(0, 0, false, B), 33.f,  false,   {kJump},                          33.f,  "jump: no drive that step"},
        {controls(1, 0, B, B),     33.f,  false,   {kJump},                          32.5f, "boost spent before the jump"},
        {controls(0, 0, false, B), 33.f,  true,    {},                               33.f,  "locked: no second jump"},
        {controls(1, -1, B),       33.f,  true,    {kSteerLeft},                     33.f,  "in the air: steering only"},
        {controls(0.5f, 0),        33.f,  false,   {accel(0, 0, 20)},                33.f,  "half throttle, half the drive"},
        {controls(-0.25f, 0),      33.f,  false,   {accel(0, 0, -10)},               33.f,  "a quarter backwards"},
        {controls(0.5f, -0.5f),    33.f,  false,   {steer(3500), accel(20, 0, 20)},  33.f,  "half steer: half torque and side push"},
        {controls(0.1f, 0.25f),    33.f,  false,   {steer(-1750), accel(-10, 0, 4)}, 33.f,  "side push follows the steer, not the throttle"},
        {controls(0.2f, 0, B),     33.f,  false,   {accel(0, 0, 70)},                32.5f, "boost is a button: always the full 70"},
    };
    // Resetting the state per case keeps one row's store or jump lock from leaking into the next;
    // tick 4242 lets jumpTick be checked against a known value.
    for (const Case& c : cases) {
        state = GameState{};
        state.kickoffActive = false;
        state.boost[0] = c.boost;
        state.jumpActive[0] = c.jumpActive;
        tick = 4242;
        drive(c.controls);
        std::string why;
        EXPECT_TRUE(samePushes(bluePushes, c.pushes, why)) << c.why << ": " << why;
        EXPECT_FLOAT_EQ(state.boost[0], c.boostAfter) << c.why;
        // A jump is recognised as a single 30000 upward push while unlocked. In "boost spent
        // before the jump", the lock starts false and the pushes are {kJump}, so jumped is true:
        // the lock must be set, jumpTick must be 4242, and there must be one Jump event. The store
        // goes from 33 to 32.5, so one Boost event is also expected.
        const bool jumped = !c.jumpActive && c.pushes.size() == 1 && c.pushes[0].value.y == 30000.0f;
        EXPECT_EQ(state.jumpActive[0], c.jumpActive || jumped) << c.why;
        EXPECT_EQ(state.jumpTick[0], jumped ? 4242 : 0) << c.why;
        EXPECT_EQ(countEvents(EventType::Jump, 0), jumped ? 1 : 0) << c.why;
        // A Boost event is expected exactly when the store went down.
        EXPECT_EQ(countEvents(EventType::Boost, 0), c.boostAfter < c.boost ? 1 : 0) << c.why;
        // The red car, with no controls, still gets its zero push.
        EXPECT_TRUE(samePushes(redPushes, {accel(0, 0, 0)}, why)) << c.why << ": " << why;
    }
}

// The red car faces -z, so its forward is -z and its left -x.
TEST_F(DriveTest, RedCarUsesItsOwnControlsAxesAndStore)
{
    // Red's left is -x and its forward is -z, so the side push is (-40, 0, 0) and the boost is (0,
    // 0, -70). Only store index 1 drops by 0.5.
    drive({}, controls(1, -1, B));
    std::string why;
    EXPECT_TRUE(samePushes(redPushes, {kSteerLeft, accel(-40, 0, -70)}, why)) << why;
    EXPECT_TRUE(samePushes(bluePushes, {accel(0, 0, 0)}, why)) << why;
    EXPECT_FLOAT_EQ(state.boost[1], 32.5f);
    EXPECT_FLOAT_EQ(state.boost[0], 33.0f);
    EXPECT_EQ(countEvents(EventType::Boost, 1), 1);

    // This step keeps the state from the first one. Throttle -1 with jump held yields only the
    // jump push, and the single event carries the car's position, at z 100 here.
    tick = 420;
    drive({}, controls(-1, 0, false, B));
    EXPECT_TRUE(samePushes(redPushes, {kJump}, why)) << why;
    EXPECT_TRUE(state.jumpActive[1]);
    EXPECT_FALSE(state.jumpActive[0]);
    EXPECT_EQ(state.jumpTick[1], 420);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::Jump);
    EXPECT_EQ(events[0].car, 1);
    EXPECT_NEAR(events[0].position.z, 100.0f, 1e-3f);
}

TEST_F(DriveTest, KickoffBlocksEveryControl)
{
    // Every control is held on both cars, yet there are no pushes at all, not even the zero push,
    // no events, and the stores and jump locks stay untouched.
    state.kickoffActive = true;
    const CarControls everything = controls(1, -1, B, B);
    drive(everything, everything);
    EXPECT_TRUE(bluePushes.empty());
    EXPECT_TRUE(redPushes.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(state.jumpActive[0]);
    EXPECT_FALSE(state.jumpActive[1]);
    EXPECT_FLOAT_EQ(state.boost[0], 33.0f);
}

// Each boosted step spends 0.5, so a store of 33 gives 33 / 0.5 = 66 boosted steps and ends at
// exactly 0. The other 14 of the 80 steps fall back to the plain drive of 40.
TEST_F(DriveTest, StartingStoreLastsSixtySixBoostedSteps)
{
    int boosted = 0;
    for (int step = 0; step < 80; ++step) {
        drive(controls(1, 0, B));
        ASSERT_EQ(bluePushes.size(), 1u);
        if (bluePushes[0].value.z == 70.0f)
            ++boosted;
        else
            EXPECT_EQ(bluePushes[0].value.z, 40.0f); // back to the plain drive
        // A Boost event comes exactly on the steps that pushed 70.
        EXPECT_EQ(countEvents(EventType::Boost, 0), bluePushes[0].value.z == 70.0f ? 1 : 0);
    }
    EXPECT_EQ(boosted, 66);
    EXPECT_FLOAT_EQ(state.boost[0], 0.0f);
}

// The match clamps what a device reports: beyond full scale is full scale, and a value that
// is not a number is no input.
TEST(Controls, AreClampedToFullScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float throttle, steer;
        float wantThrottle, wantSteer;
    };
    const Case cases[] = {
        // given          clamped
        {2.0f, -3.0f,     1.0f, -1.0f},
        {-inf, inf,       -1.0f, 1.0f},
        {nan, 0.5f,       0.0f, 0.5f},
        {-0.75f, nan,     -0.75f, 0.0f},
    };
    for (const Case& c : cases) {
        // The buttons, upright and ball command are set too, to check that clamping changes only
        // throttle and steer.
        CarControls given = controls(c.throttle, c.steer, true, true);
        given.upright = true;
        given.ball = BallCommand::KickTowardsRed;
        const CarControls clamped = clampedControls(given);
        EXPECT_EQ(clamped.throttle, c.wantThrottle);
        EXPECT_EQ(clamped.steer, c.wantSteer);
        EXPECT_TRUE(clamped.boost && clamped.jump && clamped.upright);
        EXPECT_EQ(clamped.ball, BallCommand::KickTowardsRed);
    }

    // A match given out-of-range controls plays exactly as with full scale.
    Match overdriven, full;
    // Paired as 7 to 1, NaN to 0, -inf to -1 and 2 to 1. Equal hashes after 400 ticks mean the
    // clamp takes effect before the controls touch the simulation.
    for (int t = 0; t < 400; ++t) {
        overdriven.tick(controls(7.0f, -nan), controls(-inf, 2.0f));
        full.tick(controls(1.0f, 0.0f), controls(-1.0f, 1.0f));
    }
    EXPECT_EQ(overdriven.stateHash(), full.stateHash());
}

// On the real engine: the pushes' physical effect, after the opening kick-off.
TEST_F(MatchSimTest, SteeringTurnsAnUprightCarUpToItsLimit)
{
    // Lifting the car to height 60 removes floor friction, so only the torque, the damping and the
    // cap act on it.
    playKickoff();
    placeCar(0, glm::vec3(0, 60, 0)); // in the air: no floor friction
    stepTicks(1, controls(0, -1));
    // 7000 / 3000 rad/s, less one step of angular damping 0.2.
    EXPECT_NEAR(match.car(0).angularVelocity.y, 2.333f * (1 - 0.2f / 60), 2e-3f);
    stepTicks(4, controls(0, -1));
    // After four more full-steer steps the spin sits at the 2.4 cap, not at a multiple of 2.333.
    EXPECT_NEAR(match.car(0).angularVelocity.y, 2.4f, 1e-4f);
    stepTicks(1, controls(0, 1));
    // One opposite full-steer step takes about 2.333 off the capped 2.4.
    EXPECT_NEAR(match.car(0).angularVelocity.y, 2.4f - 2.333f - 0.0003f, 2e-3f);

    // Half a stick turns half as fast.
    placeCar(0, glm::vec3(0, 60, 0));
    stepTicks(1, controls(0, -0.5f));
    // The torque is 3500 instead of 7000, so 3500 / 3000 gives about 1.1667.
    EXPECT_NEAR(match.car(0).angularVelocity.y, 1.1667f * (1 - 0.2f / 60), 2e-3f);
}

TEST_F(MatchSimTest, JumpLiftsARestingCar)
{
    playKickoff();
    stepTicks(1, controls(0, 0, false, B));
    const float vy = match.car(0).linearVelocity.y;
    EXPECT_GT(vy, 20.5f); // 30000 / 1440 = 20.8, less a step of gravity and damping
    EXPECT_LT(vy, 20.8f);
    EXPECT_TRUE(match.state().jumpActive[0]);
    stepTicks(30);
    // After 30 more ticks the car is still clearly above its resting height, above 9.
    EXPECT_GT(match.car(0).pose.p.y, 9.0f);
}

// The jump lock lasts 150 ticks (2.5 s): a held jump button jumps again in the 151st tick.
TEST_F(MatchSimTest, HeldJumpJumpsAgainOnlyAfterTheLock)
{
    playKickoff();
    // With the button held for 400 ticks, the jumps land at first, first + 151 and first + 302. A
    // fourth would come at first + 453, which is beyond the 400 ticks.
    stepTicks(400, controls(0, 0, false, B));
    const std::vector<SeenEvent> jumps = eventsOf(EventType::Jump);
    ASSERT_EQ(jumps.size(), 3u);
    const int64_t first = kKickoffTicks + 1;
    EXPECT_EQ(jumps[0].tick, first);
    EXPECT_EQ(jumps[1].tick, first + 151);
    EXPECT_EQ(jumps[2].tick, first + 302);
    EXPECT_EQ(match.state().jumpTick[0], first + 302);
}

// The drive acts along the car's own forward axis, whichever way it points, and scales with
// the throttle: full throttle is exactly the keyboard's 40 units/s^2.
TEST_F(MatchSimTest, ThrottleAcceleratesAlongTheCarsOwnAxis)
{
    playKickoff();
    for (float throttle : {1.0f, 0.5f, 0.25f, -1.0f}) {
        // Lying on its side: forward now points to -y.
        Pose tilted;
        tilted.p = glm::vec3(0, 60, 0);
        // A quarter turn about x carries the car's +z forward onto -y.
        tilted.q = glm::angleAxis(1.5707964f, glm::vec3(1, 0, 0));
        match.setCar(0, {tilted});
        stepTicks(1, controls(throttle, 0));
        // One step adds gravity and the drive along -y, each over 1/60 s, and then one step of
        // linear damping 0.08 applies. At throttle 1 this is (-15.81 - 40) / 60, about -0.930,
        // before damping.
        const float gravityAndDrive = (-15.81f - 40.0f * throttle) / 60.0f;
        EXPECT_NEAR(match.car(0).linearVelocity.y, gravityAndDrive * (1 - 0.08f / 60), 1e-4f) << throttle;
        EXPECT_NEAR(match.car(0).linearVelocity.z, 0.0f, 1e-5f) << throttle;
    }
}

/*
 * Runs the same 600-tick two-player script twice in one process and hashes the final poses,
 * velocities and boost stores of both cars and the ball. StateHash folds the exact bits of each
 * float into a 64-bit FNV-1a value, so even a difference in the last bit changes the result.
 * playScript resets the world, the game state and the clock before each run, which is what lets
 * the two runs be compared. The result must match both the other run and a pinned constant.
 */
#include "tests/physics/PhysicsFixture.h"

#include "physics/DriveControl.h"
#include "physics/GameState.h"

#include <GLFW/glfw3.h>

#include <cstdint>
#include <cstring>

namespace {

// FNV-1a over the exact bits of every pose and velocity.
class StateHash {
public:
    void add(float value)
    {
        // memcpy copies the float's bits without breaking aliasing rules; 0.0 and -0.0 therefore
        // hash differently.
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        // Each float adds four bytes, lowest first, and every byte takes one xor and one multiply
        // by the 64-bit FNV prime.
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    void add(const glm::vec3& v)
    {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(const RigidBody& body)
    {
        const Pose pose = body.getGlobalPose();
        add(pose.p);
        add(glm::vec3(pose.q.x, pose.q.y, pose.q.z));
        add(pose.q.w);
        add(body.getLinearVelocity());
        add(body.getAngularVelocity());
    }
    // Starts from the 64-bit FNV offset basis.
    uint64_t hash = 14695981039346656037ull;
};

// Both players drive, steer, boost and jump; the cars meet the ball and the walls.
std::set<int> scriptedKeys(int tick)
{
    std::set<int> keys;
    if (tick < 420)
        keys.insert(GLFW_KEY_W);
    if (tick >= 60 && tick < 90)
        keys.insert(GLFW_KEY_A);
    if (tick >= 100 && tick < 160)
        keys.insert(GLFW_KEY_LEFT_SHIFT);
    if (tick == 200 || tick == 400)
        keys.insert(GLFW_KEY_H);
    // The comma operator adds both keys under the one condition.
    if (tick >= 450)
        keys.insert(GLFW_KEY_S), keys.insert(GLFW_KEY_D);
    if (tick >= 20 && tick < 500)
        keys.insert(GLFW_KEY_UP);
    if (tick >= 50 && tick < 75)
        keys.insert(GLFW_KEY_RIGHT);
    if (tick >= 120 && tick < 200)
        keys.insert(GLFW_KEY_RIGHT_CONTROL);
    if (tick >= 150 && tick < 155)
        keys.insert(GLFW_KEY_RIGHT_SHIFT);
    if (tick >= 520)
        keys.insert(GLFW_KEY_LEFT);
    return keys;
}

}

class DeterminismTest : public PhysicsTest {
protected:
    uint64_t playScript()
    {
        receiver.createPhysicsWorld();
        // Without this reset, boost and jump state left over from the first run would carry into
        // the second, and the two hashes would differ.
        gameState = GameState{};
        clockTime = 0.0;
        for (int tick = 0; tick < 600; ++tick) {
            // A jump lock clears once kJumpLockSeconds of clock time have passed since that car's
            // jump, so the second H press at tick 400 can only jump if enough time has passed.
            for (int car = 0; car < 2; ++car) // the main loop's jump release
                if (gameState.jumpActive[car] && clockTime - gameState.jumpTime[car] > kJumpLockSeconds)
                    gameState.jumpActive[car] = false;
            // The held keys are replaced every tick, so a key is held only during the ticks the
            // script lists.
            heldKeys = scriptedKeys(tick);
            stepTicks(1);
        }
        StateHash state;
        state.add(*blueCarBody);
        state.add(*redCarBody);
        state.add(*ballBody);
        state.add(gameState.boost[0]);
        state.add(gameState.boost[1]);
        return state.hash;
    }
};

TEST_F(DeterminismTest, ScriptedMatchEndsInThePinnedState)
{
    const uint64_t first = playScript();
    const uint64_t second = playScript();
    EXPECT_EQ(first, second) << "two runs in one process differ";
    // Any change to the engine setup, to the order of steps or to the script changes this value;
    // the failure message prints the actual hash in hex.
    constexpr uint64_t kPinned = 0xf76ebdf64fb9bb65ull;
    EXPECT_EQ(first, kPinned) << std::hex << "actual state hash 0x" << first;
}

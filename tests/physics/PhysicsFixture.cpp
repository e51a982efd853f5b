/*
 * Sets up and tears down the physics world around each test. It gives the code under test a clock
 * and a key source that the test drives, and it records trigger reports. SetUp resets the shared
 * gameState and the clock before the receiver builds the world. stepTicks then repeats the main
 * loop's order, and takeReports and countReports read what the receiver recorded. TearDown
 * releases the world and puts back every hook SetUp replaced.
 */
#include "tests/physics/PhysicsFixture.h"

#include "framework/Clock.h"
#include "framework/Keyboard.h"
#include "physics/DriveControl.h"
#include "physics/GameState.h"

#include <algorithm>

// Static because readClock is handed over as a plain function pointer, so it cannot reach an
// instance.
double PhysicsTest::clockTime = 0.0;
double PhysicsTest::clockStepPerRead = 0.0;

void RecordingKorvale::onTrigger(const TriggerPair* pairs, uint32_t count)
{
    ++calls;
    // Records the pairs before the base class handles them, so a test can check both the reports
    // and their effect on gameState.
    reports.insert(reports.end(), pairs, pairs + count);
    Korvale::onTrigger(pairs, count);
}

double PhysicsTest::readClock()
{
    const double now = clockTime;
    // Returns the time from before the advance. With clockTime 11 and clockStepPerRead 0.25, the
    // first reading gives 11 and the next gives 11.25.
    clockTime += clockStepPerRead;
    return now;
}

void PhysicsTest::SetUp()
{
    gameState = GameState{};
    clockTime = 0.0;
    clockStepPerRead = 0.0;
    setClockSource(&PhysicsTest::readClock);
    // A key counts as held only while it is in heldKeys, and hold() replaces that set.
    setKeySource([this](int key) { return heldKeys.count(key) > 0; });
    setPhysicsCaptureFile("");
    receiver.createPhysicsWorld();
}

void PhysicsTest::TearDown()
{
    // Read before the release, which is expected to null ballBody and to print the done line only
    // when a world existed.
    const bool hadWorld = ballBody != nullptr;
    testing::internal::CaptureStdout();
    releasePhysicsWorld();
    const std::string printed = testing::internal::GetCapturedStdout();
    if (hadWorld) {
        EXPECT_EQ(printed, "SnippetHelloWorld done.\n");
    }
    EXPECT_EQ(ballBody, nullptr);
    setPushObserver(nullptr);
    setKeySource(nullptr);
    setClockSource(nullptr);
    setPhysicsCaptureFile("capture.bullet");
}

void PhysicsTest::stepTicks(int n)
{
    for (int i = 0; i < n; ++i) {
        driveCars();
        stepPhysicsWorld();
        // The clock moves after the step, so code run during tick i reads i/60 plus any per-read
        // steps.
        clockTime += 1.0 / 60.0;
    }
}

void PhysicsTest::hold(std::initializer_list<int> keys)
{
    // Replaces the set rather than adding to it, so hold({}) releases every key.
    heldKeys = keys;
}

void PhysicsTest::place(RigidBody* body, const glm::vec3& position, const glm::vec3& velocity)
{
    Pose pose;
    pose.p = position;
    body->setGlobalPose(pose);
    body->setLinearVelocity(velocity);
    body->setAngularVelocity(glm::vec3(0.0f));
}

std::vector<TriggerPair> PhysicsTest::takeReports()
{
    std::vector<TriggerPair> taken;
    // The swap leaves the recorder empty, so the next call returns only reports made since this
    // one.
    taken.swap(receiver.reports);
    return taken;
}

int PhysicsTest::countReports(const std::vector<TriggerPair>& reports, const TriggerVolume* trigger,
                              const RigidBody* body, TriggerStatus status)
{
    return static_cast<int>(std::count_if(reports.begin(), reports.end(), [&](const TriggerPair& pair) {
        return pair.triggerBody == trigger && pair.otherBody == body && pair.status == status;
    }));
}

#pragma once

#include "physics/Korvale.h"
#include "physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

// The real receiver, also keeping every trigger report it was given.
class RecordingKorvale : public Korvale {
public:
    void onTrigger(const TriggerPair* pairs, uint32_t count) override;

    std::vector<TriggerPair> reports;
    int calls = 0;
};

// The real physics world of a match: built in SetUp, released in TearDown, with a fresh
// gameState, no held keys, no capture file and a clock under the test's control.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One tick as the main loop runs it: driving control, physics step, clock advance.
    void stepTicks(int n);
    void hold(std::initializer_list<int> keys);
    // Puts a body at a position (identity rotation) with the given velocities.
    static void place(RigidBody* body, const glm::vec3& position, const glm::vec3& velocity = glm::vec3(0.0f));
    // Trigger reports of the last ticks, taken out of the recorder.
    std::vector<TriggerPair> takeReports();
    static int countReports(const std::vector<TriggerPair>& reports, const TriggerVolume* trigger,
                            const RigidBody* body, TriggerStatus status);

    // The controlled clock: clockTime seconds, advanced by 1/60 per tick and by
    // clockStepPerRead at every reading.
    static double clockTime;
    static double clockStepPerRead;
    static double readClock();

    RecordingKorvale receiver;
    std::set<int> heldKeys;
};

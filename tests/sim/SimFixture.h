#pragma once

#include "sim/Korvale.h"
#include "sim/Match.h"
#include "sim/PhysicsScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

constexpr float kStep = 1.0f / 60.0f; // s, one physics step

// Puts a body at a position, upright, with the given linear velocity and no spin.
void place(RigidBody& body, const glm::vec3& position, const glm::vec3& velocity = glm::vec3(0.0f));

// The same for a match's staging calls.
BodyState at(const glm::vec3& position, const glm::vec3& velocity = glm::vec3(0.0f));

// Controls as a table row reads them.
CarControls controls(float throttle, float steer, bool boost = false, bool jump = false);

// The real receiver, also keeping every trigger report it was given.
class RecordingKorvale : public Korvale {
public:
    using Korvale::Korvale;
    void onTrigger(const TriggerPair* pairs, uint32_t count) override;

    std::vector<TriggerPair> reports;
};

// A bare physics world with the real receiver, whose rules' state and tick belong to the
// test: what the world and the receiver do, without a match's rules acting on it.
class WorldTest : public ::testing::Test {
protected:
    WorldTest() { rebuild(); }

    // A fresh world; the rules' state, the tick and the reports start afresh too.
    void rebuild();
    // One physics step per tick, the tick count advancing after each.
    void stepTicks(int n);
    // Trigger reports of the last ticks, taken out of the recorder.
    std::vector<TriggerPair> takeReports();
    static int countReports(const std::vector<TriggerPair>& reports, const TriggerVolume* trigger,
                            const RigidBody* body, TriggerStatus status);

    RigidBody& blueCar() { return *scene->blueCar; }
    RigidBody& redCar() { return *scene->redCar; }
    RigidBody& ball() { return *scene->ball; }

    GameState state;
    int64_t tick = 0;
    std::vector<MatchEvent> events;
    RecordingKorvale receiver{state, tick, events};
    std::unique_ptr<PhysicsScene> scene;
};

// An event and the tick (0 for the first) that reported it.
struct SeenEvent {
    int64_t tick;
    MatchEvent event;
};

// A whole match, stepped by the test's controls.
class MatchSimTest : public ::testing::Test {
protected:
    // Runs n ticks with the same controls, keeping every event they report.
    void stepTicks(int n, const CarControls& blue = {}, const CarControls& red = {});
    // Runs the opening kick-off to its end (the cars and the ball have settled by then) and
    // forgets its events.
    void playKickoff();
    std::vector<SeenEvent> eventsOf(EventType type) const;

    // Staged as place() puts a body.
    void placeBall(const glm::vec3& position, const glm::vec3& velocity = glm::vec3(0.0f));
    void placeCar(int k, const glm::vec3& position, const glm::vec3& velocity = glm::vec3(0.0f));

    Match match;
    std::vector<SeenEvent> seen;
};

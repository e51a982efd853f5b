/*
 * Staging helpers and fixtures for the simulation tests. place, at and controls build poses, body
 * states and car controls from a few values. RecordingKorvale keeps a copy of each trigger batch
 * and then passes it on to Korvale, so the normal handling still runs. WorldTest owns the state,
 * tick and event list that its receiver was built with, and rebuilds the scene around that same
 * receiver. MatchSimTest drives a whole Match and records each event together with its tick.
 */
#include "tests/sim/SimFixture.h"

#include <algorithm>
#include <iterator>

void place(RigidBody& body, const glm::vec3& position, const glm::vec3& velocity)
{
    Pose pose;
    pose.p = position;
    body.setGlobalPose(pose);
    body.setLinearVelocity(velocity);
    body.setAngularVelocity(glm::vec3(0.0f));
}

BodyState at(const glm::vec3& position, const glm::vec3& velocity)
{
    BodyState state;
    state.pose.p = position;
    state.linearVelocity = velocity;
    return state;
}

CarControls controls(float throttle, float steer, bool boost, bool jump)
{
    CarControls c;
    c.throttle = throttle;
    c.steer = steer;
    c.boost = boost;
    c.jump = jump;
    return c;
}

void RecordingKorvale::onTrigger(const TriggerPair* pairs, uint32_t count)
{
    // The batch is copied before it is forwarded, so reports keep the scene's order; a count of
    // zero appends nothing.
    reports.insert(reports.end(), pairs, pairs + count);
    Korvale::onTrigger(pairs, count);
}

void WorldTest::rebuild()
{
    // Detaches before the old scene is destroyed, so the receiver is never attached to a scene
    // that is being torn down.
    receiver.attach(nullptr);
    scene.reset();
    state = GameState{};
    tick = 0;
    events.clear();
    receiver.reports.clear();
    scene = std::make_unique<PhysicsScene>(receiver);
    receiver.attach(scene.get());
}

void WorldTest::stepTicks(int n)
{
    for (int i = 0; i < n; ++i) {
        scene->step();
        ++tick;
    }
}

std::vector<TriggerPair> WorldTest::takeReports()
{
    std::vector<TriggerPair> taken;
    // Swapping leaves the recorder empty, so the next call returns only reports made after this
    // one.
    taken.swap(receiver.reports);
    return taken;
}

int WorldTest::countReports(const std::vector<TriggerPair>& reports, const TriggerVolume* trigger,
                            const RigidBody* body, TriggerStatus status)
{
    // All three fields must match, so a pair's position in the list does not matter.
    return static_cast<int>(std::count_if(reports.begin(), reports.end(), [&](const TriggerPair& pair) {
        return pair.triggerBody == trigger && pair.otherBody == body && pair.status == status;
    }));
}

void MatchSimTest::stepTicks(int n, const CarControls& blue, const CarControls& red)
{
    for (int i = 0; i < n; ++i) {
        // Read before tick() advances the match, so each event is tagged with the tick that
        // produced it.
        const int64_t now = match.ticks();
        for (const MatchEvent& event : match.tick(blue, red))
            seen.push_back({now, event});
    }
}

void MatchSimTest::placeBall(const glm::vec3& position, const glm::vec3& velocity)
{
    // A failed ASSERT here returns only from this helper, and the calling test goes on running.
    ASSERT_TRUE(match.setBall(at(position, velocity)));
}

void MatchSimTest::placeCar(int k, const glm::vec3& position, const glm::vec3& velocity)
{
    ASSERT_TRUE(match.setCar(k, at(position, velocity)));
}

void MatchSimTest::playKickoff()
{
    // Steps until ticks() reaches kKickoffTicks + 1; from ticks() = 0 that is kKickoffTicks + 1
    // ticks, and if the match is already past that point n is zero or negative and nothing runs.
    stepTicks(static_cast<int>(kKickoffTicks + 1 - match.ticks()));
    ASSERT_FALSE(match.state().kickoffActive);
    seen.clear();
}

std::vector<SeenEvent> MatchSimTest::eventsOf(EventType type) const
{
    std::vector<SeenEvent> found;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(found),
                 [type](const SeenEvent& e) { return e.event.type == type; });
    return found;
}

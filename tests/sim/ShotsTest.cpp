#include "tests/sim/SimFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Fast bodies fired at every kind of surface of the arena. A bounce must happen where the
// body touches what it hits: the closest the body came to the surface (its signed gap after
// each step; below 0 is overlap) stays within a small fraction of the body's size, at every
// speed and every phase of the step at which it arrives, and it rebounds with the pair's
// restitution. The measured tables are printed.

namespace {

constexpr float kSpeeds[] = {200.0f, 300.0f, 600.0f, 1000.0f, 3000.0f}; // units/s
constexpr float kPhases[] = {0.0f, 0.25f, 0.5f, 0.75f};                 // of a step's travel
constexpr float kTouch = 0.05f; // units: 1 % of the ball's radius, 3 % of a car's half width

enum class Target {
    Plane,      // an arena plane: n.x + d > 0 is free
    Box,        // a static box of the goal frames, axis-aligned
    RestingCar, // the red car, resting on the floor
};

struct Aim {
    const char* name;
    Target target;
    glm::vec4 plane;     // Plane: (n, d)
    glm::vec3 boxCentre; // Box
    glm::vec3 boxHalf;
    glm::vec3 impact;    // the ball's centre when it touches
    glm::vec3 direction; // of the shot
    float ballRebound;   // speed away over speed towards the surface; 0: not head-on, not checked
    bool carsToo;        // a car is fired at it as well
};

// The extent of a box with these half extents and rotation along the unit direction n.
float boxExtent(const glm::quat& q, const glm::vec3& half, const glm::vec3& n)
{
    const glm::vec3 local = glm::inverse(q) * n;
    return std::abs(local.x) * half.x + std::abs(local.y) * half.y + std::abs(local.z) * half.z;
}

// Signed distance from a point to an axis-aligned box (negative inside).
float pointToBox(const glm::vec3& p, const glm::vec3& centre, const glm::vec3& half)
{
    const glm::vec3 q = glm::abs(p - centre) - half;
    const float outside = glm::length(glm::max(q, glm::vec3(0.0f)));
    return outside + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}

bool insideArena(const glm::vec3& p)
{
    return std::abs(p.x) <= 75.0f && std::abs(p.z) <= 137.0f && p.y >= 0.5f && p.y <= 150.0f;
}

}

class ShotTest : public WorldTest {
protected:
    struct Result {
        float closest = 1e9f; // the smallest gap after any step, units
        float rebound = 0.0f; // speed away along the shot over the speed towards it
        bool left = false;    // the body's centre left the arena
    };

    float gap(const RigidBody& body, bool isCar, const Aim& aim)
    {
        const Pose pose = body.getGlobalPose();
        switch (aim.target) {
        case Target::Plane: {
            const glm::vec3 n(aim.plane);
            const float extent = isCar ? boxExtent(pose.q, kCarHalfExtents, n) : kBallRadius;
            return glm::dot(n, pose.p) + aim.plane.w - extent;
        }
        case Target::Box:
            return pointToBox(pose.p, aim.boxCentre, aim.boxHalf) - kBallRadius;
        case Target::RestingCar: {
            const Pose car = redCar().getGlobalPose();
            return pointToBox(glm::inverse(car.q) * (pose.p - car.p), glm::vec3(0.0f), kCarHalfExtents) - kBallRadius;
        }
        }
        return 0.0f;
    }

    // Fires the body along the aim from `distance` before its impact point and steps until it
    // has come back past where it started.
    Result shoot(bool isCar, const Aim& aim, float speed, float distance)
    {
        rebuild();
        RigidBody& body = isCar ? blueCar() : ball();
        place(ball(), glm::vec3(40, 5, -40)); // out of the way
        place(blueCar(), glm::vec3(-40, 2, -40));
        place(redCar(), glm::vec3(40, 2, 40));
        if (aim.target == Target::RestingCar) {
            place(redCar(), glm::vec3(aim.impact.x, 2.0f, aim.impact.z + kBallRadius + kCarHalfExtents.z));
            stepTicks(30);
        }
        const glm::vec3 d = glm::normalize(aim.direction);
        // A car meets a plane head-on with its own extent instead of the ball's radius.
        const glm::vec3 impact =
            isCar ? aim.impact + d * (kBallRadius - boxExtent(glm::quat(1, 0, 0, 0), kCarHalfExtents, d)) : aim.impact;
        place(body, impact - d * distance, d * speed);

        Result result;
        result.closest = gap(body, isCar, aim);
        const int ticks = static_cast<int>((2.0f * distance + 20.0f) / (0.25f * speed) * 60.0f) + 10;
        bool turned = false;
        for (int i = 0; i < ticks; ++i) {
            const float towards = glm::dot(body.getLinearVelocity(), d);
            stepTicks(1);
            result.closest = std::min(result.closest, gap(body, isCar, aim));
            result.left = result.left || !insideArena(body.getGlobalPose().p);
            const float along = glm::dot(body.getLinearVelocity(), d);
            if (!turned && along < 0.0f) {
                turned = true;
                result.rebound = -along / towards;
            }
        }
        return result;
    }
};

TEST_F(ShotTest, BouncesHappenWhereTheBodyTouches)
{
    const float y = 20.0f; // above the floor, below the ceiling
    // name            target         plane            box centre          box half           ball centre at impact  direction  rebound cars
    const Aim aims[] = {
        {"wall +x",    Target::Plane, {-1, 0, 0, 75},  {},                 {},                {70.5f, y, 0},        {1, 0, 0},  0.7f, true},
        {"wall -x",    Target::Plane, {1, 0, 0, 75},   {},                 {},                {-70.5f, y, 0},       {-1, 0, 0}, 0.7f, true},
        {"end +z",     Target::Box,   {},              {43.5f, 0, 137},    {31.5f, 75, 12},   {40, y, 120.5f},      {0, 0, 1},  0.7f, false},
        {"end -z",     Target::Box,   {},              {-43.5f, 0, -137},  {31.5f, 75, 12},   {-40, y, -120.5f},    {0, 0, -1}, 0.7f, false},
        {"ceiling",    Target::Plane, {0, -1, 0, 150}, {},                 {},                {0, 145.5f, 0},       {0, 1, 0},  0.7f, true},
        {"floor",      Target::Plane, {0, 1, 0, -0.5f},{},                 {},                {0, 5, 0},            {0, -1, 0}, 0.7f, true},
        {"post edge",  Target::Box,   {},              {43.5f, 0, 137},    {31.5f, 75, 12},   {8.82f, 8, 121.82f},  {1, 0, 1},  0.7f, false}, // square on at (12, 125)
        {"post inner", Target::Box,   {},              {-43.5f, 0, -137},  {31.5f, 75, 12},   {-7.5f, 8, -131},     {-1, 0, -1}, 0.0f, false},// through the mouth, slanting
        {"crossbar",   Target::Box,   {},              {0, 83.5f, 137},    {12, 66.5f, 12},   {0, 22, 120.5f},      {0, 0, 1},  0.7f, false},
        {"resting car",Target::RestingCar, {},         {},                 {},                {0, 5, 55.5f},        {0, 0, 1},  0.0f, false}, // its top edge
    };
    std::printf("%-12s %-4s %6s  closest gap at phase 0 / .25 / .5 / .75 of a step    rebound\n", "target", "body",
                "speed");
    for (const Aim& aim : aims) {
        for (bool isCar : {false, true}) {
            if (isCar && !aim.carsToo)
                continue;
            // ball on the arena 0.8 + 0.6, car 0.001 + 0.6, averaged
            const float rebound = isCar ? 0.3f : aim.ballRebound;
            for (float speed : kSpeeds) {
                std::printf("%-12s %-4s %6.0f ", aim.name, isCar ? "car" : "ball", speed);
                for (float phase : kPhases) {
                    const Result r = shoot(isCar, aim, speed, 8.0f + phase * speed * kStep);
                    std::printf(" %7.3f", r.closest);
                    EXPECT_NEAR(r.closest, 0.0f, kTouch) << aim.name << (isCar ? " car " : " ball ") << speed
                                                         << " u/s, phase " << phase;
                    EXPECT_FALSE(r.left) << aim.name << (isCar ? " car " : " ball ") << speed << " u/s";
                    EXPECT_GT(r.rebound, 0.0f) << aim.name << (isCar ? " car " : " ball ") << speed << " u/s";
                    if (rebound > 0.0f) {
                        EXPECT_NEAR(r.rebound, rebound, 0.02f) << aim.name << (isCar ? " car " : " ball ") << speed;
                    }
                    if (phase == kPhases[3])
                        std::printf("   %5.2f\n", r.rebound);
                }
            }
        }
    }
}

// Shots into each goal from the field at every speed and phase of the step: each counts one
// goal for the right team, in the tick after its centre crossed the line, and the ball never
// leaves the arena. A shot square at the post's edge stays out and counts nothing.
TEST(GoalShots, EveryShotIntoAGoalCountsOnceAndPostHitsNone)
{
    struct Shot {
        const char* name;
        glm::vec3 aim;       // a point the ball's centre passes through
        glm::vec3 direction;
        int goals;           // counted in all
    };
    const Shot shots[] = {
        // name                  aim                  direction        goals
        {"red goal, centre",     {0, 6, 125},         {0, 0, 1},       1}, // x == 0 exactly: the line still counts
        {"red goal, off centre", {5, 8, 125},         {0.1f, 0.05f, 1}, 1},
        {"blue goal, low",       {-3, 5, -125},       {0, 0, -1},      1},
        {"blue goal, slanting",  {-6, 11, -125},      {-0.3f, 0, -1},  1},
        {"red post edge",        {8.82f, 8, 121.82f}, {1, 0, 1},       0},
        {"blue post edge",       {-8.82f, 8, -121.82f}, {-1, 0, -1},   0},
    };
    std::printf("%-22s %6s  goals at phase 0 / .25 / .5 / .75\n", "shot", "speed");
    for (const Shot& shot : shots) {
        for (float speed : kSpeeds) {
            std::printf("%-22s %6.0f ", shot.name, speed);
            for (float phase : kPhases) {
                Match match;
                match.mutableState().kickoffActive = false;
                match.setCar(0, at(glm::vec3(-60, 2, 0)));
                match.setCar(1, at(glm::vec3(60, 2, 0)));
                const glm::vec3 d = glm::normalize(shot.direction);
                match.setBall(at(shot.aim - d * (30.0f + phase * speed * kStep), d * speed));
                int goals = 0;
                bool left = false;
                for (int t = 0; t < 120 && goals == 0; ++t) {
                    for (const MatchEvent& event : match.tick({}, {})) {
                        if (event.type != EventType::Goal)
                            continue;
                        ++goals;
                        EXPECT_EQ(event.team, shot.aim.z > 0 ? Team::Blue : Team::Red) << shot.name;
                    }
                    left = left || !insideArena(match.ball().pose.p);
                }
                for (int t = 0; t < 60; ++t) // the kick-off after it counts nothing more
                    for (const MatchEvent& event : match.tick({}, {}))
                        goals += event.type == EventType::Goal;
                std::printf(" %d", goals);
                EXPECT_EQ(goals, shot.goals) << shot.name << " at " << speed << " u/s, phase " << phase;
                EXPECT_FALSE(left) << shot.name << " at " << speed << " u/s, phase " << phase;
            }
            std::printf("\n");
        }
    }
}

// A ball rolled into a goal slowly stops against the net and counts once; one that stops on
// the line's field side counts nothing.
TEST(GoalShots, ABallStoppedByTheNetCounts)
{
    for (float side : {1.0f, -1.0f}) {
        Match match;
        match.mutableState().kickoffActive = false;
        match.setBall(at(glm::vec3(2, 5, side * 100), glm::vec3(0, 0, side * 40)));
        int goals = 0;
        for (int t = 0; t < 240; ++t)
            for (const MatchEvent& event : match.tick({}, {}))
                goals += event.type == EventType::Goal;
        EXPECT_EQ(goals, 1) << side;
    }
}

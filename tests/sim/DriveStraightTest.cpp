#include "tests/sim/SimFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kPitchLength = 274.0f; // units, end wall to end wall

float yawOf(const glm::quat& q)
{
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    return std::atan2(forward.x, forward.z);
}

}

// A car holding only forward drives straight over the length of the pitch: nothing in the
// driving rules turns it, so neither may the friction at its floor contacts, also when it
// lands from its drop while driving. Heading change in degrees and sideways travel in units
// are printed.
TEST_F(MatchSimTest, ACarHoldingForwardKeepsItsHeading)
{
    playKickoff();
    std::printf("%-4s %8s %10s %10s\n", "car", "heading", "drift deg", "sideways");
    for (int car : {0, 1}) {
        for (float degrees : {0.0f, 30.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f}) {
            placeCar(1 - car, glm::vec3(-60, 2, 120));
            placeBall(glm::vec3(60, 5, 120));
            Pose start;
            start.q = glm::angleAxis(degrees * kPi / 180.0f, glm::vec3(0, 1, 0));
            start.p = glm::vec3(0, 6, 0) - (start.q * glm::vec3(0, 0, 1)) * 50.0f;
            match.setCar(car, {start});
            stepTicks(30); // lands while it drives
            const float yaw0 = yawOf(match.car(car).pose.q);
            const glm::vec3 direction = match.car(car).pose.q * glm::vec3(0, 0, 1);
            glm::vec3 travelled(0.0f), side(0.0f);
            const glm::vec3 from = match.car(car).pose.p;
            glm::vec3 last = from;
            float distance = 0.0f;
            while (distance < kPitchLength) {
                const CarControls forward = controls(1, 0);
                stepTicks(1, car == 0 ? forward : CarControls{}, car == 1 ? forward : CarControls{});
                Pose pose = match.car(car).pose;
                distance += glm::length(pose.p - last);
                last = pose.p;
                // Back to where it started when a wall comes near, with its heading and speed.
                if (std::abs(pose.p.x) > 60.0f || std::abs(pose.p.z) > 115.0f) {
                    travelled += pose.p - from;
                    pose.p = from + glm::vec3(0, pose.p.y - from.y, 0);
                    BodyState moved = match.car(car);
                    moved.pose = pose;
                    match.setCar(car, moved);
                    last = pose.p;
                }
            }
            travelled += match.car(car).pose.p - from;
            travelled.y = 0.0f;
            const float sideways = glm::length(travelled - direction * glm::dot(travelled, direction));
            float drift = (yawOf(match.car(car).pose.q) - yaw0) * 180.0f / kPi;
            drift = std::remainder(drift, 360.0f);
            std::printf("%-4d %8.0f %10.3f %10.3f\n", car, degrees, drift, sideways);
            EXPECT_LT(std::abs(drift), 0.5f) << "car " << car << " heading " << degrees;
            EXPECT_LT(sideways, 0.5f) << "car " << car << " heading " << degrees;
        }
    }
}


// Two cars meeting at speed, head on or off centre, never spin faster than their limit after
// a step, and come apart instead of locking together.
TEST_F(MatchSimTest, CarHitsLeaveNoCarSpinningPastItsLimit)
{
    playKickoff();
    placeBall(glm::vec3(60, 5, 120));
    struct Hit {
        float speed;   // units/s of each car, towards the other
        float offset;  // units sideways between their centre lines
    };
    // speed  offset
    const Hit hits[] = {
        {40, 0}, {80, 1.5f}, {160, 2.5f}, {300, 2.9f}, {1000, 2.0f},
    };
    std::printf("%6s %6s %14s\n", "speed", "offset", "fastest spin");
    for (const Hit& hit : hits) {
        placeCar(0, glm::vec3(0, 2, -20), glm::vec3(0, 0, hit.speed));
        placeCar(1, glm::vec3(hit.offset, 2, 20), glm::vec3(0, 0, -hit.speed));
        float fastest = 0.0f;
        for (int t = 0; t < 60; ++t) {
            stepTicks(1, controls(1, 0), controls(1, 0));
            for (int k : {0, 1})
                fastest = std::max(fastest, glm::length(match.car(k).angularVelocity));
        }
        std::printf("%6.0f %6.1f %14.4f\n", hit.speed, hit.offset, fastest);
        EXPECT_LE(fastest, 2.4f + 1e-4f) << hit.speed << " u/s, offset " << hit.offset;
        // They met and are apart again (no car inside the other).
        const glm::vec3 apart = match.car(1).pose.p - match.car(0).pose.p;
        EXPECT_GT(std::max(std::abs(apart.x) - 3.0f, std::abs(apart.z) - 4.0f), -0.1f) << hit.speed;
    }
}

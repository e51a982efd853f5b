#pragma once

#include <glm/glm.hpp>

// The arena's facts, written once: the physics builds the stadium from them, and the drawing,
// the cameras, the computer player, the heads-up display and the asset generator place their
// things by them. Lengths in world units (+y up; the blue goal at -z, the red goal at +z),
// times in seconds or ticks.
namespace arena {

// One tick of the match is one fixed physics step.
constexpr int kTicksPerSecond = 60;
constexpr double kTickSeconds = 1.0 / kTicksPerSecond;      // the main loop's clock counts in these
constexpr float kTickSecondsFloat = 1.0f / kTicksPerSecond; // the physics steps in single precision
static_assert(static_cast<float>(kTickSeconds) == kTickSecondsFloat, "one tick, whichever precision");
// Drop time beyond this many ticks a frame, offline and online, so a stall cannot snowball
// into ever longer frames.
constexpr int kMaxTicksPerFrame = 15;

// The stadium: a closed box, the goals set into its end walls.
constexpr float kSideWallX = 75.0f;  // side walls at x = +-75
constexpr float kEndWallZ = 137.0f;  // end walls, the goals' backs, at z = +-137
constexpr float kCeilingY = 150.0f;
constexpr float kFloorY = 0.5f;      // top of the floor box

// The pitch markings the physics knows: the side lines on the side walls, the goal lines
// where the goal mouths open in the end walls.
constexpr float kGoalLineZ = 125.0f;
constexpr float kPitchHalfWidth = kSideWallX;
constexpr float kPitchHalfLength = kGoalLineZ;

// A goal mouth is open for |x| < kGoalHalfWidth and y < kGoalMouthHeight (the lintel's
// underside), kGoalDepth deep; inside, the drawn crossbar hangs kCrossbarHeight below the lintel.
constexpr float kGoalHalfWidth = 12.0f;
constexpr float kGoalMouthHeight = 17.0f;
constexpr float kGoalDepth = kEndWallZ - kGoalLineZ;
constexpr float kCrossbarHeight = 1.0f;
constexpr float kGoalRoofY = kGoalMouthHeight - kCrossbarHeight; // the goal's ceiling, seen from inside

// The bottles stand on these spots (pick-ups P0..P3).
constexpr glm::vec3 kBottleSpots[4] = {
    {60.0f, 0.0f, 100.0f}, {60.0f, 0.0f, -100.0f}, {-60.0f, 0.0f, 100.0f}, {-60.0f, 0.0f, -100.0f}};

constexpr float kBallRadius = 4.5f;
constexpr float kBallRestY = kFloorY + kBallRadius; // the ball's centre lying on the floor
constexpr glm::vec3 kCarHalfExtents{1.5f, 1.5f, 2.0f}; // the crate's box, forward along its +z
constexpr float kCarRestY = kFloorY + kCarHalfExtents.y;

// Boost store of a car.
constexpr float kKickoffBoost = 33.0f;   // at every kick-off
constexpr float kFullBoost = 100.0f;     // after a bottle
constexpr float kBoostPerTick = 0.5f;    // spent per boosted tick: a full store lasts 200 ticks

// Kick-off spots; the blue car faces +z, the red car -z (half a turn about +y).
constexpr glm::vec3 kBallKickoffSpot{0.0f, 10.0f, 0.0f};
constexpr glm::vec3 kBlueCarKickoffSpot{0.0f, 6.0f, -100.0f};
constexpr glm::vec3 kRedCarKickoffSpot{0.0f, 6.0f, 100.0f};

}

#pragma once

#include "arena/Arena.h"
#include "pose/Pose.h"

#include <cmath>

// Where the world creates the bodies, and where a goal puts them back.
inline Pose kickoffPose(const glm::vec3& position, const glm::quat& rotation)
{
    Pose pose;
    pose.q = rotation;
    pose.p = position;
    return pose;
}

const Pose ballKickoffPose = kickoffPose(arena::kBallKickoffSpot, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
const Pose blueCarKickoffPose = kickoffPose(arena::kBlueCarKickoffSpot, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); // facing +z
// Facing -z: half a turn about +y, as single-precision sine and cosine of pi/2 give it (w is
// not quite 0).
const Pose redCarKickoffPose = kickoffPose(arena::kRedCarKickoffSpot,
                                           glm::quat(std::cos(3.14159265f / 2), 0.0f, std::sin(3.14159265f / 2), 0.0f));

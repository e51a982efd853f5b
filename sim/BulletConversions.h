/*
 * Converts vectors and poses between GLM and Bullet by copying each component across.
 */
#pragma once

// Conversions between the game's GLM types and Bullet's, for the physics sources only.

#include "pose/Pose.h"

#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

inline btVector3 toBullet(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline glm::vec3 toGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}

inline btTransform toBullet(const Pose& pose)
{
    // btQuaternion's constructor takes x, y, z, then w.
    return btTransform(btQuaternion(pose.q.x, pose.q.y, pose.q.z, pose.q.w), toBullet(pose.p));
}

inline Pose toPose(const btTransform& transform)
{
    const btQuaternion r = transform.getRotation();
    Pose pose;
    // glm::quat's constructor takes w first.
    pose.q = glm::quat(r.w(), r.x(), r.y(), r.z());
    pose.p = toGlm(transform.getOrigin());
    return pose;
}

#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// A rigid body's placement as the physics reports it: a unit rotation and a position.
struct Pose {
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f}; // (w, x, y, z) in GLM's constructor order
    glm::vec3 p{0.0f};
};

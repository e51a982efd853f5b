#pragma once

#include "framework/Camera.h"

#include <glm/glm.hpp>

// The camera of the stands: high over the side line at +x, sliding along it with the ball and
// looking at it, both eased so that a fast ball or a bounce does not shake the picture. Its
// eye keeps to the stadium's room, clear of every wall and the roof.
class BroadcastCamera {
public:
    static constexpr float kSideX = 72.0f;  // the eye over the side line at x = 75
    static constexpr float kHeight = 32.0f; // the eye's height over the pitch
    static constexpr float kEndZ = 90.0f;   // the eye goes no nearer an end wall along the side
    static constexpr float kEase = 0.06f;   // share of the way to the ball taken each tick

    // Aimed straight at the ball.
    void reset(const glm::vec3& ball);
    // One tick's move towards the ball.
    void follow(const glm::vec3& ball);

    glm::vec3 eye() const;
    glm::vec3 lookPoint() const { return look; }
    // Points `camera` (its projection kept) the way this one looks.
    void aim(Camera& camera) const;

private:
    float z = 0.0f;    // along the side line
    glm::vec3 look{0.0f};
};

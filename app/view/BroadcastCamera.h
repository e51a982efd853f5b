#pragma once

#include "framework/Camera.h"

#include <glm/glm.hpp>

#include <memory>

// The camera of a match shown on television: high on the side of the stadium, it glides after
// the ball with a delay of a second or so, never cuts and never turns quickly. The title's match
// is watched through it.
class BroadcastCamera {
public:
    static constexpr float kEyeX = -60.0f;         // units: over the x = -75 side wall, inside the roof
    static constexpr float kEyeHeight = 42.0f;     // units above the pitch
    static constexpr float kFollowZ = 0.55f;       // of the ball's z: the eye moves along the side less than the ball
    static constexpr float kGlideSeconds = 1.2f;   // time constant of the glide after the ball
    static constexpr float kFovDegrees = 55.0f;

    BroadcastCamera();

    // A window of `width` x `height` pixels seen up to `farDistance`.
    void resize(int width, int height, float nearDistance, float farDistance);
    // Looks at the ball at once (a new match).
    void cutTo(const glm::vec3& ball);
    // Glides `seconds` further towards the ball.
    void follow(const glm::vec3& ball, double seconds);

    // The camera to draw with; its matrices follow the last cut or glide.
    Camera& camera() const { return *view; }
    const glm::vec3& lookPoint() const { return target; }

private:
    void aim();

    std::unique_ptr<Camera> view;
    glm::vec3 target{0.0f};
};

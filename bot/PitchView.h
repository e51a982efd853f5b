#pragma once

#include "bot/MatchView.h"

#include <glm/glm.hpp>

// A body on the pitch as the bot reasons about it: seen from the bot's own end, so that it
// always attacks +z. For the red car the pitch is turned half round (x and z negated), which
// keeps left and right and every turn direction as they are.
struct SeenBody {
    glm::vec2 pos{0.0f};   // (x, z)
    float height = 0.0f;   // centre's y
    glm::vec2 vel{0.0f};   // units/s in (x, z)
    float verticalSpeed = 0.0f;
    float yaw = 0.0f;      // heading: 0 along +z, growing towards +x
    float yawRate = 0.0f;  // rad/s, the same sense as yaw
    float upright = 1.0f;  // y of the body's up axis: 1 on its wheels, -1 on its roof
    glm::vec2 forward{0.0f, 1.0f};
};

// The match from one car's end.
struct PitchView {
    SeenBody me, opponent, ball;
    float boost = 0.0f;
    bool bottleShown[4] = {true, true, true, true};
    glm::vec2 bottles[4];
};

PitchView pitchViewOf(const MatchView& view, int car);

// Heading of a direction on the pitch, as SeenBody::yaw measures it.
float yawOf(const glm::vec2& direction);
// An angle brought into (-pi, pi].
float wrapAngle(float angle);

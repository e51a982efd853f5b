#include "app/view/Car.h"

#include "sim/Match.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace {

const char* const kBodyModelPath = "assets/models/bierkistesmart.obj";
const char* const kWheelModelPath = "assets/models/wheels.obj";

constexpr float kHalfPi = 1.5707964f;
// Wheel centres in the car's frame (forward +z, left +x): front left, front right, rear
// right, rear left, 1.5 below the body's centre.
constexpr glm::vec3 kWheelOffsets[4] = {{1.5f, -1.5f, 1.5f}, {-1.5f, -1.5f, 1.5f}, {-1.5f, -1.5f, -1.5f},
                                        {1.5f, -1.5f, -1.5f}};
// The wheel model's axle is its y axis with the outer face on +y; these turns about z lay
// the axle along the car's x axis with the outer face outwards.
constexpr float kWheelTurns[4] = {-kHalfPi, kHalfPi, kHalfPi, -kHalfPi};
constexpr float kSpinDegreesPerSpeed = 0.1f; // degrees per update for each unit/s of speed
constexpr float kResting = 0.001f;           // units/s; slower counts as forward
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

glm::mat4 rotation(float angle, const glm::vec3& axis)
{
    return glm::rotate(glm::mat4(1.0f), angle, axis);
}

}

Car::Car(std::shared_ptr<Material> bodyMaterial, std::shared_ptr<Material> wheelMaterial)
    : bodyModel(kBodyModelPath, std::move(bodyMaterial)),
      wheels{Model(kWheelModelPath, wheelMaterial), Model(kWheelModelPath, wheelMaterial),
             Model(kWheelModelPath, wheelMaterial), Model(kWheelModelPath, wheelMaterial)}
{
    for (Model& wheel : wheels)
        for (const auto& geometry : wheel.geometries)
            geometry->disableFaceCulling = true; // the wheel's inner side shows between the corners
    for (int i = 0; i < 4; ++i)
        wheels[i].transform(rotation(kWheelTurns[i], glm::vec3(0.0f, 0.0f, 1.0f)));
}

void Car::update(const BodyState& body)
{
    const Pose& pose = body.pose;
    const glm::mat4 turn = glm::mat4_cast(pose.q);
    const glm::mat4 placement = glm::translate(glm::mat4(1.0f), pose.p) * turn;
    bodyModel.setTransformMatrix(placement);

    const glm::vec3 velocity = body.linearVelocity;
    const float speed = glm::length(velocity);
    signedSpeed = speed;
    if (speed > kResting) {
        // More than 90 degrees away from the forward axis is backwards; exactly 90 (sliding
        // sideways, falling straight down) still counts as forwards.
        const glm::vec3 forward = glm::normalize(glm::vec3(turn * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)));
        const float cosine = std::clamp(glm::dot(forward, velocity) / speed, -1.0f, 1.0f);
        if (std::acos(cosine) * kDegreesPerRadian > 90.0f)
            signedSpeed = -speed;
    }

    const glm::mat4 spin = rotation(signedSpeed * kSpinDegreesPerSpeed * kRadiansPerDegree, glm::vec3(1.0f, 0.0f, 0.0f));
    for (int i = 0; i < 4; ++i) {
        wheels[i].transform(spin);
        wheels[i].setTransformMatrix(placement * glm::translate(glm::mat4(1.0f), kWheelOffsets[i]));
    }
}

void Car::draw()
{
    bodyModel.draw();
    for (Model& wheel : wheels)
        wheel.draw();
}

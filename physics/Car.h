#pragma once

#include "effects/Model.h"

#include <memory>

class Material;
class RigidBody;

// The drawn side of one team's car: a crate body and four wheels that follow the car's
// physics body. The wheels sit at the crate's lower corners and turn with the distance the
// car travels, backwards while it moves backwards; none is steered.
class Car {
public:
    // Loads the crate and wheel models; the body is not owned and must outlive the car.
    Car(std::shared_ptr<Material> bodyMaterial, std::shared_ptr<Material> wheelMaterial, RigidBody* body);
    Car(const Car&) = delete;
    Car& operator=(const Car&) = delete;

    // Copies the body's pose into the models and turns the wheels by one step's travel.
    // Call once per physics step, after it.
    void update();
    void draw();

    // Destroyed in reverse: wheels 3, 2, 1, 0, then the crate.
    Model bodyModel;
    Model wheels[4]; // front left, front right, rear right, rear left
    RigidBody* body;
    float signedSpeed = 0.0f; // units/s at the last update; negative while moving backwards
};

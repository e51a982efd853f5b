#pragma once

#include "effects/Model.h"

#include <memory>

class Material;
struct BodyState;

// The drawn side of one team's car: a crate body and four wheels that follow the car's
// body in the match. The wheels sit at the crate's lower corners and turn with the distance the
// car travels, backwards while it moves backwards; none is steered.
class Car {
public:
    // Loads the crate and wheel models.
    Car(std::shared_ptr<Material> bodyMaterial, std::shared_ptr<Material> wheelMaterial);
    Car(const Car&) = delete;
    Car& operator=(const Car&) = delete;

    // Copies the body's pose into the models and turns the wheels by one step's travel.
    // Call once per tick, after it.
    void update(const BodyState& body);
    void draw();

    // Destroyed in reverse: wheels 3, 2, 1, 0, then the crate.
    Model bodyModel;
    Model wheels[4]; // front left, front right, rear right, rear left
    float signedSpeed = 0.0f; // units/s at the last update; negative while moving backwards
};

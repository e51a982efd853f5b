#pragma once

#include <glm/glm.hpp>

// Plain light records, named like the GLSL structs "dirL" and "pointL". `enabled` is
// kept for the record only; no program reads it.
struct DirectionalLight {
    DirectionalLight(glm::vec3 lightColor, glm::vec3 lightDirection)
        : color(lightColor)
        , direction(glm::normalize(lightDirection))
    {
    }

    bool enabled = true;
    glm::vec3 color;
    glm::vec3 direction; // unit length, the way the light travels
};

struct PointLight {
    PointLight(glm::vec3 lightColor, glm::vec3 lightPosition, glm::vec3 lightAttenuation)
        : color(lightColor)
        , position(lightPosition)
        , attenuation(lightAttenuation)
    {
    }

    bool enabled = true;
    glm::vec3 color;
    glm::vec3 position;
    glm::vec3 attenuation; // constant, linear, quadratic coefficients
};

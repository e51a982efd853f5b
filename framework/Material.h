#pragma once

#include <glm/glm.hpp>

#include <memory>

class Shader;

// A GPU program with the Phong constants of a surface. Shared by every geometry that
// draws with it; Geometry::draw calls setUniforms with the program already current.
class Material {
public:
    // materialCoefficients: x ambient, y diffuse, z specular factor.
    Material(std::shared_ptr<Shader> shader, glm::vec3 materialCoefficients, float specularAlpha);
    virtual ~Material();

    // Uploads "materialCoefficients" and "specularAlpha"; does not bind the program.
    virtual void setUniforms();

    std::shared_ptr<Shader> shader;
    glm::vec3 materialCoefficients;
    float specularAlpha;
};

/*
 * Holds a surface's shared program and Phong constants, and uploads those two constants through
 * that program when Geometry::draw asks.
 */
#include "framework/Material.h"

#include "framework/Shader.h"

Material::Material(std::shared_ptr<Shader> program, glm::vec3 coefficients, float alpha)
    : shader(std::move(program))
    , materialCoefficients(coefficients)
    , specularAlpha(alpha)
{
}

Material::~Material() = default;

void Material::setUniforms()
{
    shader->setUniform("materialCoefficients", materialCoefficients);
    shader->setUniform("specularAlpha", specularAlpha);
}

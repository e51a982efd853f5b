/*
 * Extends Material with a diffuse texture. setUniforms first runs Material's version, then binds
 * the texture to unit 0, but only when the texture loaded.
 */
#include "framework/TextureMaterial.h"

#include "framework/Shader.h"
#include "framework/Texture.h"

TextureMaterial::TextureMaterial(std::shared_ptr<Shader> program, glm::vec3 coefficients, float alpha,
                                 std::shared_ptr<Texture> texture)
    : Material(std::move(program), coefficients, alpha)
    , diffuseTexture(std::move(texture))
{
}

void TextureMaterial::setUniforms()
{
    Material::setUniforms();
    if (diffuseTexture && diffuseTexture->loaded) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, diffuseTexture->handle);
    }
    shader->setUniform("diffuseTexture", 0);
}

#pragma once

#include "framework/Material.h"

class Texture;

// A material whose base colour comes from a diffuse texture on unit 0.
class TextureMaterial : public Material {
public:
    TextureMaterial(std::shared_ptr<Shader> shader, glm::vec3 materialCoefficients, float specularAlpha,
                    std::shared_ptr<Texture> diffuseTexture);

    // The Material uniforms, then the texture on unit 0 when it is loaded; "diffuseTexture"
    // names unit 0 in every case, so a texture that failed to load samples whatever is bound.
    void setUniforms() override;

    std::shared_ptr<Texture> diffuseTexture;
};

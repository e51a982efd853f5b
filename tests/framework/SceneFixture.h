#pragma once

// A GL test with the game's scene program (assets/shader/texture.*), a small skybox
// program, a camera at (0, 0, 10) looking at the origin, the two lights and DDS fixtures.

#include "framework/Camera.h"
#include "framework/Geometry.h"
#include "framework/Lights.h"
#include "framework/Shader.h"
#include "framework/Texture.h"
#include "framework/TextureMaterial.h"
#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <ostream>
#include <string>

// A plane's model matrix that turns it (+y to +z) to face the camera down -z.
inline const glm::mat4 kFacingCamera = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0));

class SceneTest : public GlTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes as assets/textures/name in the fixture tree and loads it from there.
    std::shared_ptr<Texture> loadTexture(const std::string& name, const std::string& bytes);
    // A 4x4 DXT1 texture of one RGB565 colour.
    std::shared_ptr<Texture> solidTexture(uint16_t rgb565);
    std::shared_ptr<TextureMaterial> material(std::shared_ptr<Texture> texture,
                                              glm::vec3 coefficients = glm::vec3(0.1f, 0.9f, 0.0f),
                                              float specularAlpha = 8.0f);
    // Camera, lights and brightness to the scene program, as at the start of a view.
    void beginView(float ambientBrightness = 1.0f);
    // The camera looks at the origin from eye, with a perspective or an orthographic view.
    void placeCamera(const glm::vec3& eye, bool orthographic = false);
    void clear();

    int sceneInt(const char* name);
    glm::vec3 sceneVec3(const char* name);

    std::shared_ptr<Shader> scene;
    std::unique_ptr<Shader> sky;
    std::unique_ptr<Camera> camera;
    DirectionalLight sun{glm::vec3(1.0f), glm::vec3(-1.0f, 0.0f, 0.0f)}; // shines towards -x
    PointLight lamp{glm::vec3(0.0f), glm::vec3(0.0f, 50.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)};
    TempDir dir;
    int textureCount = 0;
};

constexpr Rgba kClearColor{0, 0, 255, 255};

inline bool operator==(const Rgba& a, const Rgba& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline bool operator!=(const Rgba& a, const Rgba& b)
{
    return !(a == b);
}

inline std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

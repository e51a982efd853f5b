/*
 * Sets up SceneTest. SetUp builds the scene program from texture.vert and texture.frag, a sky
 * program from inline sources, a camera at (0, 0, 10) and a cleared, depth-tested target, and
 * returns early if the base setup failed. The texture helpers write DDS bytes into the temporary
 * directory and load them with the working directory set there. beginView pushes the camera,
 * lights and brightness through setPerFrameUniforms. placeCamera sets the global currentCamera,
 * which TearDown clears before the programs are released.
 */
#include "tests/framework/SceneFixture.h"

#include "framework/PerFrameUniforms.h"
#include "tests/framework/DdsFixtures.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
const char* const kSkyVertex = R"(#version 430 core
layout(location = 0) in vec3 position;
uniform mat4 viewProjection;
void main() { gl_Position = viewProjection * vec4(position, 1.0); }
)";

// The output colour does not depend on the fragment; the sky program is there to receive the
// uniforms that setPerFrameUniforms writes.
const char* const kSkyFragment = R"(#version 430 core
uniform samplerCube skybox;
out vec4 color;
void main() { color = texture(skybox, vec3(1.0)); }
)";

constexpr float kFovY = 0.7853982f; // 45 degrees
constexpr float kNear = 0.1f;
constexpr float kFar = 100.0f;
}

void SceneTest::SetUp()
{
    GlTest::SetUp();
    if (HasFatalFailure())
        return;
    scene = std::make_shared<Shader>("texture.vert", "texture.frag");
    sky = std::make_unique<Shader>(Shader::FromSource{}, kSkyVertex, kSkyFragment);
    placeCamera(glm::vec3(0.0f, 0.0f, 10.0f));
    glEnable(GL_DEPTH_TEST);
    clear();
}

void SceneTest::TearDown()
{
    // currentCamera is cleared before the camera goes away with the fixture, and both programs are
    // released before the base teardown runs.
    currentCamera = nullptr;
    scene.reset();
    sky.reset();
    GlTest::TearDown();
}

void SceneTest::placeCamera(const glm::vec3& eye, bool orthographic)
{
    glm::mat4 projection = orthographic ? glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, kNear, kFar)
                                        : glm::perspective(kFovY, 1.0f, kNear, kFar);
    camera = std::make_unique<Camera>(projection);
    // The perspective frustum values are passed even for an orthographic projection, so the
    // frustum is always the 45 degree one with near 0.1 and far 100.
    camera->setFrustumInternals(kFovY, 1.0f, kNear, kFar);
    // With the eye on the y axis, the view direction is parallel to +y, which lookAt cannot use as
    // up. For example, eye (0, 5, 0) takes up (0, 0, -1), while eye (0, 0, 0) keeps (0, 1, 0).
    glm::vec3 up = std::abs(eye.y) > 0.0f && eye.x == 0.0f && eye.z == 0.0f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    camera->viewMatrix = glm::lookAt(eye, glm::vec3(0.0f), up);
    camera->position = eye;
    // The camera's matrices are set directly here, so the product is formed by hand.
    camera->viewProjectionMatrix = projection * camera->viewMatrix;
    camera->updateFrustum(eye, glm::vec3(0.0f), up);
    currentCamera = camera.get();
}

std::shared_ptr<Texture> SceneTest::loadTexture(const std::string& name, const std::string& bytes)
{
    // Texture is given only the bare name. The file is written under assets/textures/, and the
    // working directory is the fixture root for the load, restored when cd leaves scope.
    dir.write("assets/textures/" + name, bytes);
    ScopedWorkingDirectory cd(dir.path());
    return std::make_shared<Texture>(name);
}

std::shared_ptr<Texture> SceneTest::solidTexture(uint16_t rgb565)
{
    // One 8-byte DXT1 block covers 4x4 texels, hence a linear size of 8. The counter gives each
    // file its own name, solid0.dds, solid1.dds and so on, so earlier files are not overwritten.
    return loadTexture("solid" + std::to_string(textureCount++) + ".dds", ddsFile(kDxt1, 4, 4, 8, dxt1Block(rgb565)));
}

std::shared_ptr<TextureMaterial> SceneTest::material(std::shared_ptr<Texture> texture, glm::vec3 coefficients,
                                                     float specularAlpha)
{
    return std::make_shared<TextureMaterial>(scene, coefficients, specularAlpha, std::move(texture));
}

void SceneTest::beginView(float ambientBrightness)
{
    setPerFrameUniforms(*scene, sun, lamp, ambientBrightness, *sky, *camera);
}

void SceneTest::clear()
{
    glClearColor(kClearColor.r / 255.0f, kClearColor.g / 255.0f, kClearColor.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int SceneTest::sceneInt(const char* name)
{
    GLint value = -1;
    // Reads by program handle, so the program need not be current; the value stays -1 if the read
    // fails.
    glGetUniformiv(scene->handle, glGetUniformLocation(scene->handle, name), &value);
    return value;
}

glm::vec3 SceneTest::sceneVec3(const char* name)
{
    glm::vec3 value(0.0f);
    // glm::vec3 stores x, y and z contiguously, so the three floats land from value.x onward.
    glGetUniformfv(scene->handle, glGetUniformLocation(scene->handle, name), &value.x);
    return value;
}

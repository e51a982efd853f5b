// Materials, lights and the per-view uniforms, read back from the programs.

#include "framework/Material.h"
#include "framework/PerFrameUniforms.h"
#include "tests/framework/DdsFixtures.h"
#include "tests/framework/SceneFixture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using MaterialTest = SceneTest;

// Unlike sceneInt and sceneVec3, this takes the program. It reads by handle, so the program need
// not be current.
float sceneFloat(Shader& program, const char* name)
{
    float value = 0.0f;
    glGetUniformfv(program.handle, glGetUniformLocation(program.handle, name), &value);
    return value;
}

// Compares each component within 1e-5, because the normalised values are not exact; glm's == would
// compare exactly.
void expectVec3(const glm::vec3& actual, const glm::vec3& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

TEST_F(MaterialTest, LightsStoreANormalisedDirectionAndStartEnabled)
{
    DirectionalLight light(glm::vec3(0.5f), glm::vec3(-1, -1, 1));
    // (-1, -1, 1) divided by its length, the square root of 3, gives about plus or minus 0.57735
    // per component.
    expectVec3(light.direction, glm::vec3(-0.57735f, -0.57735f, 0.57735f));
    EXPECT_TRUE(light.enabled);
    PointLight point(glm::vec3(1, 0, 0), glm::vec3(0, 2, 0), glm::vec3(0.1f, 0.1f, 0.2f));
    EXPECT_TRUE(point.enabled);
    // Attenuation is stored as given, not normalised.
    EXPECT_EQ(point.attenuation, glm::vec3(0.1f, 0.1f, 0.2f));
}

TEST_F(MaterialTest, PerFrameUniformsReachBothPrograms)
{
    sun = DirectionalLight(glm::vec3(0.5f), glm::vec3(-1, -1, 1));
    lamp = PointLight(glm::vec3(1, 0, 0), glm::vec3(0, 2, 0), glm::vec3(0.1f, 0.1f, 0.2f));
    placeCamera(glm::vec3(3, 4, 12));
    glUseProgram(scene->handle);
    // Both flags are set to 1 first so the test can see setPerFrameUniforms reset them to 0.
    scene->setUniform("hudRendering", 1); // left on by an earlier view
    scene->setUniform("noiseRendering", 1);

    // Called with the scene program current; afterwards the sky program is current.
    setPerFrameUniforms(*scene, sun, lamp, 0.5f, *sky, *camera);

    glm::mat4 viewProj(0.0f);
    glGetUniformfv(scene->handle, scene->getUniformLocation("viewProjMatrix"), &viewProj[0][0]);
    EXPECT_EQ(viewProj, camera->viewProjectionMatrix);
    expectVec3(sceneVec3("camera_world"), glm::vec3(3, 4, 12));
    EXPECT_FLOAT_EQ(sceneFloat(*scene, "ambientBrightness"), 0.5f);
    expectVec3(sceneVec3("dirL.color"), glm::vec3(0.5f));
    expectVec3(sceneVec3("dirL.direction"), glm::vec3(-0.57735f, -0.57735f, 0.57735f));
    expectVec3(sceneVec3("pointL.color"), glm::vec3(1, 0, 0));
    expectVec3(sceneVec3("pointL.position"), glm::vec3(0, 2, 0));
    expectVec3(sceneVec3("pointL.attenuation"), glm::vec3(0.1f, 0.1f, 0.2f));
    EXPECT_EQ(sceneInt("hudRendering"), 0);
    EXPECT_EQ(sceneInt("noiseRendering"), 0);

    // The sky turns with the camera but never moves: no translation in its matrix.
    glm::mat4 skyMatrix(0.0f);
    glGetUniformfv(sky->handle, sky->getUniformLocation("viewProjection"), &skyMatrix[0][0]);
    // Column 3 of the view matrix holds its translation. Setting it to (0, 0, 0, 1) keeps only the
    // rotation.
    glm::mat4 rotationOnly = camera->viewMatrix;
    rotationOnly[3] = glm::vec4(0, 0, 0, 1);
    glm::mat4 expected = camera->projectionMatrix * rotationOnly;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(skyMatrix[c][r], expected[c][r], 1e-5f);
    GLint skySampler = -1;
    glGetUniformiv(sky->handle, sky->getUniformLocation("skybox"), &skySampler);
    // The cube map sampler must point at unit 0.
    EXPECT_EQ(skySampler, 0);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // Because the sky program is left current, later scene uniform writes need the scene program
    // made current again.
    EXPECT_EQ(GLuint(current), sky->handle);
}

TEST_F(MaterialTest, MaterialUploadsItsCoefficientsAndExponent)
{
    Material plain(scene, glm::vec3(0.25f, 0.9f, 0.3f), 5.0f);
    // The scene program is made current before each setUniforms call in these tests.
    glUseProgram(scene->handle);
    plain.setUniforms();
    expectVec3(sceneVec3("materialCoefficients"), glm::vec3(0.25f, 0.9f, 0.3f));
    EXPECT_FLOAT_EQ(sceneFloat(*scene, "specularAlpha"), 5.0f);
}

TEST_F(MaterialTest, TextureMaterialBindsItsLoadedTextureOnUnitZero)
{
    auto texture = solidTexture(kWhite565);
    TextureMaterial textured(scene, glm::vec3(0.4f, 0.7f, 0.3f), 8.0f, texture);
    // Unit 3 is active and the sampler is set to 5 beforehand. The checks then show that
    // setUniforms switches to unit 0 and points the sampler there.
    glActiveTexture(GL_TEXTURE3);
    glUseProgram(scene->handle);
    scene->setUniform("diffuseTexture", 5);
    textured.setUniforms();

    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(GLuint(bound), texture->handle);
    EXPECT_EQ(sceneInt("diffuseTexture"), 0);
    expectVec3(sceneVec3("materialCoefficients"), glm::vec3(0.4f, 0.7f, 0.3f));
}

TEST_F(MaterialTest, TextureMaterialWithAMissingTextureBindsNothingButNamesUnitZero)
{
    std::shared_ptr<Texture> missing;
    {
        // The directory is changed only while the texture loads. No missing.dds was written there,
        // so the load fails.
        ScopedWorkingDirectory cd(dir.path());
        missing = std::make_shared<Texture>("missing.dds");
    }
    ASSERT_FALSE(missing->loaded);
    GLuint other = 0;
    glGenTextures(1, &other);
    // Another texture sits on unit 0 and unit 2 is left active, to show that a texture that failed
    // to load changes neither.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, other);
    glActiveTexture(GL_TEXTURE2);

    TextureMaterial textured(scene, glm::vec3(0.7f, 0.6f, 0.0f), 8.0f, missing);
    glUseProgram(scene->handle);
    scene->setUniform("diffuseTexture", 5);
    textured.setUniforms();

    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE2);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), other);
    // Even so, the sampler is set to 0 and the coefficients are uploaded.
    EXPECT_EQ(sceneInt("diffuseTexture"), 0);
    expectVec3(sceneVec3("materialCoefficients"), glm::vec3(0.7f, 0.6f, 0.0f));
    glDeleteTextures(1, &other);
}

} // namespace

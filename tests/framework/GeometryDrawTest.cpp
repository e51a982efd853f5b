// Geometry: upload, placement, drawing with culling and the three draw flags.

#include "framework/NoiseTexture.h"
#include "framework/Shapes.h"
#include "tests/framework/DdsFixtures.h"
#include "tests/framework/SceneFixture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

// A pure translation. Tests multiply it on the left of kFacingCamera, so the plane is turned to
// face the camera first and moved after.
glm::mat4 translation(float x, float y, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

// Adds to SceneTest a magenta marker square and readbacks of where magenta lands and of the scene
// program's matrix uniforms.
class GeometryDrawTest : public SceneTest {
protected:
    // A 2x2 square facing the camera, drawn unlit in magenta.
    std::unique_ptr<Geometry> marker(const glm::mat4& model = kFacingCamera)
    {
        auto geometry = std::make_unique<Geometry>(model, createPlaneGeometry(2, 2, 1, 1), markerMaterial);
        // Markers are drawn as HUD elements unless a test clears the flag, as
        // NoiseModeStaysOnUntilTheNextView does.
        geometry->isHudElement = true;
        return geometry;
    }

    // Mean column of the magenta pixels, or -1 when there are none.
    float markerColumn()
    {
        // Pixels are read row by row at four bytes each, so i % width is the column. Rows are
        // ignored and alpha is not compared. A marker covering columns 30 to 33 gives 31.5.
        std::vector<uint8_t> pixels = readPixels();
        float sum = 0.0f;
        int count = 0;
        for (int i = 0; i < width * height; ++i) {
            if (pixels[4 * i] == 255 && pixels[4 * i + 1] == 0 && pixels[4 * i + 2] == 255) {
                sum += float(i % width);
                ++count;
            }
        }
        return count ? sum / float(count) : -1.0f;
    }

    glm::mat4 sceneMatrix(const char* name)
    {
        // Starts at zero so that a failed read shows up as a zero matrix.
        glm::mat4 value(0.0f);
        glGetUniformfv(scene->handle, glGetUniformLocation(scene->handle, name), &value[0][0]);
        return value;
    }

    void SetUp() override
    {
        // The material needs the scene program and a GL context, so it is made only when the base
        // fixture has set both up.
        SceneTest::SetUp();
        if (!HasFatalFailure())
            markerMaterial = material(solidTexture(kMagenta565));
    }

    // One magenta texture material, shared by every marker and geometry in a test.
    std::shared_ptr<TextureMaterial> markerMaterial;
};

TEST_F(GeometryDrawTest, UploadsEachArrayToItsOwnBufferInTheVertexArray)
{
    GeometryData data = createRingGeometry(8, 2.0f, 0.5f);
    Geometry ring(glm::mat4(1.0f), data, markerMaterial);
    // Six indices per segment: 8 segments give 48.
    EXPECT_EQ(ring.indexCount, 48u);
    EXPECT_FLOAT_EQ(ring.boundingRadius, 2.0f);
    EXPECT_EQ(ring.transformMatrix, glm::mat4(1.0f));

    // The constructor must leave no vertex array and no element buffer bound; otherwise later GL
    // calls would change the ring's state.
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    // The element buffer binding belongs to the vertex array, so binding the ring's array exposes
    // the buffer it recorded.
    glBindVertexArray(ring.vao);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), ring.indexBuffer);
    std::vector<uint32_t> indices(48);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 48 * sizeof(uint32_t), indices.data());
    // Vector equality also compares sizes, so data.indices must hold exactly 48 entries.
    EXPECT_EQ(indices, data.indices);
    // location, buffer, components
    const std::tuple<GLuint, GLuint, GLint> attributes[] = {
        {0, ring.positionBuffer, 3}, {1, ring.normalBuffer, 3}, {2, ring.uvBuffer, 2}};
    // glGetVertexAttribiv reads from the bound vertex array. Each location must be enabled,
    // sourced from its own buffer, and have 3 components for positions and normals and 2 for uvs.
    for (auto [location, buffer, components] : attributes) {
        GLint value = 0;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_TRUE);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(GLuint(value), buffer);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, components);
    }
    std::vector<glm::vec2> uvs(16);
    glBindBuffer(GL_ARRAY_BUFFER, ring.uvBuffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 16 * sizeof(glm::vec2), uvs.data());
    // The sizes must match here too, so the ring has exactly 16 uvs.
    EXPECT_EQ(uvs, data.uvs);
    // Unbinds so that later calls in the test cannot alter the ring's array.
    glBindVertexArray(0);
}

TEST_F(GeometryDrawTest, DestructionDeletesBuffersAndVertexArray)
{
    auto geometry = marker();
    // The names are copied first because the object is gone after reset.
    GLuint vao = geometry->vao;
    GLuint buffers[] = {geometry->positionBuffer, geometry->normalBuffer, geometry->uvBuffer, geometry->indexBuffer};
    geometry.reset();
    EXPECT_FALSE(glIsVertexArray(vao));
    for (GLuint buffer : buffers)
        EXPECT_FALSE(glIsBuffer(buffer));
}

TEST_F(GeometryDrawTest, TransformAppliesAfterTheExistingPlacement)
{
    Geometry geometry(translation(1, 0, 0), createCubeGeometry(1, 1, 1), markerMaterial);
    glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0));
    // transform multiplies on the left. The origin first goes to (1, 0, 0), then the 90 degree
    // turn about y takes it to (0, 0, -1). Multiplying on the right would leave it at (1, 0, 0).
    geometry.transform(turn);
    glm::vec4 origin = geometry.modelMatrix * glm::vec4(0, 0, 0, 1); // first moved, then turned
    EXPECT_NEAR(origin.x, 0.0f, 1e-6f);
    EXPECT_NEAR(origin.z, -1.0f, 1e-6f);

    // transformMatrix is kept apart from modelMatrix, and a second call overwrites the first.
    geometry.setTransformMatrix(translation(0, 2, 0));
    geometry.setTransformMatrix(translation(0, 3, 0)); // replaces, does not accumulate
    EXPECT_EQ(geometry.transformMatrix, translation(0, 3, 0));
}

TEST_F(GeometryDrawTest, WorldIsParentTimesTransformTimesModel)
{
    placeCamera(glm::vec3(0, 0, 10), true); // orthographic: 20 units across 64 pixels
    auto alone = marker();
    // Uploads the new orthographic camera. Without this call the program would keep the
    // perspective camera from SetUp.
    beginView();
    alone->draw(glm::mat4(1.0f));
    float aloneColumn = markerColumn();
    // Centred in a 64-pixel-wide view, the marker's mean column is 31.5.
    ASSERT_NEAR(aloneColumn, 31.5f, 1.0f);

    // An invisible parent (a rectangle of no area) five units to the right.
    Geometry parent(translation(5, 0, 0), createPlaneGeometry(0, 0, 1, 1), markerMaterial);
    parent.children.push_back(marker());
    Geometry& child = *parent.children.back();
    // The scale stretches x by 1.5 about the child's own centre, evenly on both sides. Its mean
    // column therefore moves only with the parent: 5 units at 3.2 pixels per unit is 16 pixels.
    child.setTransformMatrix(glm::scale(glm::mat4(1.0f), glm::vec3(1.5f, 1.0f, 1.0f)));
    // Clears away the lone marker so that only the child's pixels are counted.
    clear();
    parent.draw(glm::mat4(1.0f));
    EXPECT_NEAR(markerColumn() - aloneColumn, 5 * 3.2f, 0.5f);

    // After the parent's draw the program holds the child's matrices, so the child's upload came
    // last.
    glm::mat4 expected = parent.modelMatrix * child.transformMatrix * child.modelMatrix;
    EXPECT_EQ(sceneMatrix("modelMatrix"), expected);
    glm::mat3 normalMatrix(0.0f);
    glGetUniformfv(scene->handle, scene->getUniformLocation("normalMatrix"), &normalMatrix[0][0]);
    // The normal matrix is the inverse transpose of the world matrix, which undoes the 1.5 stretch
    // for normals. It is compared with a tolerance because it is computed separately.
    glm::mat3 expectedNormal(glm::transpose(glm::inverse(expected)));
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(normalMatrix[c][r], expectedNormal[c][r], 1e-6f);
}

TEST_F(GeometryDrawTest, CullingSkipsGeometryOutsideTheFrustumWithItsChildren)
{
    // The parent sits behind the camera; its child is back at the origin, in plain view.
    Geometry parent(translation(0, 0, 20), createPlaneGeometry(2, 2, 1, 1), markerMaterial);
    // The parent's +20 and the child's -20 cancel, which puts the child at the origin.
    parent.children.push_back(marker(translation(0, 0, -20) * kFacingCamera));
    beginView();

    // The camera at z = 10 looks down -z, so the parent at z = 20 is behind it. Culling drops the
    // parent together with its child, prints one line, and leaves the centre pixel at the clear
    // colour.
    camera->cullingEnabled = true;
    testing::internal::CaptureStdout();
    parent.draw(glm::mat4(1.0f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Object culled\n");
    // Culling stores the world-space centre: the parent's origin moved to (0, 0, 20).
    EXPECT_EQ(parent.boundingCenter, glm::vec3(0, 0, 20));
    EXPECT_EQ(pixelAt(32, 32), kClearColor);

    // With culling off nothing is printed and the child draws magenta at the centre. Nothing was
    // drawn before, so the pixel comes from this draw alone.
    camera->cullingEnabled = false;
    testing::internal::CaptureStdout();
    parent.draw(glm::mat4(1.0f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pixelAt(32, 32), (Rgba{255, 0, 255, 255}));
}

TEST_F(GeometryDrawTest, CullingKeepsGeometryInsideOrAcrossTheFrustum)
{
    auto inside = marker();
    // A camera at z = 10 with a far distance of 100 puts the far plane at z = -90. A radius of 2
    // spans z = -91 to -87, across that plane, and the marker must still be drawn.
    auto acrossFar = marker(translation(0, 0, -89) * kFacingCamera); // far plane at z = -90
    acrossFar->boundingRadius = 2.0f;
    beginView();
    camera->cullingEnabled = true;
    testing::internal::CaptureStdout();
    inside->draw(glm::mat4(1.0f));
    acrossFar->draw(glm::mat4(1.0f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The nearer inside marker covers the centre under the depth test.
    EXPECT_EQ(pixelAt(32, 32), (Rgba{255, 0, 255, 255}));
}

TEST_F(GeometryDrawTest, DisableFaceCullingLeavesCullingEnabled)
{
    auto geometry = marker();
    // With the flag set, face culling must be enabled after the draw even though it was off
    // before, so the draw turns it back on when it is done.
    geometry->disableFaceCulling = true;
    glDisable(GL_CULL_FACE);
    beginView();
    geometry->draw(glm::mat4(1.0f));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    // With the flag clear, the draw leaves the setting alone and it stays off.
    geometry->disableFaceCulling = false;
    glDisable(GL_CULL_FACE);
    geometry->draw(glm::mat4(1.0f));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(GeometryDrawTest, NoiseModeStaysOnUntilTheNextView)
{
    auto ball = std::make_unique<Geometry>(glm::mat4(1.0f), createSphereGeometry(1, 8, 4), markerMaterial);
    ball->useNoiseTexture = true;
    ball->noiseTexture = createNoiseTexture();
    auto other = marker();
    other->isHudElement = false;

    beginView();
    // Drawing with noise leaves unit 0 active with the noise texture bound, the sampler pointing
    // at unit 0, and noise mode on.
    ball->draw(glm::mat4(1.0f));
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(GLuint(bound), ball->noiseTexture);
    EXPECT_EQ(sceneInt("diffuseTexture"), 0);
    EXPECT_EQ(sceneInt("noiseRendering"), 1);

    // Drawing a geometry without noise does not switch the mode off; beginView resets it, through
    // setPerFrameUniforms.
    other->draw(glm::mat4(1.0f));
    EXPECT_EQ(sceneInt("noiseRendering"), 1);
    beginView();
    EXPECT_EQ(sceneInt("noiseRendering"), 0);
    // The test created the noise texture, so it deletes it.
    GLuint texture = ball->noiseTexture;
    glDeleteTextures(1, &texture);
}

TEST_F(GeometryDrawTest, DrawLeavesItsProgramCurrentAndNoVertexArrayBound)
{
    auto geometry = marker();
    beginView();
    geometry->draw(glm::mat4(1.0f));
    GLint program = 0, vao = -1;
    // Draw must leave the scene program current and vertex array 0 bound, with no GL error raised.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    EXPECT_EQ(GLuint(program), scene->handle);
    EXPECT_EQ(vao, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace

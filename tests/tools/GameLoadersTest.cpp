// The generated assets as the game itself loads them: its DDS loader, model import, sky,
// foam image and font, each with the format the game expects.

#include "effects/Model.h"
#include "effects/ParticlePrograms.h"
#include "effects/ParticleSystem.h"
#include "effects/Skybox.h"
#include "effects/TextRenderer.h"
#include "framework/Material.h"
#include "framework/Shader.h"
#include "framework/Texture.h"
#include "tests/support/GlContext.h"

#include <glm/gtc/matrix_transform.hpp>

#include <limits>
#include <string>
#include <vector>

namespace {

class GameLoaders : public GlTest {};

// Queries mip level 0 of the texture bound for that target, so callers bind first; for a cube map,
// the target names one face.
GLint levelParameter(GLenum target, GLenum name)
{
    GLint value = 0;
    glGetTexLevelParameteriv(target, 0, name, &value);
    return value;
}

TEST_F(GameLoaders, TexturesAreCompressedWithTheirFormats)
{
    struct Case {
        const char* file;
        GLenum format;
    };
    const Case cases[] = {
        // file               format (alpha where the picture needs it)
        {"ball.dds",          GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"groundmap.dds",     GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"hexagon.dds",       GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"cratesmart.dds",    GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"cratesmartRed.dds", GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"wheels.dds",        GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"goalBlue.dds",      GL_COMPRESSED_RGBA_S3TC_DXT5_EXT}, // see-through nets
        {"goalRed.dds",       GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {"ring.dds",          GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {"hud.dds",           GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {"boost.dds",         GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {"Flasche3.dds",      GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
    };
    for (const Case& c : cases) {
        Texture texture(c.file);
        // Stops the whole test at the first file that fails to load, before its handle is bound.
        ASSERT_TRUE(texture.loaded) << c.file;
        glBindTexture(GL_TEXTURE_2D, texture.handle);
        EXPECT_EQ(static_cast<GLenum>(levelParameter(GL_TEXTURE_2D, GL_TEXTURE_INTERNAL_FORMAT)), c.format) << c.file;
        // Level 0 must be at least 128 texels wide.
        EXPECT_GE(levelParameter(GL_TEXTURE_2D, GL_TEXTURE_WIDTH), 128) << c.file;
    }
}

// Model-space bounds of every vertex the game uploaded for a model.
struct Bounds {
    // Starts at the float extremes so the first vertex sets both corners.
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{std::numeric_limits<float>::lowest()};
};

// Reads each geometry's position buffer back from GL, sized by GL_BUFFER_SIZE and read as packed
// vec3s, so it checks the data the game uploaded rather than the file.
Bounds uploadedBounds(const Model& model)
{
    Bounds bounds;
    for (const auto& geometry : model.geometries) {
        GLint bytes = 0;
        glBindBuffer(GL_ARRAY_BUFFER, geometry->positionBuffer);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        std::vector<glm::vec3> positions(static_cast<size_t>(bytes) / sizeof(glm::vec3));
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, positions.data());
        for (const glm::vec3& p : positions) {
            bounds.low = glm::min(bounds.low, p);
            bounds.high = glm::max(bounds.high, p);
        }
    }
    return bounds;
}

TEST_F(GameLoaders, ModelsImportWithTheSizeOfTheirBodies)
{
    auto shader = std::make_shared<Shader>("texture.vert", "texture.frag");
    auto material = std::make_shared<Material>(shader, glm::vec3(1.0f), 1.0f);

    // Anything the four constructors print to stdout is captured, and the expectation that it is
    // empty turns any printed import message into a failure.
    testing::internal::CaptureStdout();
    Model crate("assets/models/bierkistesmart.obj", material);
    Model wheel("assets/models/wheels.obj", material);
    Model bottle("assets/models/jarracerbezaLow.obj", material);
    Model goal("assets/models/bierkisteGOAL.obj", material);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // no import errors

    for (const Model* model : {&crate, &wheel, &bottle, &goal}) {
        // Each model must produce at least one geometry, and each geometry must have indices.
        ASSERT_FALSE(model->geometries.empty());
        for (const auto& geometry : model->geometries)
            EXPECT_GT(geometry->indexCount, 0u);
    }

    // The crate fills the car's 3 x 3 x 4 physics box.
    const Bounds c = uploadedBounds(crate);
    // Only extents are checked, each with 0.15 of slack, so the crate may sit anywhere in model
    // space.
    EXPECT_NEAR(c.high.x - c.low.x, 3.0f, 0.15f);
    EXPECT_NEAR(c.high.y - c.low.y, 3.0f, 0.15f);
    EXPECT_NEAR(c.high.z - c.low.z, 4.0f, 0.15f);

    // A wheel of radius 0.5 around its y axle reaches the floor from 1.5 below the car's centre.
    const Bounds w = uploadedBounds(wheel);
    // The wheel reaches 0.5 in +x and -z around its y axle; a y extent under 0.6 is its tread.
    EXPECT_NEAR(w.high.x, 0.5f, 0.02f);
    EXPECT_NEAR(w.low.z, -0.5f, 0.02f);
    EXPECT_LT(w.high.y - w.low.y, 0.6f);

    // The bottle stands on its base, 8 units tall once scaled by 10 on a 4-wide pick-up spot.
    const Bounds b = uploadedBounds(bottle);
    EXPECT_NEAR(b.low.y, 0.0f, 0.01f);
    // The bottle's height times 10 must come to 8 within 0.5, and its width times 10 must fit
    // within 4.
    EXPECT_NEAR(b.high.y * 10.0f, 8.0f, 0.5f);
    EXPECT_LT((b.high.x - b.low.x) * 10.0f, 4.0f);

    // Under the red goal's placement the model fills the goal mouth behind z = 125.
    const glm::mat4 redPlacement = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 8.0f, 133.5f)) *
                                   glm::rotate(glm::mat4(1.0f), -1.5707964f, glm::vec3(0, 0, 1)) *
                                   glm::rotate(glm::mat4(1.0f), -1.5707964f, glm::vec3(1, 0, 0));
    const Bounds g = uploadedBounds(goal);
    Bounds world;
    // Transforms all eight corners of the model-space box and bounds them again. The quarter turns
    // keep box faces axis-aligned, so the result matches transforming every vertex. The bits of
    // corner pick high or low per axis: 5 means high x, low y, high z.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? g.high.x : g.low.x, (corner & 2) ? g.high.y : g.low.y,
                          (corner & 4) ? g.high.z : g.low.z);
        const glm::vec3 placed = glm::vec3(redPlacement * glm::vec4(p, 1.0f));
        world.low = glm::min(world.low, placed);
        world.high = glm::max(world.high, placed);
    }
    EXPECT_NEAR(world.low.x, -12.0f, 1.0f);
    EXPECT_NEAR(world.high.x, 12.0f, 1.0f);
    EXPECT_NEAR(world.high.y, 17.0f, 1.0f);
    // The red goal sits at positive z, with the mouth near 125 and the back near 137, each within
    // 1.
    EXPECT_NEAR(world.low.z, 125.0f, 1.0f);
    EXPECT_NEAR(world.high.z, 137.0f, 1.0f);
}

TEST_F(GameLoaders, SkyFacesAreSquareAndOfOneSize)
{
    testing::internal::CaptureStdout();
    Skybox sky({"assets/textures/skybox/right.jpg", "assets/textures/skybox/left.jpg",
                "assets/textures/skybox/top.jpg", "assets/textures/skybox/bottom.jpg",
                "assets/textures/skybox/front.jpg", "assets/textures/skybox/back.jpg"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky.cubemapTexture);
    // The size is taken from +X; every face must match it in width and height, so all six faces
    // are square and the same size.
    const GLint size = levelParameter(GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_WIDTH);
    EXPECT_GE(size, 256);
    // Steps through the six consecutive cube-face enumerants from +X to -Z.
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face) {
        EXPECT_EQ(levelParameter(face, GL_TEXTURE_WIDTH), size);
        EXPECT_EQ(levelParameter(face, GL_TEXTURE_HEIGHT), size);
    }
}

TEST_F(GameLoaders, FoamImageAndFontLoad)
{
    auto textShader = std::make_shared<Shader>("text.vert", "text.frag");
    testing::internal::CaptureStdout();
    TextRenderer text(textShader);
    ParticlePrograms programs = buildParticlePrograms();
    ParticleSystem foam(programs.renderProgram, programs.computeProgram, 20000);
    // Any load message the text renderer or the particle system prints fails this.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The renderer must hold 128 glyphs, and 'A' must be more than 20 pixels tall.
    EXPECT_EQ(text.glyphs.size(), 128u);
    EXPECT_GT(text.glyphs.at('A').size.y, 20); // drawn at 48 pixels
    glBindTexture(GL_TEXTURE_2D, foam.foamTexture);
    EXPECT_GT(levelParameter(GL_TEXTURE_2D, GL_TEXTURE_WIDTH), 0);
    // The foam texture must be non-empty at level 0 and stored with the uncompressed GL_RGBA
    // internal format.
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
}

} // namespace

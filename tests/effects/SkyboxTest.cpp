/*
 * Checks Skybox against cube-map faces written as JPEGs at the six paths it is given. Each face
 * must show when looking along its axis, and drawing must leave the depth function at GL_LESS. A
 * missing file must be reported on stdout while the other faces still upload. Odd-width rows must
 * upload without skew, and the caller's unpack alignment must be handed back. The fixture builds
 * the repository's skybox shaders once per test, renders from the origin and reads back the centre
 * pixel.
 */
#include "effects/Skybox.h"
#include "framework/Shader.h"
#include "tests/effects/EffectsFixture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_image.h>

#include <memory>

namespace {

// Index i of this list pairs with kFaceColours[i] and with GL_TEXTURE_CUBE_MAP_POSITIVE_X + i in
// the checks below, so the list order is the face order Skybox is expected to follow.
const std::vector<std::string> kFacePaths = {
    "assets/textures/skybox/right.jpg", "assets/textures/skybox/left.jpg",  "assets/textures/skybox/top.jpg",
    "assets/textures/skybox/bottom.jpg", "assets/textures/skybox/front.jpg", "assets/textures/skybox/back.jpg",
};

// One solid colour per face, in face order +X, -X, +Y, -Y, +Z, -Z.
const glm::ivec3 kFaceColours[6] = {
    {230, 30, 30}, {30, 230, 30}, {30, 30, 230}, {230, 230, 30}, {30, 230, 230}, {230, 30, 230},
};

class SkyboxTest : public EffectsGlTest {
protected:
    void SetUp() override
    {
        EffectsGlTest::SetUp();
        // After a fatal failure in the base setup nothing more is built, so no shader is compiled
        // on a broken fixture.
        if (HasFatalFailure())
            return;
        // The Shader is built from bare file names, so the repository copies must be in place
        // before it is constructed.
        copyRepositoryShaders({"skybox.vert", "skybox.frag"});
        skyboxShader = std::make_unique<Shader>("skybox.vert", "skybox.frag");
    }

    void writeSolidFace(size_t face, int side)
    {
        std::vector<unsigned char> rgb;
        // Fills side * side pixels of three bytes with the face's colour; a side of 16 gives 768
        // bytes.
        for (int i = 0; i < side * side; ++i)
            for (int channel = 0; channel < 3; ++channel)
                rgb.push_back(static_cast<unsigned char>(kFaceColours[face][channel]));
        // JPEG is lossy, which is why the colour checks allow a tolerance of 8 rather than exact
        // values.
        writeJpg(kFacePaths[face], side, side, rgb);
    }

    // The sky as the game draws it first in a view: depth test on, depth cleared to the far plane.
    Rgba centreSeenLookingAt(Skybox& sky, const glm::vec3& direction, const glm::vec3& up)
    {
        const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), direction, up);
        const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 200.0f);
        glUseProgram(skyboxShader->handle);
        // glm::mat3(view) drops the translation, so the cube stays centred on the eye however the
        // view moves.
        skyboxShader->setUniform("viewProjection", projection * glm::mat4(glm::mat3(view)));
        skyboxShader->setUniform("skybox", 0);
        glEnable(GL_DEPTH_TEST);
        clearFrame();
        sky.draw();
        // With a 60-degree square view centred on an axis, the centre pixel samples the middle of
        // that face.
        return pixelAt(width / 2, height / 2);
    }

    std::unique_ptr<Shader> skyboxShader;
};

TEST_F(SkyboxTest, EachFaceShowsInItsDirection)
{
    for (size_t face = 0; face < 6; ++face)
        writeSolidFace(face, 16);
    Skybox sky(kFacePaths);
    struct Case {
        glm::vec3 direction, up;
        size_t face;
    };
    // looking along   up vector         face expected
    const Case cases[] = {
        {{1, 0, 0},  {0, 1, 0},  0},  // the first path is +X
        {{-1, 0, 0}, {0, 1, 0},  1},
        {{0, 1, 0},  {0, 0, 1},  2},
        {{0, -1, 0}, {0, 0, 1},  3},
        {{0, 0, 1},  {0, 1, 0},  4},  // the fifth path is +Z
        {{0, 0, -1}, {0, 1, 0},  5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "face " << c.face);
        const Rgba seen = centreSeenLookingAt(sky, c.direction, c.up);
        // Any two face colours differ by 200 in at least one channel, so a tolerance of 8 cannot
        // let a wrong face pass.
        EXPECT_NEAR(seen.r, kFaceColours[c.face].r, 8);
        EXPECT_NEAR(seen.g, kFaceColours[c.face].g, 8);
        EXPECT_NEAR(seen.b, kFaceColours[c.face].b, 8);
    }
}

TEST_F(SkyboxTest, DrawLeavesTheDepthFunctionAtLess)
{
    for (size_t face = 0; face < 6; ++face)
        writeSolidFace(face, 4);
    Skybox sky(kFacePaths);
    // Each prior depth function is checked on its own: whatever the caller left, draw must leave
    // GL_LESS behind.
    for (GLenum before : {GLenum(GL_GREATER), GLenum(GL_LEQUAL), GLenum(GL_ALWAYS)}) {
        glDepthFunc(before);
        sky.draw();
        GLint after = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &after);
        EXPECT_EQ(after, GL_LESS);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SkyboxTest, MissingFaceIsReportedAndTheOthersStillLoad)
{
    // Face 2 (+Y, top.jpg) is left unwritten, so that one load fails.
    for (size_t face = 0; face < 6; ++face)
        if (face != 2)
            writeSolidFace(face, 8);
    // Stdout is captured so the failure message can be compared byte for byte.
    testing::internal::CaptureStdout();
    Skybox sky(kFacePaths);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Cubemap texture failed to load at path: assets/textures/skybox/top.jpg\n");
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky.cubemapTexture);
    for (GLenum face = 0; face < 6; ++face) {
        GLint faceWidth = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH, &faceWidth);
        // A face whose load failed has no image, so level 0 reports width 0; the other five report
        // 8.
        EXPECT_EQ(faceWidth, face == 2 ? 0 : 8) << "face " << face;
    }
    // An incomplete cube map samples black; drawing it is harmless.
    const Rgba seen = centreSeenLookingAt(sky, {1, 0, 0}, {0, 1, 0});
    // A channel sum of 0 means the centre pixel is pure black.
    EXPECT_EQ(seen.r + seen.g + seen.b, 0);
}

TEST_F(SkyboxTest, OddWidthFacesUploadWithoutRowSkew)
{
    // 5 RGB pixels make 15-byte rows: read with the default 4-byte alignment they would skew.
    constexpr int kSide = 5;
    for (size_t face = 0; face < 6; ++face) {
        std::vector<unsigned char> rgb;
        for (int i = 0; i < kSide * kSide * 3; ++i)
            rgb.push_back(static_cast<unsigned char>((i * 37 + face * 11) % 256));
        writeJpg(kFacePaths[face], kSide, kSide, rgb);
    }
    // Alignment 4 is set before construction so the test sees both a correct upload under it and
    // its restoration.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    Skybox sky(kFacePaths);

    glBindTexture(GL_TEXTURE_CUBE_MAP, sky.cubemapTexture);
    // Pack alignment 1 makes glGetTexImage write 15-byte rows without padding, matching the
    // tightly packed buffer from stbi_load.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (size_t face = 0; face < 6; ++face) {
        int w = 0, h = 0, channels = 0;
        // The expected bytes come from decoding the same JPEG, so compression loss cancels out and
        // the texture must match exactly.
        unsigned char* decoded = stbi_load(kFacePaths[face].c_str(), &w, &h, &channels, 3);
        ASSERT_NE(decoded, nullptr);
        const std::vector<unsigned char> want(decoded, decoded + w * h * 3);
        stbi_image_free(decoded);
        std::vector<unsigned char> got(want.size(), 0);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), 0, GL_RGB, GL_UNSIGNED_BYTE, got.data());
        EXPECT_EQ(got, want) << "face " << face;
    }
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4); // the caller's setting is handed back
}

} // namespace

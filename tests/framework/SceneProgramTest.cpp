// The game's scene program (assets/shader/texture.*) drawn through Geometry::draw.

#include "framework/NoiseTexture.h"
#include "framework/Shapes.h"
#include "tests/framework/DdsFixtures.h"
#include "tests/framework/SceneFixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <set>

namespace {

const glm::vec3 kTowardsScreen(0.0f, 0.0f, -1.0f); // a light direction that hits a plane facing the camera head-on

using SceneProgramTest = SceneTest;

TEST_F(SceneProgramTest, LitSphereIsBrighterOnTheLightSide)
{
    Geometry ball(glm::mat4(1.0f), createSphereGeometry(3.0f, 32, 16), material(solidTexture(kWhite565)));
    beginView();
    ball.draw(glm::mat4(1.0f));

    Rgba lit = pixelAt(32 + 15, 32);   // the sun shines from +x
    Rgba dark = pixelAt(32 - 15, 32);
    EXPECT_GT(lit.r, 120) << lit;
    EXPECT_NEAR(dark.r, 0.1 * 255, 2) << dark; // the ambient term alone
    EXPECT_EQ(lit.a, 255);
    EXPECT_EQ(dark.a, 255);
}

TEST_F(SceneProgramTest, TexturedRectangleShowsItsTexture)
{
    sun = DirectionalLight(glm::vec3(1.0f), kTowardsScreen);
    Geometry plane(kFacingCamera, createPlaneGeometry(6, 6, 1, 1), material(solidTexture(kMagenta565), {0, 1, 0}));
    beginView();
    plane.draw(glm::mat4(1.0f));

    Rgba centre = pixelAt(32, 32);
    EXPECT_GE(centre.r, 250) << centre;
    EXPECT_LE(centre.g, 5) << centre;
    EXPECT_GE(centre.b, 250) << centre;
}

TEST_F(SceneProgramTest, AmbientBrightnessScalesTheLitColour)
{
    sun = DirectionalLight(glm::vec3(1.0f), kTowardsScreen);
    Geometry plane(kFacingCamera, createPlaneGeometry(6, 6, 1, 1), material(solidTexture(kWhite565), {0.2f, 0.6f, 0}));
    for (float brightness : {1.0f, 0.5f}) {
        clear();
        beginView(brightness);
        plane.draw(glm::mat4(1.0f));
        EXPECT_NEAR(pixelAt(32, 32).g, brightness * 0.8f * 255.0f, 2.0f) << "brightness " << brightness;
    }
}

TEST_F(SceneProgramTest, BackFacesAreCulledUnlessTheGeometryDisablesCulling)
{
    placeCamera(glm::vec3(0.0f, -10.0f, 0.0f)); // below a floor that faces up
    Geometry floor(glm::mat4(1.0f), createPlaneGeometry(6, 6, 1, 1), material(solidTexture(kWhite565)));
    glEnable(GL_CULL_FACE);
    beginView();
    floor.draw(glm::mat4(1.0f));
    EXPECT_EQ(pixelAt(32, 32), kClearColor);

    floor.disableFaceCulling = true;
    floor.draw(glm::mat4(1.0f));
    EXPECT_NE(pixelAt(32, 32), kClearColor);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(SceneProgramTest, HudElementShowsTexelsUnlitAndDiscardsTransparentOnes)
{
    // 8x4 texels: the left block opaque magenta, the right one fully transparent.
    auto cutout = loadTexture("cutout.dds", ddsFile(kDxt1, 8, 4, 16, dxt1Block(kMagenta565) + dxt1Block(0, true)));
    Geometry sign(kFacingCamera, createPlaneGeometry(6, 3, 1, 1), material(cutout, {0.1f, 0.9f, 0.5f}));
    sign.isHudElement = true;
    beginView(0.3f); // lighting and brightness would both darken a lit texel
    sign.draw(glm::mat4(1.0f));

    EXPECT_EQ(pixelAt(32 - 11, 32), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(pixelAt(32 + 11, 32), kClearColor);
    float depth = 0.0f;
    glReadPixels(32 + 11, 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f); // discarded, not drawn transparent
    EXPECT_EQ(sceneInt("hudRendering"), 0);

    // The same geometry without the flag is lit again.
    sign.isHudElement = false;
    clear();
    sign.draw(glm::mat4(1.0f));
    EXPECT_LT(pixelAt(32 - 11, 32).r, 200);
}

TEST_F(SceneProgramTest, NoiseBallIsPatternedAndIgnoresItsMaterialTexture)
{
    sun = DirectionalLight(glm::vec3(1.0f), kTowardsScreen);
    Geometry ball(glm::mat4(1.0f), createSphereGeometry(4.0f, 64, 32), material(solidTexture(0), {0.4f, 0.6f, 0.2f}));
    ball.useNoiseTexture = true;
    ball.noiseTexture = createNoiseTexture();
    beginView();
    ball.draw(glm::mat4(1.0f));

    std::set<uint32_t> colours;
    int bright = 0;
    for (int y = 20; y < 44; ++y) {
        for (int x = 20; x < 44; ++x) {
            Rgba c = pixelAt(x, y);
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            bright += c.r > 150;
            EXPECT_GE(c.r, c.b) << "a warm foam colour at " << x << ", " << y << ": " << c;
        }
    }
    EXPECT_GT(bright, 24 * 24 / 2); // not the black material texture
    EXPECT_GT(colours.size(), 50u); // a pattern, not a flat colour
    EXPECT_EQ(sceneInt("noiseRendering"), 1);
    GLuint texture = ball.noiseTexture;
    glDeleteTextures(1, &texture);
}

} // namespace

// A ball far away keeps the colour of a near one and shows no speckle of single texels: the
// noise has its mip chain, and the marbling gives way to its average where texels get smaller
// than pixels.
class DistantBallTest : public SceneTest {
protected:
    void SetUp() override
    {
        width = height = 96;
        SceneTest::SetUp();
        if (!HasFatalFailure())
            noise = createNoiseTexture();
    }

    // Luminance of the pixels within 60 % of the ball's radius on screen (seen head-on, lit from the eye).
    std::vector<float> centreOfBallAt(float distance, float turn)
    {
        sun = DirectionalLight(glm::vec3(1.0f), kTowardsScreen);
        placeCamera(glm::vec3(0.0f, 0.0f, distance));
        Geometry ball(glm::mat4(1.0f), createSphereGeometry(4.5f, 64, 32), material(solidTexture(0), {0.25f, 0.9f, 0.3f}));
        ball.useNoiseTexture = true;
        ball.noiseTexture = noise;
        ball.setTransformMatrix(glm::rotate(glm::mat4(1.0f), turn, glm::vec3(0.3f, 1.0f, 0.2f)));
        clear();
        beginView();
        ball.draw(glm::mat4(1.0f));
        const float radiusPixels = 4.5f / distance / std::tan(0.3926991f) * 0.5f * float(width);
        std::vector<float> luminance;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float dx = float(x) + 0.5f - 0.5f * float(width), dy = float(y) + 0.5f - 0.5f * float(height);
                if (dx * dx + dy * dy > 0.36f * radiusPixels * radiusPixels)
                    continue;
                const Rgba c = pixelAt(x, y);
                luminance.push_back((0.3f * c.r + 0.59f * c.g + 0.11f * c.b) / 255.0f);
            }
        return luminance;
    }

    void TearDown() override
    {
        glDeleteTextures(1, &noise);
        SceneTest::TearDown();
    }

    GLuint noise = 0;
};

float mean(const std::vector<float>& values)
{
    float sum = 0.0f;
    for (float v : values)
        sum += v;
    return values.empty() ? 0.0f : sum / float(values.size());
}

TEST_F(DistantBallTest, KeepsItsColourWithoutSpeckle)
{
    const float near = mean(centreOfBallAt(12.0f, 0.0f)); // the ball fills most of the frame
    int pixels = 0, dark = 0;
    for (float distance : {60.0f, 75.0f, 90.0f}) { // 10 to 17 pixels across: texels smaller than pixels
        for (float turn : {0.0f, 0.7f, 1.9f}) {     // as it rolls
            SCOPED_TRACE(distance);
            const std::vector<float> far = centreOfBallAt(distance, turn);
            ASSERT_GE(far.size(), 8u);
            const float farMean = mean(far);
            EXPECT_NEAR(farMean, near, 0.1f * near);
            for (float l : far)
                dark += l < 0.8f * farMean;
            pixels += int(far.size());
        }
    }
    // Single texels made dark specks on one pixel in ten.
    EXPECT_LT(dark, pixels / 30) << dark << " of " << pixels << " pixels";
}

#include "app/view/Hud.h"
#include "app/view/HudNumbers.h"
#include "app/view/MatchSigns.h"
#include "framework/Framework.h"
#include "framework/PerFrameUniforms.h"
#include "framework/Shapes.h"
#include "framework/TextureMaterial.h"
#include "tests/app/EarlierFoamProgram.h"
#include "tests/app/MatchFixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// The frame draws the sky after the opaque scene, the overlay only on the areas its image
// paints, the unlit surfaces with a program of their own and the foam's sprites without a
// geometry stage. None of it may change the picture: each scripted frame is drawn the game's
// way, then the same state again the way it used to be drawn (sky first, one scene program for
// everything, the overlay as one window-sized plane, the foam's earlier program), and the two
// must match but for the rounding of the texture coordinates.

namespace {

using Frame = std::vector<uint8_t>;

Frame readFrame(int width, int height)
{
    Frame pixels(size_t(width) * height * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The largest difference of a colour channel between two frames (RGBA, bottom row first): over
// the bottom row of pixels, and over all the others.
struct Difference {
    int bottomRow = 0;
    int elsewhere = 0;
};

Difference compare(const Frame& a, const Frame& b, int width)
{
    Difference d;
    for (size_t i = 0; i < a.size(); i += 4) {
        int& largest = i / 4 < size_t(width) ? d.bottomRow : d.elsewhere;
        for (size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(int(a[i + c]) - int(b[i + c])));
    }
    return d;
}

class FramePictureTest : public MatchTest {
protected:
    // The frame as it was drawn before: in each view the sky first, then the cars, bottles,
    // goals, arena and ball; the overlay a plane over the whole window. Draws the match's current
    // state (no tick, no foam step).
    Frame drawTheOldWay()
    {
        // One scene program for everything, the unlit surfaces in its heads-up modes.
        const std::shared_ptr<Shader> unlit = scene->unlitProgram;
        const std::shared_ptr<TextureMaterial> unlitMaterials[] = {scene->floorMaterial, scene->blueGoalMaterial,
                                                                   scene->redGoalMaterial, scene->overlayMaterial,
                                                                   scene->gaugeMaterial};
        for (const auto& material : unlitMaterials)
            material->shader = scene->textureProgram;
        scene->unlitProgram = scene->textureProgram;
        scene->particles->setRenderProgram(earlierFoam->handle);
        const Frame frame = drawWithTheSceneProgram();
        scene->particles->setRenderProgram(scene->particlePrograms.renderProgram);
        scene->unlitProgram = unlit;
        for (const auto& material : unlitMaterials)
            material->shader = unlit;
        return frame;
    }

    Frame drawWithTheSceneProgram()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int view = 0; view < 2; ++view) {
            glViewport(0, view == 0 ? static_cast<int>(scene->height * 0.5) : 0, scene->width, scene->height / 2);
            Camera& camera = view == 0 ? *scene->camera1 : *scene->camera2;
            camera.update(match->ball().pose.p, match->car(view).pose);
            setPerFrameUniforms(*scene->textureProgram, *scene->directionalLight, *scene->pointLight,
                                scene->settings.brightness, *scene->skyboxProgram, camera);
            currentCamera = &camera;
            glUseProgram(scene->skyboxProgram->handle);
            scene->sky->draw();
            scene->car1->draw();
            scene->car2->draw();
            glUseProgram(scene->textureProgram->handle);
            for (size_t k = 0; k < scene->bottles.size(); ++k) {
                if (match->isBottleShown(static_cast<int>(k)))
                    scene->bottles[k]->draw();
            }
            scene->blueGoal->draw();
            scene->redGoal->draw();
            const glm::mat4 identity(1.0f);
            for (Geometry* piece : {scene->floor.get(), scene->ballMarker.get(), scene->sideWallNegativeX.get(),
                                    scene->sideWallPositiveX.get(), scene->endWallRedLeft.get(),
                                    scene->endWallRedRight.get(), scene->endWallBlueRight.get(),
                                    scene->endWallBlueLeft.get(), scene->lintelRed.get(), scene->lintelBlue.get(),
                                    scene->ball.get()})
                piece->draw(identity);
            if (match->state().kickoffActive)
                scene->particles->draw(camera);
            // The heads-up mode left the noise ball's mode behind.
            glUseProgram(scene->textureProgram->handle);
            scene->textureProgram->setUniform("noiseRendering", 0);
            drawViewHud(*scene, view, *match);
        }
        auto wholeOverlay = std::make_unique<Geometry>(
            glm::mat4(1.0f),
            createPlaneGeometry(static_cast<float>(scene->width), static_cast<float>(scene->height), 1.0f, 1.0f),
            scene->overlayMaterial);
        wholeOverlay->transform(overlayTransform(scene->width, scene->height));
        std::swap(scene->overlay, wholeOverlay);
        drawWindowHud(*scene, loop(), *match, game->switches());
        std::swap(scene->overlay, wholeOverlay);
        if (goalBannerShown(*match))
            drawGoalBanner(*scene, scene->lastScorer);
        else
            drawCountdownHud(*scene, *match, loop());
        return readFrame(scene->width, scene->height);
    }

    // Runs the game's frame at the clock reading (without presenting it) and draws it again the
    // old way; expects the same picture.
    void expectTheSamePictureAt(double seconds, const std::string& what)
    {
        now = seconds;
        renderAt(now);
        const Frame game = readFrame(scene->width, scene->height);
        const Frame before = drawTheOldWay();
        present();
        const Difference d = compare(game, before, scene->width);
        // Texture coordinates interpolated over smaller pieces round a little differently.
        EXPECT_LE(d.elsewhere, 2) << what;
        // The whole-window plane's filter wrapped round at its lower edge and tinted the bottom
        // row of pixels faintly with the wings along the top edge; the pieces leave that out.
        EXPECT_LE(d.bottomRow, 10) << what;
    }

    void SetUp() override
    {
        MatchTest::SetUp();
        earlierFoam = std::make_unique<EarlierFoamProgram>();
    }
    void TearDown() override
    {
        earlierFoam.reset(); // while the window's context lives
        MatchTest::TearDown();
    }

    std::unique_ptr<EarlierFoamProgram> earlierFoam;
};

TEST_F(FramePictureTest, SameFramesAsTheOldDrawingOrder)
{
    game->switches().fpsVisible = true;
    expectTheSamePictureAt(0.5, "kick-off, foam rising");
    playUntil(3.0);
    expectTheSamePictureAt(3.02, "kick-off, foam everywhere");
    playUntil(6.0);
    heldKeys = {GLFW_KEY_W, GLFW_KEY_UP, GLFW_KEY_A};
    playUntil(8.0);
    expectTheSamePictureAt(8.02, "play, both cars driving");
    heldKeys = {GLFW_KEY_S, GLFW_KEY_DOWN, GLFW_KEY_RIGHT};
    // Not 10.02 s: there the lower view's camera sees a strand of a goal's net in front of
    // the floor's far edge, and the old order (nets before the arena) blended that pixel over
    // the sky, the game over the floor.
    playUntil(10.1);
    expectTheSamePictureAt(10.12, "play, cars turning back");
    game->switches().overlayVisible = false;
    expectTheSamePictureAt(10.14, "play, overlay switched off");
    game->switches().overlayVisible = true;

    // A goal with the ball on the centre spot: the burst's 10000 particles rise in front of both
    // cameras, under the goal's banner and then the countdown.
    Pose centre;
    centre.p = glm::vec3(0.0f, 10.0f, 0.0f);
    BodyState ball = match->ball();
    ball.pose = centre;
    match->setBall(ball);
    match->mutableState().ballInRedGoal = true;
    heldKeys = {};
    frameWithATick();
    ASSERT_TRUE(match->state().kickoffActive);
    const double goal = now;
    for (double after : {0.5, 2.5}) {
        while (now < goal + after)
            frameAt(now + 1.0 / 60.0); // the foam steps with every frame
        expectTheSamePictureAt(now + 1.0 / 60.0, "foam, " + std::to_string(int(after * 10)) + " tenths of a second after a goal");
    }
}

// Every texel of the overlay image that is not fully transparent, with the texel beside it that
// the filter reads, lies in one of the areas the overlay is drawn on.
TEST_F(FramePictureTest, OverlayImagePaintsOnlyTheDrawnAreas)
{
    const GLuint texture = scene->overlayMaterial->diffuseTexture->handle;
    ASSERT_NE(texture, 0u);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    ASSERT_GT(w, 0);
    std::vector<uint8_t> texels(size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

    auto covered = [&](float s, float t) {
        for (const OverlayArea& a : kOverlayAreas) {
            if (s >= a.s0 && s <= a.s1 && t >= a.t0 && t <= a.t1)
                return true;
        }
        return false;
    };
    long outside = 0, painted = 0;
    for (int row = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column) {
            if (texels[(size_t(row) * w + column) * 4 + 3] == 0)
                continue;
            ++painted;
            // The texel's reach under the filter: its centre a texel either way, inside the image.
            const float s0 = std::max(0.0f, (column - 0.5f) / w), s1 = std::min(1.0f, (column + 1.5f) / w);
            const float t0 = std::max(0.0f, (row - 0.5f) / h), t1 = std::min(1.0f, (row + 1.5f) / h);
            if (!(covered(s0, t0) && covered(s1, t0) && covered(s0, t1) && covered(s1, t1)))
                ++outside;
        }
    }
    EXPECT_GT(painted, 0);
    EXPECT_EQ(outside, 0);
}

// Pixels of two frames that differ, as a box (inclusive, y up); empty when none do.
struct Changed {
    long count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

Changed changedPixels(const Frame& a, const Frame& b, int width)
{
    Changed c;
    for (size_t i = 0; i < a.size(); i += 4) {
        if (std::equal(&a[i], &a[i] + 3, &b[i]))
            continue;
        const int x = int(i / 4) % width, y = int(i / 4) / width;
        ++c.count;
        c.minX = std::min(c.minX, x), c.maxX = std::max(c.maxX, x);
        c.minY = std::min(c.minY, y), c.maxY = std::max(c.maxY, y);
    }
    return c;
}

// F2 and F4 act on the picture of one controlled frame, drawn again at the same clock reading
// (no tick, so nothing else moves): F2 takes away the frame-rate text and nothing else, F4 the
// overlay and nothing else, and a second press brings each back exactly.
TEST_F(FramePictureTest, F2AndF4ToggleTheirPartsOfTheFrame)
{
    playUntil(7.0); // after the kick-off: no foam, the clock running
    const int w = scene->width, h = scene->height;
    auto frame = [&] {
        renderAt(now);
        const Frame pixels = readFrame(w, h);
        present();
        return pixels;
    };
    const Frame all = frame();

    tap(GLFW_KEY_F2);
    const Changed fps = changedPixels(all, frame(), w);
    EXPECT_GT(fps.count, 50);
    // Only about the text's place: from 0.05 of the width, its baseline at 0.93 of the height.
    EXPECT_GE(fps.minX, int(kFrameRatePlace.x * w) - 2);
    EXPECT_LE(fps.maxX, int(0.3f * w));
    EXPECT_GE(fps.minY, int(0.90f * h));
    tap(GLFW_KEY_F2);
    EXPECT_EQ(changedPixels(all, frame(), w).count, 0);

    tap(GLFW_KEY_F4);
    const Frame noOverlay = frame();
    const Changed overlay = changedPixels(all, noOverlay, w);
    EXPECT_GT(overlay.count, 2000);
    // Gone: the bar between the views, across the whole width; kept: the frame-rate text's pixels.
    EXPECT_EQ(overlay.minX, 0);
    EXPECT_EQ(overlay.maxX, w - 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = (size_t(y) * w + x) * 4;
            if (std::equal(&all[i], &all[i] + 3, &noOverlay[i]))
                continue;
            const float s = (x + 0.5f) / w, t = 1.0f - (y + 0.5f) / h;
            bool inArea = false;
            for (const OverlayArea& a : kOverlayAreas)
                inArea = inArea || (s >= a.s0 && s <= a.s1 && t >= a.t0 && t <= a.t1);
            ASSERT_TRUE(inArea) << "pixel " << x << ", " << y << " changed outside the overlay's areas";
        }
    }
    tap(GLFW_KEY_F4);
    EXPECT_EQ(changedPixels(all, frame(), w).count, 0);
}

} // namespace

// A goal in windows of two sizes: for 1.5 s its banner crosses both views in the scorer's
// colour with no countdown number; then the countdown stands in the middle of each view.
class GoalSignsTest : public MatchTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        settings.width = GetParam().first;
        settings.height = GetParam().second;
        MatchTest::SetUp();
    }

    // Pixels near `colour` in rows [y0, y1) of the frame, and their mean row.
    std::pair<int, float> pixelsNear(const Frame& frame, glm::ivec3 colour, int y0, int y1) const
    {
        int n = 0;
        float rows = 0.0f;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < scene->width; ++x) {
                const uint8_t* p = &frame[(size_t(y) * scene->width + x) * 4];
                if (std::abs(p[0] - colour.r) <= 4 && std::abs(p[1] - colour.g) <= 4 && std::abs(p[2] - colour.b) <= 4) {
                    ++n;
                    rows += float(y);
                }
            }
        }
        return {n, n > 0 ? rows / float(n) : 0.0f};
    }
};

TEST_P(GoalSignsTest, GoalBannerThenTheCountdownInEachView)
{
    const glm::ivec3 countdown(128, 102, 153);
    const glm::ivec3 blue(77, 140, 255); // the banner's "TOR!" and its lines for a blue goal
    const int w = scene->width, h = scene->height;
    playUntil(6.0); // past the first kick-off
    Pose pose;
    pose.p = glm::vec3(3.0f, 5.0f, 123.0f);
    match->setBall({pose, glm::vec3(0.0f, 0.0f, 30.0f)});
    while (match->state().blueScore == 0 && now < 8.0)
        frameWithATick();
    ASSERT_EQ(match->state().blueScore, 1);

    playUntil(now + 0.5);
    renderAt(now + 1.0 / 60.0);
    const Frame banner = readFrame(w, h);
    present();
    // The banner crosses the window's middle, where the two views meet.
    const auto bannerBlue = pixelsNear(banner, blue, int(0.35f * h), int(0.65f * h));
    EXPECT_GT(bannerBlue.first, w * h / 100) << "no blue banner across the views";
    EXPECT_EQ(pixelsNear(banner, countdown, 0, h).first, 0) << "a countdown number under the banner";

    playUntil(now + 1.75); // frames of 15 ticks, the most a frame runs
    renderAt(now + 1.0 / 60.0);
    const Frame numbers = readFrame(w, h);
    present();
    EXPECT_LT(pixelsNear(numbers, blue, int(0.45f * h), int(0.55f * h)).first, w / 4) << "the banner stays";
    // One number in the middle of each view: the lower view's around a quarter of the height,
    // the upper view's around three quarters.
    const auto lower = pixelsNear(numbers, countdown, 0, h / 2);
    const auto upper = pixelsNear(numbers, countdown, h / 2, h);
    EXPECT_GT(lower.first, w * h / 400);
    EXPECT_GT(upper.first, w * h / 400);
    EXPECT_NEAR(lower.second, 0.25f * h, 0.05f * h);
    EXPECT_NEAR(upper.second, 0.75f * h, 0.05f * h);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GoalSignsTest, ::testing::Values(std::make_pair(720, 680), std::make_pair(320, 300)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The player resizes the window: from the next frame on, the picture is drawn at the
// framebuffer's new size, the views, the sky and the heads-up display filling it, nothing of
// the white clear colour left at its edges; the bar between the views runs across the whole
// width at half its height.
TEST_F(FramePictureTest, FramesFillAResizedWindow)
{
    playUntil(7.0); // after the kick-off: no foam
    for (const auto& [w, h] : {std::pair{1000, 500}, std::pair{400, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        glfwSetWindowSize(window, w, h);
        int fw = 0, fh = 0;
        for (int i = 0; i < 100 && (fw != w || fh != h); ++i) {
            glfwPollEvents();
            glfwGetFramebufferSize(window, &fw, &fh);
        }
        ASSERT_EQ(fw, w);
        ASSERT_EQ(fh, h);
        now += 1.0 / 60.0;
        renderAt(now);
        const Frame pixels = readFrame(w, h);
        present();
        EXPECT_EQ(scene->width, w);
        EXPECT_EQ(scene->height, h);

        auto at = [&](int x, int y) { return &pixels[(size_t(y) * w + x) * 4]; };
        auto white = [](const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; };
        long whitePixels = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                whitePixels += white(at(x, y));
        EXPECT_LT(whitePixels, long(w) * h / 1000);
        for (int x : {0, w / 2, w - 1}) // the edges and the middle, top to bottom
            EXPECT_FALSE(white(at(x, 0)) && white(at(x, h - 1)) && white(at(x, h / 2))) << x;

        // The bar between the views: a dark row near half the height, across the whole width
        // beside the player tags at its left end.
        int darkestRowShare = 0;
        for (int y = h / 2 - 4; y <= h / 2 + 4; ++y) {
            int dark = 0;
            for (int x = w / 10; x < w; ++x)
                dark += at(x, y)[0] + at(x, y)[1] + at(x, y)[2] < 240; // far darker than pitch and sky
            darkestRowShare = std::max(darkestRowShare, 100 * dark / (w - w / 10));
        }
        EXPECT_GE(darkestRowShare, 95);
    }
}

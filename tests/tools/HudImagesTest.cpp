#include "app/view/HudNumbers.h"
#include "tests/tools/DecodedImage.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

// The overlay and the boost gauge are drawn in heads-up space: hudProjection (orthographic, left 0,
// right width, bottom height, top 0) times hudView (eye (0, 0, -1) looking at (0, 0, 1), up +y).
// These tests put the two images through the game's geometry, transforms and text places
// (app/view/HudNumbers.h) and check what lands where on the screen.

namespace {

struct Window {
    float width, height;
};

// Pixel position (column from the left, row from the top) of a heads-up point.
glm::vec2 toPixel(const Window& window, glm::vec3 point)
{
    const glm::mat4 projection = glm::ortho(0.0f, window.width, window.height, 0.0f, 0.1f, 200.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, -1), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    const glm::vec4 clip = projection * view * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * window.width, (1.0f - ndc.y) * 0.5f * window.height};
}

// The overlay: createPlaneGeometry(width, height, 1, 1) corners with their texture coordinates,
// placed by the game's overlay transform.
struct Corner {
    glm::vec3 position;
    glm::vec2 uv;
};

std::array<Corner, 4> overlayCorners(const Window& w)
{
    const glm::mat4 transform = overlayTransform(int(w.width), int(w.height));
    std::array<Corner, 4> corners = {{
        {{-w.width / 2, 0, -w.height / 2}, {0, 0}},
        {{w.width / 2, 0, -w.height / 2}, {1, 0}},
        {{w.width / 2, 0, w.height / 2}, {1, 1}},
        {{-w.width / 2, 0, w.height / 2}, {0, 1}},
    }};
    for (Corner& c : corners)
        c.position = glm::vec3(transform * glm::vec4(c.position, 1.0f));
    return corners;
}

// The overlay's texture coordinate at a pixel (the mapping is affine; solve it from three corners).
glm::vec2 overlayUvAt(const Window& w, glm::vec2 pixel)
{
    const auto corners = overlayCorners(w);
    const glm::vec2 p0 = toPixel(w, corners[0].position), p1 = toPixel(w, corners[1].position), p3 = toPixel(w, corners[3].position);
    const glm::mat2 axes(p1 - p0, p3 - p0);
    const glm::vec2 f = glm::inverse(axes) * (pixel - p0);
    return corners[0].uv + f.x * (corners[1].uv - corners[0].uv) + f.y * (corners[3].uv - corners[0].uv);
}

float luminance(glm::vec4 c)
{
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

} // namespace

TEST(HudOverlay, TextureOriginIsTheWindowsTopLeft)
{
    for (Window w : {Window{720, 680}, Window{1280, 720}}) {
        const auto corners = overlayCorners(w);
        const glm::vec2 expected[4] = {{0, 0}, {w.width, 0}, {w.width, w.height}, {0, w.height}};
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 pixel = toPixel(w, corners[i].position);
            EXPECT_NEAR(pixel.x, expected[i].x, 1e-3f) << "corner " << i;
            EXPECT_NEAR(pixel.y, expected[i].y, 1e-3f) << "corner " << i;
        }
    }
}

// Texts are placed from the window's lower-left corner; digits at scale 1 are about 34 pixels
// tall above their baseline.
TEST(HudOverlay, ScorePanelBacksTheScoresAndTheViewsStayClear)
{
    const DecodedImage hud = DecodedImage::fromDds("assets/textures/hud.dds");
    ASSERT_FALSE(hud.empty());
    for (Window w : {Window{720, 680}, Window{1280, 720}}) {
        SCOPED_TRACE(w.width);
        auto under = [&](float column, float rowFromTop) { return hud.at(overlayUvAt(w, {column, rowFromTop})); };
        // A point `right` pixels along the text and `up` scaled pixels above its baseline.
        auto behind = [&](const HudTextPlace& text, float right, float up) {
            return under(text.x * w.width + right, w.height - text.y * w.height - up * text.scale);
        };
        for (float up : {4.0f, 16.0f, 30.0f}) {
            const glm::vec4 blue = behind(kBlueScorePlace, 10.0f, up);
            const glm::vec4 clock = behind(kMatchClockPlace, 20.0f, up);
            const glm::vec4 red = behind(kRedScorePlace, 10.0f, up);
            for (glm::vec4 c : {blue, clock, red}) {
                EXPECT_GT(c.a, 0.85f);
                EXPECT_GT(luminance(c), 0.55f);  // the score texts are black
            }
            EXPECT_GT(blue.b, blue.r + 0.1f);
            EXPECT_GT(red.r, red.b + 0.1f);
            EXPECT_NEAR(clock.r, clock.b, 0.1f);
        }
        // Both player views, and their lower-right corners where the gauges are, show through.
        for (glm::vec2 pixel : {glm::vec2(w.width * 0.5f, w.height * 0.25f), glm::vec2(w.width * 0.5f, w.height * 0.75f),
                                glm::vec2(w.width * 0.3f, w.height * 0.2f), glm::vec2(w.width - 4.0f, w.height * 0.5f - 20.0f),
                                glm::vec2(w.width - 4.0f, w.height - 20.0f), glm::vec2(w.width - 40.0f, w.height - 4.0f)})
            EXPECT_EQ(under(pixel.x, pixel.y).a, 0.0f) << pixel.x << ", " << pixel.y;
        // A dark bar divides the views.
        const glm::vec4 divider = under(w.width * 0.5f, w.height * 0.5f);
        EXPECT_GT(divider.a, 0.8f);
        EXPECT_LT(luminance(divider), 0.2f);
    }
}

// The gauge image runs along the dial's bar (s from empty to full, t across it); the game lights
// it up to the boost. Three parts of equal segments, parted by wider gaps, between dark rims.
TEST(BoostGauge, BarRunsAlongTheImageInThreeParts)
{
    const DecodedImage gauge = DecodedImage::fromDds("assets/textures/boost.dds");
    ASSERT_FALSE(gauge.empty());
    // Runs of drawn texels along the middle of the bar.
    std::vector<std::pair<float, float>> segments;
    bool inSegment = false;
    const int steps = 2048;
    for (int i = 0; i < steps; ++i) {
        const float s = (float(i) + 0.5f) / steps;
        const glm::vec4 c = gauge.at({s, 0.5f});
        const bool drawn = c.a > 0.5f;
        if (drawn && !inSegment)
            segments.push_back({s, s});
        if (drawn)
            segments.back().second = s;
        inSegment = drawn;
        if (drawn) {
            EXPECT_GT(c.r, 0.8f) << s;  // a hot, warm bar
            EXPECT_LT(c.b, 0.7f) << s;
        }
    }
    ASSERT_EQ(segments.size(), 24u);
    std::vector<float> gaps;
    for (size_t k = 1; k < segments.size(); ++k)
        gaps.push_back(segments[k].first - segments[k - 1].second);
    // The gaps after the 8th and the 16th segment, at a third and two thirds, are the wide ones.
    for (size_t k = 0; k < gaps.size(); ++k) {
        if (k == 7 || k == 15)
            EXPECT_GT(gaps[k], 2.0f * gaps[0]) << k;
        else
            EXPECT_NEAR(gaps[k], gaps[0], 0.002f) << k;
    }
    EXPECT_NEAR(segments[7].second + 0.5f * gaps[7], 1.0f / 3.0f, 0.005f);
    EXPECT_NEAR(segments[15].second + 0.5f * gaps[15], 2.0f / 3.0f, 0.005f);
    // Both edges are dark rims along the whole bar.
    for (float s : {0.1f, 0.5f, 0.9f})
        for (float t : {0.04f, 0.96f}) {
            const glm::vec4 rim = gauge.at({s, t});
            EXPECT_GT(rim.a, 0.8f);
            EXPECT_LT(luminance(rim), 0.2f);
        }
}

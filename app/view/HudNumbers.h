#pragma once

// Where the heads-up display puts its pieces. The overlay image (hud.dds) is painted for
// these places, and its tests read them from here; the gauge's dial is app/view/HudLayout.h's.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

// A heads-up text: the start of its baseline in fractions of the window, from the window's
// lower-left corner, and its scale (1 is the font's own pixel size).
struct HudTextPlace {
    float x, y, scale;
};

constexpr HudTextPlace kBlueScorePlace{0.42f, 0.93f, 1.0f};
constexpr HudTextPlace kMatchClockPlace{0.475f, 0.94f, 0.8f};
constexpr HudTextPlace kRedScorePlace{0.56f, 0.93f, 1.0f};
constexpr HudTextPlace kFrameRatePlace{0.05f, 0.93f, 0.4f};

// The overlay: a window-sized plane (createPlaneGeometry(width, height, 1, 1)) laid over the
// window with its texture origin at the top-left corner (halves of the size in whole pixels).
inline glm::mat4 overlayTransform(int windowWidth, int windowHeight)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(float(-(windowWidth / 2)), float(windowHeight / 2), 0.0f)) *
           glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0.0f, 0.0f, 1.0f)) *
           glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
}

// The parts of the overlay image that are not fully transparent, in its texture coordinates
// (s from the left edge, t down from the top edge), each with room for the image's 4 x 4
// compression blocks and for filtering: the wings and the score panel at the top, the bar
// between the views, the two player tags. The overlay is drawn on these alone, since a
// transparent texel shows nothing; the image's tests check that nothing is painted outside.
struct OverlayArea {
    float s0, t0, s1, t1;
};
constexpr OverlayArea kOverlayAreas[] = {
    // The wings along the top edge, thinning out towards the corners: steps down to the panel.
    {0.0f, 0.0f, 0.0594f, 0.0078f},
    {0.0594f, 0.0f, 0.1203f, 0.0109f},
    {0.1203f, 0.0f, 0.1812f, 0.0141f},
    {0.1812f, 0.0f, 0.2406f, 0.0172f},
    {0.2406f, 0.0f, 0.3f, 0.0219f},
    {0.3f, 0.0f, 0.3609f, 0.025f},
    {0.65f, 0.0f, 0.7078f, 0.025f},
    {0.7078f, 0.0f, 0.7672f, 0.0219f},
    {0.7672f, 0.0f, 0.825f, 0.0187f},
    {0.825f, 0.0f, 0.8828f, 0.0141f},
    {0.8828f, 0.0f, 0.9422f, 0.0109f},
    {0.9422f, 0.0f, 1.0f, 0.0078f},
    {0.3609f, 0.0f, 0.65f, 0.0922f},   // the score panel hanging from them
    {0.0f, 0.4469f, 0.0875f, 0.4922f}, // "P1"
    {0.0f, 0.4922f, 1.0f, 0.5109f},    // the bar between the views
    {0.0f, 0.9484f, 0.0875f, 1.0f},    // "P2"
};

#pragma once

// Where the heads-up display puts its pieces. The overlay image (hud.dds) is painted for
// these places, and its tests read them from here; the gauge's dial is app/HudLayout.h's.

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
constexpr HudTextPlace kCountdownPlace{0.5f, 0.5f, 3.0f};
constexpr HudTextPlace kFrameRatePlace{0.05f, 0.93f, 0.4f};

// The overlay: a window-sized plane (createPlaneGeometry(width, height, 1, 1)) laid over the
// window with its texture origin at the top-left corner (halves of the size in whole pixels).
inline glm::mat4 overlayTransform(int windowWidth, int windowHeight)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(float(-(windowWidth / 2)), float(windowHeight / 2), 0.0f)) *
           glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0.0f, 0.0f, 1.0f)) *
           glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
}

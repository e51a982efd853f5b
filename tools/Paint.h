#pragma once

#include <glm/glm.hpp>

// Signed-distance painting: distances are negative inside a shape; coverage turns a distance into
// an anti-aliased mask over a soft edge of `edge` units (use one pixel in the caller's units).

inline float coverage(float distance, float edge)
{
    return glm::clamp(0.5f - distance / edge, 0.0f, 1.0f);
}

inline float sdBox(glm::vec2 p, glm::vec2 halfSize)
{
    glm::vec2 d = glm::abs(p) - halfSize;
    return glm::length(glm::max(d, glm::vec2(0.0f))) + glm::min(glm::max(d.x, d.y), 0.0f);
}

inline float sdRoundBox(glm::vec2 p, glm::vec2 halfSize, float radius)
{
    return sdBox(p, halfSize - glm::vec2(radius)) - radius;
}

inline float sdCircle(glm::vec2 p, float radius)
{
    return glm::length(p) - radius;
}

// Distance to the segment a-b (a line of zero width; subtract half the stroke width).
inline float sdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b)
{
    glm::vec2 pa = p - a, ba = b - a;
    float h = glm::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

// Regular hexagon with flat left and right sides, given its inner radius.
inline float sdHexagon(glm::vec2 p, float innerRadius)
{
    p = glm::abs(p);
    return glm::max(p.x, 0.5f * p.x + 0.8660254f * p.y) - innerRadius;
}

inline glm::vec3 over(glm::vec3 base, glm::vec3 colour, float alpha)
{
    return glm::mix(base, colour, glm::clamp(alpha, 0.0f, 1.0f));
}

inline glm::vec4 opaque(glm::vec3 c)
{
    return glm::vec4(c, 1.0f);
}

// 0..1 colour from 0..255 components, the way artists pick them.
inline glm::vec3 rgb(int r, int g, int b)
{
    return glm::vec3(r, g, b) / 255.0f;
}

/*
 * Allocates a float pixel grid cleared to transparent black and flattens it into interleaved 8-bit
 * channels in stored row order; rgba8 keeps alpha and rgb8 drops it.
 */
#include "tools/Canvas.h"

#include <cmath>

Canvas::Canvas(int width, int height)
    : w(width), h(height), pixels(size_t(width) * size_t(height), glm::vec4(0.0f))
{
}

namespace {

std::uint8_t toByte(float v)
{
    // Clamping first makes out-of-range paint saturate; 0.5 scales to 127.5, which lround rounds
    // to 128.
    return std::uint8_t(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

std::vector<std::uint8_t> Canvas::rgba8() const
{
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size() * 4);
    for (const glm::vec4& p : pixels)
        for (int c = 0; c < 4; ++c)
            out.push_back(toByte(p[c]));
    return out;
}

std::vector<std::uint8_t> Canvas::rgb8() const
{
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size() * 3);
    for (const glm::vec4& p : pixels)
        for (int c = 0; c < 3; ++c)
            out.push_back(toByte(p[c]));
    return out;
}

#include "framework/NoiseTexture.h"

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {
constexpr int kNoiseSize = 256;              // pixels along each side
constexpr int kNoiseLevels = 9;              // 256 down to 1
constexpr float kBaseFrequency = 143.0f;     // noise cells across the image, first octave
constexpr float kOctaveWeightDivisor = 3.12f; // each octave weighs 1/3.12 of the one before

// Everything here is single precision on purpose: the image must come out the same on
// every run and every machine, byte for byte.
glm::vec4 mod289(const glm::vec4& t)
{
    return t - glm::floor(t / 289.0f) * 289.0f;
}

glm::vec4 permute(const glm::vec4& t)
{
    return mod289((t * 34.0f + 1.0f) * t);
}

float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float mix(float a, float b, float t)
{
    return a * (1.0f - t) + b * t;
}

// Classic 2D Perlin noise without lookup tables: a permutation polynomial modulo 289 picks
// the corner gradients, a Taylor step stands in for their inverse square root.
float perlin(float x, float y)
{
    glm::vec4 cell(std::floor(x), std::floor(y), std::floor(x) + 1.0f, std::floor(y) + 1.0f);
    glm::vec4 Pi = mod289(cell);
    glm::vec4 Pf(x - std::floor(x), y - std::floor(y), x - std::floor(x) - 1.0f, y - std::floor(y) - 1.0f);

    glm::vec4 ix(Pi.x, Pi.z, Pi.x, Pi.z);
    glm::vec4 iy(Pi.y, Pi.y, Pi.w, Pi.w);
    glm::vec4 fx(Pf.x, Pf.z, Pf.x, Pf.z);
    glm::vec4 fy(Pf.y, Pf.y, Pf.w, Pf.w);

    glm::vec4 i = permute(permute(ix) + iy);
    glm::vec4 gx = 2.0f * glm::fract(i / 41.0f) - 1.0f;
    glm::vec4 gy = glm::abs(gx) - 0.5f;
    gx = gx - glm::floor(gx + 0.5f);

    float corner[4];
    for (int k = 0; k < 4; ++k) {
        glm::vec2 g(gx[k], gy[k]);
        g *= 1.79284291400159f - 0.85373472095314f * glm::dot(g, g);
        corner[k] = glm::dot(g, glm::vec2(fx[k], fy[k]));
    }
    // Corners in the order 00, 10, 01, 11.
    float fadeX = fade(Pf.x);
    float fadeY = fade(Pf.y);
    float bottom = mix(corner[0], corner[1], fadeX);
    float top = mix(corner[2], corner[3], fadeX);
    return 2.3f * mix(bottom, top, fadeY);
}

// R holds one octave, each further channel one more, so the shader picks the detail by channel.
std::vector<uint8_t> noiseImage()
{
    std::vector<uint8_t> pixels(size_t(kNoiseSize) * kNoiseSize * 4);
    const float step = 1.0f / float(kNoiseSize - 1);
    for (int row = 0; row < kNoiseSize; ++row) {
        for (int column = 0; column < kNoiseSize; ++column) {
            float x = float(column) * step;
            float y = float(row) * step;
            float frequency = kBaseFrequency;
            float divisor = kOctaveWeightDivisor;
            float sum = 0.0f;
            uint8_t* pixel = &pixels[(size_t(row) * kNoiseSize + size_t(column)) * 4];
            for (int channel = 0; channel < 4; ++channel) {
                sum += perlin(frequency * x, frequency * y) / divisor;
                // The sum stays well inside (-1, 1): no clamping needed.
                pixel[channel] = uint8_t(int((sum + 1.0f) * 0.5f * 255.0f));
                frequency *= 2.0f;
                divisor *= kOctaveWeightDivisor;
            }
        }
    }
    return pixels;
}

// The next smaller mip level: each texel the rounded mean of a 2x2 block. Worked out here, not
// by the driver, so that every level is the same on every machine.
std::vector<uint8_t> halve(const std::vector<uint8_t>& level, int size)
{
    const int half = size / 2;
    std::vector<uint8_t> smaller(size_t(half) * half * 4);
    for (int row = 0; row < half; ++row) {
        for (int column = 0; column < half; ++column) {
            for (int channel = 0; channel < 4; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += level[((size_t(2 * row + dy) * size) + size_t(2 * column + dx)) * 4 + channel];
                smaller[(size_t(row) * half + column) * 4 + channel] = uint8_t((sum + 2) / 4);
            }
        }
    }
    return smaller;
}
}

GLuint createNoiseTexture()
{
    std::vector<uint8_t> pixels = noiseImage();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, kNoiseLevels, GL_RGBA8, kNoiseSize, kNoiseSize);
    int size = kNoiseSize;
    for (int level = 0; level < kNoiseLevels; ++level) {
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (size > 1) {
            pixels = halve(pixels, size);
            size /= 2;
        }
    }
    // A distant ball is a few pixels across: without the smaller levels each pixel would pick a
    // single texel, a speckle that changes whenever the ball rolls.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

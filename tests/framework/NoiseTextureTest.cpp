/*
 * Checks that createNoiseTexture leaves bound a 256 by 256 RGBA8 texture with immutable storage
 * and nine mip levels, where each level is the rounded 2x2 mean of the level above, and that the
 * image is identical from one call to the next. readBack pulls level 0 back as tightly packed
 * bytes. fnv1a, the 64-bit FNV-1a hash, reduces that image to one number so it can be pinned.
 */
#include "framework/NoiseTexture.h"
#include "tests/support/GlContext.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using NoiseTextureTest = GlTest;

std::vector<uint8_t> readBack(GLuint texture)
{
    // 256 x 256 texels at 4 bytes each is 262144 bytes; it reads level 0 only and assumes that
    // size.
    std::vector<uint8_t> pixels(256 * 256 * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

uint64_t fnv1a(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

TEST_F(NoiseTextureTest, IsAnImmutableRgba8ImageWithAFullMipChain)
{
    GLuint texture = createNoiseTexture();
    GLint bound = 0, immutable = 0, levels = 0, format = 0, w = 0, h = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(immutable, GL_TRUE);
    // 256, 128, ..., 1 gives log2(256) + 1 = 9 levels.
    EXPECT_EQ(levels, 9); // 256 down to 1
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(format, GL_RGBA8);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
}

// Each smaller level holds the rounded means of 2x2 blocks of the one above, down to one texel.
TEST_F(NoiseTextureTest, SmallerLevelsAreMeansOfTheLargerOnes)
{
    GLuint texture = createNoiseTexture();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> above = readBack(texture);
    // size is the width of the level being read: 128 at level 1 down to 1 at level 8. The texture
    // is still bound from readBack.
    for (int level = 1, size = 128; level < 9; ++level, size /= 2) {
        SCOPED_TRACE(level);
        std::vector<uint8_t> pixels(size_t(size) * size * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Every size/16-th row and column is sampled: 16 per axis from 128 down to 16, and every
        // texel below that.
        for (int row = 0; row < size; row += std::max(1, size / 16))
            for (int column = 0; column < size; column += std::max(1, size / 16))
                for (int c = 0; c < 4; ++c) {
                    // at indexes the level above, which is 2 * size wide.
                    auto at = [&](int r, int k) { return int(above[(size_t(r) * 2 * size + k) * 4 + c]); };
                    const int sum = at(2 * row, 2 * column) + at(2 * row, 2 * column + 1) + at(2 * row + 1, 2 * column) +
                                    at(2 * row + 1, 2 * column + 1);
                    // (sum + 2) / 4 rounds the mean to nearest, with halves going up. For example,
                    // 10 + 11 + 11 + 12 = 44 gives 46 / 4 = 11, and a sum of 6 gives 2.
                    ASSERT_EQ(pixels[(size_t(row) * size + column) * 4 + c], (sum + 2) / 4) << row << ", " << column;
                }
        // Each level is checked against the level actually stored above it, not against level 0.
        above = pixels;
    }
    glDeleteTextures(1, &texture);
}

TEST_F(NoiseTextureTest, ImageIsTheSameOnEveryRun)
{
    GLuint first = createNoiseTexture();
    GLuint second = createNoiseTexture();
    std::vector<uint8_t> pixels = readBack(first);
    EXPECT_EQ(readBack(second), pixels);

    // Row 0, column 0 samples a lattice point, where the noise is 0: (0 + 1) * 0.5 * 255.
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(pixels[channel], 127);

    const uint64_t kPinned = 0xf43364fe1476585bull;
    uint64_t actual = fnv1a(pixels);
    // When the image changes on purpose, the message prints the new hash to pin.
    EXPECT_EQ(actual, kPinned) << "actual hash: 0x" << std::hex << actual;

    // More octaves, more change from one pixel to the next.
    long change[4] = {};
    // Pixels are compared in memory order, so each row end also counts once. Channel 3 must change
    // more than channel 0, and channel 0 must change at all.
    for (int i = 1; i < 256 * 256; ++i)
        for (int c = 0; c < 4; ++c)
            change[c] += std::abs(int(pixels[4 * i + c]) - int(pixels[4 * (i - 1) + c]));
    EXPECT_GT(change[0], 0);
    EXPECT_GT(change[3], change[0]);
    GLuint textures[] = {first, second};
    glDeleteTextures(2, textures);
}

} // namespace

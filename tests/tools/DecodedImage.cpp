/*
 * Decodes asset images into packed 8-bit RGBA rows for tests, from DDS files through squish or
 * from other files through stb_image. Any failure returns an empty image, so callers check empty()
 * before sampling.
 */
#include "tests/tools/DecodedImage.h"

#include <squish.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

// A missing or unreadable file yields an empty string, which fromDds then rejects by its size.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

DecodedImage DecodedImage::fromDds(const std::string& path, int level)
{
    DecodedImage image;
    const std::string bytes = readBytes(path);
    if (bytes.size() < 128 || bytes.compare(0, 4, "DDS ") != 0)
        return image;
    std::uint32_t height, width, levels, fourCc;
    std::memcpy(&height, bytes.data() + 12, 4);
    std::memcpy(&width, bytes.data() + 16, 4);
    std::memcpy(&levels, bytes.data() + 28, 4);
    std::memcpy(&fourCc, bytes.data() + 84, 4);
    const bool dxt1 = fourCc == 0x31545844, dxt5 = fourCc == 0x35545844;
    // The level must lie below the file's level count, and a count of 0 is treated as one level.
    if ((!dxt1 && !dxt5) || level < 0 || std::uint32_t(level) >= std::max(levels, 1u))
        return image;
    size_t offset = 128, size = 0;
    // Each pass adds the previous level's size and halves the dimensions, never below 1. Blocks
    // are 4x4, rounded up, at 8 bytes for DXT1 and 16 for DXT5. For example, level 1 of a 256x128
    // DXT5 file starts at 128 + 64*32*16 = 32896 and is 128x64.
    for (int l = 0; l <= level; ++l) {
        offset += size;
        width = std::max(1u, l == 0 ? width : width / 2);
        height = std::max(1u, l == 0 ? height : height / 2);
        size = size_t((width + 3) / 4) * size_t((height + 3) / 4) * (dxt1 ? 8 : 16);
    }
    if (bytes.size() < offset + size)
        return image;
    image.w = int(width);
    image.h = int(height);
    image.pixels.resize(size_t(width) * height * 4);
    squish::DecompressImage(image.pixels.data(), image.w, image.h, bytes.data() + offset, dxt1 ? squish::kDxt1 : squish::kDxt5);
    return image;
}

DecodedImage DecodedImage::fromFile(const std::string& path)
{
    DecodedImage image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.w, &image.h, &channels, 4);
    if (!data)
        return DecodedImage();
    image.pixels.assign(data, data + size_t(image.w) * size_t(image.h) * 4);
    stbi_image_free(data);
    return image;
}

glm::vec4 DecodedImage::texel(int x, int y) const
{
    const std::uint8_t* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

glm::vec4 DecodedImage::at(glm::vec2 st) const
{
    // Keeps only the fractional part, so 1.25 samples like 0.25 and -0.25 like 0.75; the min
    // catches rounding up to w.
    st -= glm::floor(st);
    return texel(std::min(w - 1, int(st.x * float(w))), std::min(h - 1, int(st.y * float(h))));
}

glm::vec4 DecodedImage::atClamped(glm::vec2 st) const
{
    st = glm::clamp(st, 0.0f, 1.0f);
    return texel(std::min(w - 1, int(st.x * float(w))), std::min(h - 1, int(st.y * float(h))));
}

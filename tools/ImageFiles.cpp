#include "tools/ImageFiles.h"

#include <stb/stb_dxt.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kPixelFormatSize = 32;
// DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_MIPMAPCOUNT | DDSD_LINEARSIZE
constexpr std::uint32_t kHeaderFlags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000;
constexpr std::uint32_t kFourCcFlag = 0x4;      // DDPF_FOURCC
constexpr std::uint32_t kTextureCaps = 0x1000;  // DDSCAPS_TEXTURE
constexpr double kTentRadius = 1.5;             // mip filter reach, in texels of the smaller level
constexpr std::uint32_t kMipChainCaps = kTextureCaps | 0x8 | 0x400000;  // | DDSCAPS_COMPLEX | DDSCAPS_MIPMAP

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

std::uint32_t fourCc(const char* code)
{
    return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
           std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

bool writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::printf("ovu_assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Blocks of one level, rows in stored order. Levels below 4 texels on a side fill their one
// block by repeating the edge texels, which the sampler never reads.
std::vector<std::uint8_t> compressBlocks(const Canvas& image, DdsFormat format)
{
    const std::vector<std::uint8_t> rgba = image.rgba8();
    const int width = image.width(), height = image.height();
    const bool alpha = format == DdsFormat::Dxt5;
    std::vector<std::uint8_t> blocks;
    blocks.reserve(size_t((width + 3) / 4) * size_t((height + 3) / 4) * (alpha ? 16 : 8));
    std::uint8_t source[64];
    std::uint8_t block[16];
    for (int by = 0; by < height; by += 4) {
        for (int bx = 0; bx < width; bx += 4) {
            for (int y = 0; y < 4; ++y) {
                const size_t row = size_t(std::min(by + y, height - 1));
                for (int x = 0; x < 4; ++x) {
                    const size_t column = size_t(std::min(bx + x, width - 1));
                    for (int c = 0; c < 4; ++c)
                        source[(y * 4 + x) * 4 + c] = rgba[(row * size_t(width) + column) * 4 + size_t(c)];
                }
            }
            stb_compress_dxt_block(block, source, alpha ? 1 : 0, STB_DXT_HIGHQUAL);
            blocks.insert(blocks.end(), block, block + (alpha ? 16 : 8));
        }
    }
    return blocks;
}

// Weights of the source texels for each of `to` texels spread over `from` texels: a tent
// reaching 1.5 destination texels either side of the centre ([1 3 5 5 3 1] / 18 when
// halving), cut off at the image's edges. A 2 x 2 box keeps detail of four texels' period
// at full strength, and the goal net then shows as a coarse checkerboard in the distance;
// this lets such detail fade into its average.
std::vector<std::vector<std::pair<int, float>>> tentWeights(int from, int to)
{
    std::vector<std::vector<std::pair<int, float>>> weights(static_cast<size_t>(to));
    const double scale = double(from) / double(to);
    const double radius = kTentRadius * scale;
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale;
        double total = 0.0;
        auto& row = weights[size_t(i)];
        for (int s = std::max(0, int(centre - radius)); s < from && s < centre + radius; ++s) {
            const double w = 1.0 - std::abs(s + 0.5 - centre) / radius;
            if (w > 0.0) {
                row.emplace_back(s, float(w));
                total += w;
            }
        }
        for (auto& entry : row)
            entry.second = float(entry.second / total);
    }
    return weights;
}

// The next mip level: each texel the area average of the texels it covers, its colour
// weighted by their alpha so that the colour of clear texels cannot bleed into a visible
// edge (the net's strands, the overlay's panels).
Canvas halfSize(const Canvas& image)
{
    const int width = std::max(1, image.width() / 2), height = std::max(1, image.height() / 2);
    const auto across = tentWeights(image.width(), width), down = tentWeights(image.height(), height);
    Canvas half(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            glm::vec3 colour(0.0f), weightedColour(0.0f);
            float alpha = 0.0f;
            for (const auto& [sy, wy] : down[size_t(y)]) {
                for (const auto& [sx, wx] : across[size_t(x)]) {
                    const glm::vec4& texel = image.at(sx, sy);
                    const float w = wx * wy;
                    colour += w * glm::vec3(texel);
                    weightedColour += w * texel.a * glm::vec3(texel);
                    alpha += w * texel.a;
                }
            }
            half.at(x, y) = glm::vec4(alpha > 0.0f ? weightedColour / alpha : colour, alpha);
        }
    }
    return half;
}

} // namespace

bool writeDds(const std::string& path, const Canvas& image, DdsFormat format)
{
    // Level 0, then each half as large down to 1 x 1.
    std::vector<std::uint8_t> levels = compressBlocks(image, format);
    const std::uint32_t levelZeroSize = std::uint32_t(levels.size());
    std::uint32_t levelCount = 1;
    for (Canvas level = image; level.width() > 1 || level.height() > 1; ++levelCount) {
        level = halfSize(level);
        const std::vector<std::uint8_t> blocks = compressBlocks(level, format);
        levels.insert(levels.end(), blocks.begin(), blocks.end());
    }

    std::vector<std::uint8_t> out;
    out.reserve(128 + levels.size());
    put32(out, fourCc("DDS "));
    put32(out, kHeaderSize);
    put32(out, kHeaderFlags);
    put32(out, std::uint32_t(image.height()));
    put32(out, std::uint32_t(image.width()));
    put32(out, levelZeroSize);                  // linear size of level 0
    put32(out, 0);                              // depth
    put32(out, levelCount);
    for (int i = 0; i < 11; ++i)
        put32(out, 0);
    put32(out, kPixelFormatSize);
    put32(out, kFourCcFlag);
    put32(out, fourCc(format == DdsFormat::Dxt1 ? "DXT1" : "DXT5"));
    for (int i = 0; i < 5; ++i)
        put32(out, 0);                          // bit count and masks
    put32(out, levelCount > 1 ? kMipChainCaps : kTextureCaps);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);                          // caps 2 to 4, reserved
    out.insert(out.end(), levels.begin(), levels.end());
    return writeAll(path, out);
}

bool writeJpeg(const std::string& path, const Canvas& image, int quality)
{
    const std::vector<std::uint8_t> rgb = image.rgb8();
    if (!stbi_write_jpg(path.c_str(), image.width(), image.height(), 3, rgb.data(), quality)) {
        std::printf("ovu_assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writePng(const std::string& path, const Canvas& image)
{
    const std::vector<std::uint8_t> rgba = image.rgba8();
    if (!stbi_write_png(path.c_str(), image.width(), image.height(), 4, rgba.data(), image.width() * 4)) {
        std::printf("ovu_assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        std::printf("ovu_assetgen: cannot read %s\n", from.c_str());
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return writeAll(to, bytes);
}

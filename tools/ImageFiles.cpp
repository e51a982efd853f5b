#include "tools/ImageFiles.h"

#include <stb/stb_dxt.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kPixelFormatSize = 32;
// DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_MIPMAPCOUNT | DDSD_LINEARSIZE
constexpr std::uint32_t kHeaderFlags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000;
constexpr std::uint32_t kFourCcFlag = 0x4;      // DDPF_FOURCC
constexpr std::uint32_t kTextureCaps = 0x1000;  // DDSCAPS_TEXTURE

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

std::vector<std::uint8_t> compressBlocks(const Canvas& image, DdsFormat format)
{
    const std::vector<std::uint8_t> rgba = image.rgba8();
    const int width = image.width(), height = image.height();
    const bool alpha = format == DdsFormat::Dxt5;
    std::vector<std::uint8_t> blocks;
    blocks.reserve(size_t(width / 4) * size_t(height / 4) * (alpha ? 16 : 8));
    std::uint8_t source[64];
    std::uint8_t block[16];
    for (int by = 0; by < height; by += 4) {
        for (int bx = 0; bx < width; bx += 4) {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    for (int c = 0; c < 4; ++c)
                        source[(y * 4 + x) * 4 + c] = rgba[(size_t(by + y) * size_t(width) + size_t(bx + x)) * 4 + size_t(c)];
            stb_compress_dxt_block(block, source, alpha ? 1 : 0, STB_DXT_HIGHQUAL);
            blocks.insert(blocks.end(), block, block + (alpha ? 16 : 8));
        }
    }
    return blocks;
}

} // namespace

bool writeDds(const std::string& path, const Canvas& image, DdsFormat format)
{
    const std::vector<std::uint8_t> blocks = compressBlocks(image, format);
    std::vector<std::uint8_t> out;
    out.reserve(128 + blocks.size());
    put32(out, fourCc("DDS "));
    put32(out, kHeaderSize);
    put32(out, kHeaderFlags);
    put32(out, std::uint32_t(image.height()));
    put32(out, std::uint32_t(image.width()));
    put32(out, std::uint32_t(blocks.size()));  // linear size of level 0
    put32(out, 0);                              // depth
    put32(out, 1);                              // mip levels stored
    for (int i = 0; i < 11; ++i)
        put32(out, 0);
    put32(out, kPixelFormatSize);
    put32(out, kFourCcFlag);
    put32(out, fourCc(format == DdsFormat::Dxt1 ? "DXT1" : "DXT5"));
    for (int i = 0; i < 5; ++i)
        put32(out, 0);                          // bit count and masks
    put32(out, kTextureCaps);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);                          // caps 2 to 4, reserved
    out.insert(out.end(), blocks.begin(), blocks.end());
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

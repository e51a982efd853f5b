#include "framework/Texture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
const char* const kTextureDirectory = "assets/textures/";

constexpr size_t kHeaderSize = 124; // bytes after the four-byte magic
constexpr long kDataOffset = 128;   // magic and header
// Offsets of the fields read, within the 124-byte header.
constexpr size_t kFlagsOffset = 4;
constexpr size_t kHeightOffset = 8;
constexpr size_t kWidthOffset = 12;
constexpr size_t kLinearSizeOffset = 16;
constexpr size_t kMipCountOffset = 24;
constexpr size_t kFourCcOffset = 80;
constexpr uint32_t kMipCountFlag = 0x20000; // DDSD_MIPMAPCOUNT: the mip count field is valid

constexpr uint32_t kFourCcDxt1 = 0x31545844;
constexpr uint32_t kFourCcDxt3 = 0x33545844;
constexpr uint32_t kFourCcDxt5 = 0x35545844;

uint32_t readLittleEndian32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Format and bytes per 4x4 block; false for anything but DXT1, DXT3 and DXT5.
bool blockFormat(uint32_t fourCc, GLenum& format, uint32_t& blockSize)
{
    switch (fourCc) {
    case kFourCcDxt1: format = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT; blockSize = 8; return true;
    case kFourCcDxt3: format = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT; blockSize = 16; return true;
    case kFourCcDxt5: format = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT; blockSize = 16; return true;
    default: return false;
    }
}

// Bytes of one level: whole 4x4 blocks in each direction.
uint64_t levelSize(uint32_t width, uint32_t height, uint32_t blockSize)
{
    return uint64_t((width + 3) / 4) * ((height + 3) / 4) * blockSize;
}

// Levels of a full chain, from width x height down to 1 x 1.
uint32_t fullChainLength(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    for (uint32_t side = std::max(width, height); side > 1; side /= 2)
        ++levels;
    return levels;
}
}

Texture::Texture(const std::string& fileName)
{
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen((kTextureDirectory + fileName).c_str(), "rb"));
    if (!file)
        return;

    unsigned char magic[4];
    if (std::fread(magic, 1, 4, file.get()) != 4 || std::memcmp(magic, "DDS ", 4) != 0)
        return;
    unsigned char header[kHeaderSize];
    if (std::fread(header, 1, kHeaderSize, file.get()) != kHeaderSize)
        return;
    uint32_t height = readLittleEndian32(header + kHeightOffset);
    uint32_t width = readLittleEndian32(header + kWidthOffset);
    uint32_t linearSize = readLittleEndian32(header + kLinearSizeOffset);
    uint32_t storedLevels = 1;
    if (readLittleEndian32(header + kFlagsOffset) & kMipCountFlag)
        storedLevels = std::max(1u, readLittleEndian32(header + kMipCountOffset));

    GLenum format = 0;
    uint32_t blockSize = 0;
    if (!blockFormat(readLittleEndian32(header + kFourCcOffset), format, blockSize))
        return;

    // Header values are not trusted: the size is checked against the driver's limit, and
    // every level the file claims must be there in full (level 0 also by the header's
    // linear size). Levels past 1 x 1 do not exist and are not read.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width == 0 || height == 0 || width > uint32_t(maxSize) || height > uint32_t(maxSize))
        return;
    if (linearSize < levelSize(width, height, blockSize))
        return;
    const uint32_t levelCount = std::min(storedLevels, fullChainLength(width, height));
    uint64_t dataSize = 0;
    for (uint32_t level = 0; level < levelCount; ++level)
        dataSize += levelSize(std::max(1u, width >> level), std::max(1u, height >> level), blockSize);
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return;
    long fileSize = std::ftell(file.get());
    if (fileSize < kDataOffset || uint64_t(fileSize - kDataOffset) < dataSize)
        return;
    if (std::fseek(file.get(), kDataOffset, SEEK_SET) != 0)
        return;
    std::vector<unsigned char> data(dataSize);
    if (std::fread(data.data(), 1, data.size(), file.get()) != data.size())
        return;
    file.reset();

    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    // The file's own levels when it has them (a short chain ends the texture at its last
    // level); the driver builds the chain only for a file of level 0 alone.
    const unsigned char* levelData = data.data();
    for (uint32_t level = 0; level < levelCount; ++level) {
        const uint32_t levelWidth = std::max(1u, width >> level), levelHeight = std::max(1u, height >> level);
        const uint64_t size = levelSize(levelWidth, levelHeight, blockSize);
        glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), format, GLsizei(levelWidth), GLsizei(levelHeight), 0,
                               GLsizei(size), levelData);
        levelData += size;
    }
    if (levelCount == 1)
        glGenerateMipmap(GL_TEXTURE_2D);
    else
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levelCount - 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    loaded = true;
}

Texture::~Texture()
{
    if (loaded)
        glDeleteTextures(1, &handle);
}

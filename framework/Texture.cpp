#include "framework/Texture.h"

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
constexpr size_t kHeightOffset = 8;
constexpr size_t kWidthOffset = 12;
constexpr size_t kLinearSizeOffset = 16;
constexpr size_t kFourCcOffset = 80;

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

    GLenum format = 0;
    uint32_t blockSize = 0;
    if (!blockFormat(readLittleEndian32(header + kFourCcOffset), format, blockSize))
        return;

    // Header values are not trusted: the size is checked against the driver's limit and
    // the level-0 data must be there in full, both by the header and in the file. Stored
    // mip levels after it are never read; the chain is generated.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width == 0 || height == 0 || width > uint32_t(maxSize) || height > uint32_t(maxSize))
        return;
    uint64_t uploadSize = uint64_t((width + 3) / 4) * ((height + 3) / 4) * blockSize;
    if (linearSize < uploadSize)
        return;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return;
    long fileSize = std::ftell(file.get());
    if (fileSize < kDataOffset || uint64_t(fileSize - kDataOffset) < uploadSize)
        return;
    if (std::fseek(file.get(), kDataOffset, SEEK_SET) != 0)
        return;
    std::vector<unsigned char> data(uploadSize);
    if (std::fread(data.data(), 1, data.size(), file.get()) != data.size())
        return;
    file.reset();

    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, GLsizei(width), GLsizei(height), 0, GLsizei(uploadSize),
                           data.data());
    glGenerateMipmap(GL_TEXTURE_2D);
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

// Fuzzes the DDS loader on files under assets/textures/ of a scratch folder, in a real GL
// context. The oracle is the loader's contract, worked out here from the bytes: a file is
// loaded exactly when it has the magic, a DXT1/3/5 code, a size of 1 to the driver's limit
// in each direction, the whole level-0 data by its linear size, and in the file every level
// it counts (up to 1 x 1; level 0 alone without a valid mip count); the driver must then hold
// a texture of that size, with no GL error on the way.
#include "framework/Texture.h"
#include "fuzz/FuzzSupport.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {
constexpr size_t kDataOffset = 128;

uint32_t field(const uint8_t* data, size_t offset)
{
    return uint32_t(data[offset]) | uint32_t(data[offset + 1]) << 8 | uint32_t(data[offset + 2]) << 16 |
           uint32_t(data[offset + 3]) << 24;
}

GLint maxTextureSize = 0;

bool expectLoad(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height)
{
    if (size < kDataOffset || std::memcmp(data, "DDS ", 4) != 0)
        return false;
    height = field(data, 12);
    width = field(data, 16);
    uint64_t linearSize = field(data, 20);
    uint32_t fourCc = field(data, 84);
    uint64_t blockSize;
    if (fourCc == 0x31545844)
        blockSize = 8;
    else if (fourCc == 0x33545844 || fourCc == 0x35545844)
        blockSize = 16;
    else
        return false;
    if (width == 0 || height == 0 || width > uint32_t(maxTextureSize) || height > uint32_t(maxTextureSize))
        return false;
    auto levelSize = [&](uint32_t level) {
        const uint64_t w = std::max(1u, width >> level), h = std::max(1u, height >> level);
        return (w + 3) / 4 * ((h + 3) / 4) * blockSize;
    };
    uint32_t levels = 1;
    if (field(data, 8) & 0x20000) // the mip count is valid
        levels = std::max(1u, field(data, 28));
    uint64_t dataSize = 0;
    for (uint32_t level = 0; level < levels && (std::max(width, height) >> level) >= 1; ++level)
        dataSize += levelSize(level);
    return linearSize >= levelSize(0) && size - kDataOffset >= dataSize;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    openHiddenGlContext();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    std::filesystem::current_path(scratchDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeScratchFile("assets/textures/fuzz.dds", data, size);
    uint32_t width = 0, height = 0;
    bool expected = expectLoad(data, size, width, height);
    GLuint handle = 0;
    {
        Texture texture("fuzz.dds");
        check(texture.loaded == expected);
        check(glGetError() == GL_NO_ERROR);
        if (texture.loaded) {
            handle = texture.handle;
            check(glIsTexture(handle));
            GLint levelWidth = 0, levelHeight = 0;
            glBindTexture(GL_TEXTURE_2D, handle);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &levelWidth);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &levelHeight);
            check(uint32_t(levelWidth) == width && uint32_t(levelHeight) == height);
        }
    }
    check(handle == 0 || !glIsTexture(handle));
    return 0;
}

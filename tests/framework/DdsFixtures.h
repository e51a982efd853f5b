#pragma once

// DDS files built byte by byte, for texture fixtures.

#include <cstdint>
#include <string>

constexpr uint32_t kDxt1 = 0x31545844;
constexpr uint32_t kDxt3 = 0x33545844;
constexpr uint32_t kDxt5 = 0x35545844;

inline void putLittleEndian32(std::string& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// Magic, a 124-byte header with the fields the loader reads (and a plausible rest), data.
inline std::string ddsFile(uint32_t fourCc, uint32_t width, uint32_t height, uint32_t linearSize,
                           const std::string& data, const std::string& magic = "DDS ")
{
    std::string bytes = magic + std::string(124, '\0');
    putLittleEndian32(bytes, 4, 124);           // header size
    putLittleEndian32(bytes, 8, 0x81007);       // caps, height, width, pixel format, linear size
    putLittleEndian32(bytes, 12, height);
    putLittleEndian32(bytes, 16, width);
    putLittleEndian32(bytes, 20, linearSize);
    putLittleEndian32(bytes, 76, 32);           // pixel format size
    putLittleEndian32(bytes, 80, 0x4);          // four-character code present
    putLittleEndian32(bytes, 84, fourCc);
    return bytes + data;
}

// The same file marked as storing `levels` mip levels (the data must then hold them in turn).
inline std::string withMipCount(std::string bytes, uint32_t levels)
{
    putLittleEndian32(bytes, 8, 0x81007 | 0x20000); // ... and the mip count field
    putLittleEndian32(bytes, 28, levels);
    return bytes;
}

// One DXT1 block of a single RGB565 colour; transparent selects the punch-through texel
// (colour 0 <= colour 1 and every index 3) instead.
inline std::string dxt1Block(uint16_t rgb565, bool transparent = false)
{
    std::string block(8, '\0');
    block[0] = char(rgb565 & 0xFF);
    block[1] = char(rgb565 >> 8);
    block[2] = block[0];
    block[3] = block[1];
    uint32_t indices = transparent ? 0xFFFFFFFFu : 0u;
    putLittleEndian32(block, 4, indices);
    return block;
}

// Bytes of a repeating pattern, so that neighbouring blocks differ.
inline std::string patternBlocks(size_t bytes, uint8_t seed)
{
    std::string data(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i)
        data[i] = char((i * 37 + seed) & 0xFF);
    return data;
}

constexpr uint16_t kMagenta565 = 0xF81F; // (255, 0, 255)
constexpr uint16_t kWhite565 = 0xFFFF;

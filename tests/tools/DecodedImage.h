#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

std::string readBytes(const std::string& path);

// An asset image decoded to 8-bit RGBA, row 0 first, for checking what the game will sample.
class DecodedImage {
public:
    // One mip level of a DXT1/DXT5 DDS file; empty when the file is missing, not one of those
    // or without that level.
    static DecodedImage fromDds(const std::string& path, int level = 0);
    // A JPEG or PNG through stb_image, expanded to RGBA.
    static DecodedImage fromFile(const std::string& path);

    bool empty() const { return pixels.empty(); }
    int width() const { return w; }
    int height() const { return h; }
    // Colour in 0..1 of texel (x, y).
    glm::vec4 texel(int x, int y) const;
    // Nearest texel to texture coordinate st (s right, t down from row 0), wrapping like GL_REPEAT.
    glm::vec4 at(glm::vec2 st) const;
    // The same, clamped to the edge texels like GL_CLAMP_TO_EDGE (the sky's cube map).
    glm::vec4 atClamped(glm::vec2 st) const;

private:
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
};

#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

// A pixel rectangle of a texture atlas: columns x0..x1-1, rows y0..y1-1 (row 0 is the first stored row).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    // The rectangle in texture coordinates (s right, t down), for mapping model faces onto it.
    glm::vec2 uvMin(int texWidth, int texHeight) const { return {float(x0) / texWidth, float(y0) / texHeight}; }
    glm::vec2 uvMax(int texWidth, int texHeight) const { return {float(x1) / texWidth, float(y1) / texHeight}; }
    // The texture coordinate of `local` (0..1 across the rectangle) in a square atlas.
    glm::vec2 uv(int atlasSize, glm::vec2 local) const
    {
        return uvMin(atlasSize, atlasSize) + (uvMax(atlasSize, atlasSize) - uvMin(atlasSize, atlasSize)) * local;
    }
};

// Linear RGBA image in floats (0..1), row 0 first. Painting is done by per-pixel functions, like a
// fragment shader, which keeps every texture a pure function of its pixel position.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    glm::vec4& at(int x, int y) { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
    const glm::vec4& at(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }

    // f(local) -> vec4 for every pixel of the rectangle; local is the pixel centre in 0..1 across the
    // rectangle (s right, t down). Writes replace what was there.
    template <class F>
    void paint(const PixelRect& r, F f)
    {
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                at(x, y) = f(glm::vec2((x - r.x0 + 0.5f) / r.width(), (y - r.y0 + 0.5f) / r.height()));
    }
    template <class F>
    void paint(F f) { paint(PixelRect{0, 0, w, h}, f); }

    // Clamped 8-bit channels, rows in stored order.
    std::vector<std::uint8_t> rgba8() const;
    std::vector<std::uint8_t> rgb8() const;

private:
    int w, h;
    std::vector<glm::vec4> pixels;
};

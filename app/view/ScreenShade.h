#pragma once

#include <glm/glm.hpp>

#include <memory>

class Shader;
struct ScreenBox;

// A rectangle of one colour blended over the picture, in window pixels from the lower-left
// corner: it dims the match behind its result and backs the heads-up signs that must read over
// anything. One small program and an empty vertex array; the corners come from the vertex index.
class ScreenShade {
public:
    ScreenShade();
    ~ScreenShade();
    ScreenShade(const ScreenShade&) = delete;
    ScreenShade& operator=(const ScreenShade&) = delete;

    // Over a width x height window, with the blending the game keeps on (source alpha).
    void draw(const ScreenBox& box, const glm::vec4& colour, int width, int height) const;

private:
    std::unique_ptr<Shader> program;
    unsigned vertexArray = 0;
};

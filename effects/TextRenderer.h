#pragma once

#include "framework/Shader.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

struct FT_Bitmap_;

// One rasterised character of the font.
struct Glyph {
    GLuint texture = 0;       // coverage in the red channel; 0 for an empty glyph
    glm::ivec2 size{0};       // bitmap width and rows, pixels
    glm::ivec2 bearing{0};    // left offset from the pen, top offset above the baseline, pixels
    GLuint advance = 0;       // pen advance in 1/64 pixel (FreeType's 26.6 fixed point)
};

// Where a string's glyphs land, relative to its pen start and baseline (x to the right, y up),
// in the units of the projection. Empty (left >= right) when nothing would be drawn.
struct TextBox {
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;

    bool empty() const { return right <= left; }
    float width() const { return empty() ? 0.0f : right - left; }
    TextBox scaled(float scale) const { return {left * scale, right * scale, bottom * scale, top * scale}; }
};

// Screen text in the game's font: the 128 ASCII codes rasterised once at 48 pixels,
// one textured quad per character when drawn.
class TextRenderer {
public:
    static constexpr const char* kFontPath = "assets/fonts/impact.ttf";
    static constexpr unsigned kPixelHeight = 48;
    static constexpr int kGlyphCount = 128;

    // Leaves GL_UNPACK_ALIGNMENT at 1 for good: glyph rows are tightly packed bytes.
    explicit TextRenderer(std::shared_ptr<Shader> textShader);
    ~TextRenderer();

    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Baseline starts at (x, y) in the units of the shader's "projection"; the shader's
    // program stays current afterwards. A byte without a glyph draws nothing and keeps the pen.
    void renderText(Shader& shader, const std::string& text, float x, float y, float scale,
                    const glm::vec3& color);

    // The box renderText fills with the same text and scale: the glyph quads, pen arithmetic
    // included. It grows linearly with the scale, so one measurement at scale 1 serves all.
    TextBox measureText(const std::string& text, float scale = 1.0f) const;

    // renderText with a rim of `outline` colour `thickness` units wide around every glyph, so
    // the text reads over any background.
    void renderOutlinedText(Shader& shader, const std::string& text, float x, float y, float scale,
                            const glm::vec3& color, const glm::vec3& outline, float thickness);

    // Uploads a rendered FreeType bitmap as a GL_RED texture, whatever its row pitch or
    // pixel mode (modes other than 8-bit grey and 1-bit mono upload as empty coverage).
    static GLuint createGlyphTexture(const FT_Bitmap_& bitmap);

    std::map<char, Glyph> glyphs;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0; // six (x, y, u, v) vertices, rewritten per character
    std::shared_ptr<Shader> shader;

private:
    void loadGlyphs();
};

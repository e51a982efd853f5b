#include "effects/TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

namespace {

constexpr int kFloatsPerVertex = 4; // x, y, u, v
constexpr int kVerticesPerQuad = 6;
constexpr GLsizeiptr kQuadBytes = kVerticesPerQuad * kFloatsPerVertex * sizeof(float); // 96

// The bitmap as tightly packed rows of one byte per pixel, top row first. FreeType rows may
// be padded (pitch > width) or flow upwards (negative pitch), and embedded strikes may be
// 1 bit per pixel; reading them as width x rows bytes would skew or overrun them.
std::vector<unsigned char> coverageRows(const FT_Bitmap& bitmap)
{
    const size_t width = bitmap.width;
    const size_t rows = bitmap.rows;
    std::vector<unsigned char> tight(width * rows, 0);
    if (!bitmap.buffer || tight.empty())
        return tight;

    const long pitch = bitmap.pitch;
    const unsigned char* top = bitmap.buffer;
    if (pitch < 0)
        top -= pitch * static_cast<long>(rows - 1);
    for (size_t row = 0; row < rows; ++row) {
        const unsigned char* source = top + pitch * static_cast<long>(row);
        unsigned char* target = tight.data() + row * width;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::copy(source, source + width, target);
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (size_t x = 0; x < width; ++x)
                target[x] = (source[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
        }
    }
    return tight;
}

} // namespace

TextRenderer::TextRenderer(std::shared_ptr<Shader> textShader)
    : shader(std::move(textShader))
{
    loadGlyphs();

    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, kQuadBytes, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, kFloatsPerVertex, GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

TextRenderer::~TextRenderer()
{
    for (const auto& entry : glyphs)
        glDeleteTextures(1, &entry.second.texture); // 0 for empty glyphs: ignored by GL
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
}

void TextRenderer::loadGlyphs()
{
    // Each FreeType call below fails harmlessly on a null handle, so a failed step only
    // leads to the next step's message and an empty glyph table.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library))
        std::cout << "ERROR::FREETYPE: Could not init FreeType Library" << std::endl;
    if (FT_New_Face(library, kFontPath, 0, &face)) {
        std::cout << "ERROR::FREETYPE: Failed to load font" << std::endl;
        face = nullptr;
    }
    if (face)
        FT_Set_Pixel_Sizes(face, 0, kPixelHeight);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    for (int code = 0; code < kGlyphCount; ++code) {
        if (!face || FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER)) {
            std::cout << "ERROR::FREETYTPE: Failed to load Glyph" << std::endl;
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        Glyph glyph;
        glyph.texture = createGlyphTexture(slot->bitmap);
        glyph.size = glm::ivec2(static_cast<int>(slot->bitmap.width), static_cast<int>(slot->bitmap.rows));
        glyph.bearing = glm::ivec2(slot->bitmap_left, slot->bitmap_top);
        glyph.advance = static_cast<GLuint>(slot->advance.x);
        glyphs.emplace(static_cast<char>(code), glyph);
    }

    glBindTexture(GL_TEXTURE_2D, 0);
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
}

GLuint TextRenderer::createGlyphTexture(const FT_Bitmap_& bitmap)
{
    const std::vector<unsigned char> pixels = coverageRows(bitmap);

    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(bitmap.width), static_cast<GLsizei>(bitmap.rows),
                 0, GL_RED, GL_UNSIGNED_BYTE, pixels.empty() ? nullptr : pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    return texture;
}

void TextRenderer::renderText(Shader& textShader, const std::string& text, float x, float y, float scale,
                              const glm::vec3& color)
{
    glUseProgram(textShader.handle);
    textShader.setUniform("textColor", color);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray);

    for (char c : text) {
        // Unknown bytes (failed glyphs, codes >= 128) get an all-zero glyph: an empty quad
        // that leaves the pen where it was.
        const Glyph& glyph = glyphs[c];

        const float xpos = x + glyph.bearing.x * scale;
        const float ypos = y - (glyph.size.y - glyph.bearing.y) * scale;
        const float w = glyph.size.x * scale;
        const float h = glyph.size.y * scale;
        // The bitmap's first row is its top, hence v = 0 at the top of the quad.
        const float vertices[kVerticesPerQuad][kFloatsPerVertex] = {
            {xpos, ypos + h, 0.0f, 0.0f},
            {xpos, ypos, 0.0f, 1.0f},
            {xpos + w, ypos, 1.0f, 1.0f},
            {xpos, ypos + h, 0.0f, 0.0f},
            {xpos + w, ypos, 1.0f, 1.0f},
            {xpos + w, ypos + h, 1.0f, 0.0f},
        };
        glBindTexture(GL_TEXTURE_2D, glyph.texture);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, kQuadBytes, vertices);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDrawArrays(GL_TRIANGLES, 0, kVerticesPerQuad);

        // Whole pixels only: the 1/64 fraction is dropped before scaling.
        x += static_cast<float>(glyph.advance >> 6) * scale;
    }

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TextBox TextRenderer::measureText(const std::string& text, float scale) const
{
    TextBox box;
    box.left = box.bottom = 1e30f;
    box.right = box.top = -1e30f;
    float x = 0.0f;
    for (char c : text) {
        const auto found = glyphs.find(c);
        if (found == glyphs.end())
            continue; // drawn as an empty glyph that keeps the pen
        const Glyph& glyph = found->second;
        if (glyph.size.x > 0 && glyph.size.y > 0) {
            const float xpos = x + glyph.bearing.x * scale;
            const float ypos = -(glyph.size.y - glyph.bearing.y) * scale;
            box.left = std::min(box.left, xpos);
            box.right = std::max(box.right, xpos + glyph.size.x * scale);
            box.bottom = std::min(box.bottom, ypos);
            box.top = std::max(box.top, ypos + glyph.size.y * scale);
        }
        x += static_cast<float>(glyph.advance >> 6) * scale;
    }
    return box.right < box.left ? TextBox{} : box;
}

void TextRenderer::renderOutlinedText(Shader& textShader, const std::string& text, float x, float y, float scale,
                                      const glm::vec3& color, const glm::vec3& outline, float thickness)
{
    // Eight copies around the text, then the text over them. The copies leave the depth buffer
    // alone: where depth testing is on, the text would fail against them at the same depth.
    constexpr int kDirections = 8;
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glDepthMask(GL_FALSE);
    for (int k = 0; k < kDirections; ++k) {
        const float angle = 6.2831853f * static_cast<float>(k) / kDirections;
        renderText(textShader, text, x + thickness * std::cos(angle), y + thickness * std::sin(angle), scale, outline);
    }
    glDepthMask(depthWrites);
    renderText(textShader, text, x, y, scale, color);
}

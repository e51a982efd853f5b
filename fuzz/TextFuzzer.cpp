// Fuzzes the text renderer's string drawing with arbitrary bytes, in a real GL context
// with the game's font and text program. The first byte picks the scale, the rest is the
// text. Afterwards the renderer must have left the state it promises (its program current,
// no vertex array or texture bound) and raised no GL error.
#include "effects/TextRenderer.h"
#include "framework/Shader.h"
#include "fuzz/FuzzSupport.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <memory>

namespace {
constexpr int kWidth = 64;
constexpr int kHeight = 64;

std::shared_ptr<Shader> textShader;
std::unique_ptr<TextRenderer> renderer;

GLint boundValue(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    openHiddenGlContext();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    textShader = std::make_shared<Shader>("text.vert", "text.frag");
    glUseProgram(textShader->handle);
    textShader->setUniform("projection", glm::ortho(0.0f, float(kWidth), 0.0f, float(kHeight)));
    renderer = std::make_unique<TextRenderer>(textShader);
    check(!renderer->glyphs.empty()); // the font must be there, or nothing is drawn
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    float scale = float(data[0]) / 64.0f; // 0 to about 4, the HUD uses 0.5 to 2
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->renderText(*textShader, text, 2.0f, 20.0f, scale, glm::vec3(0.0f));
    check(glGetError() == GL_NO_ERROR);
    check(boundValue(GL_CURRENT_PROGRAM) == GLint(textShader->handle));
    check(boundValue(GL_VERTEX_ARRAY_BINDING) == 0);
    check(boundValue(GL_TEXTURE_BINDING_2D) == 0);
    return 0;
}

#include "app/view/ScreenShade.h"

#include "app/view/HudLayout.h"
#include "framework/Shader.h"

#include <GL/glew.h>

namespace {
// Corner k of the box (a triangle strip: lower left, lower right, upper left, upper right).
constexpr const char* kVertexSource = R"(#version 430 core
uniform vec4 box; // left, bottom, right, top in clip space
void main()
{
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(mix(box.xy, box.zw, corner), 0.0, 1.0);
}
)";
constexpr const char* kFragmentSource = R"(#version 430 core
uniform vec4 shade;
out vec4 color;
void main()
{
    color = shade;
}
)";
}

ScreenShade::ScreenShade() : program(std::make_unique<Shader>(Shader::FromSource{}, kVertexSource, kFragmentSource))
{
    // The core profile draws only with a vertex array bound, even one without attributes.
    glGenVertexArrays(1, &vertexArray);
}

ScreenShade::~ScreenShade()
{
    glDeleteVertexArrays(1, &vertexArray);
}

void ScreenShade::draw(const ScreenBox& box, const glm::vec4& colour, int width, int height) const
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    glUseProgram(program->handle);
    glUniform4f(program->getUniformLocation("box"), 2.0f * box.left / w - 1.0f, 2.0f * box.bottom / h - 1.0f,
                2.0f * box.right / w - 1.0f, 2.0f * box.top / h - 1.0f);
    glUniform4f(program->getUniformLocation("shade"), colour.r, colour.g, colour.b, colour.a);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

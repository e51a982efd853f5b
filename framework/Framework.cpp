/*
 * Supplies a fallback GL program. After confirming a context is current, it builds a flat-colour
 * shader (red by default, z negated) only when no program is current, then makes it current.
 */
#include "framework/Framework.h"

#include "framework/Shader.h"

#include <GLFW/glfw3.h>

#include <iostream>

std::unique_ptr<Shader> defaultShader;

namespace {
const char* const kDefaultVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
void main()
{
    gl_Position = vec4(position.x, position.y, -position.z, 1.0);
}
)";

const char* const kDefaultFragmentSource = R"(#version 330 core
uniform vec3 fragColor = vec3(1.0, 0.0, 0.0);
out vec4 color;
void main()
{
    color = vec4(fragColor, 1.0);
}
)";
}

bool initFramework()
{
    if (glfwGetCurrentContext() == nullptr) {
        std::cout << "No context available. Make sure that this function is called after a context is "
                     "created and GLEW is initialized."
                  << std::endl;
        return false;
    }
    GLint currentProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &currentProgram);
    // An existing current program is left alone, and defaultShader keeps whatever it held,
    // possibly null.
    if (currentProgram != 0)
        return true;

    // Build first, then replace: the old program is deleted only once the new one exists.
    auto fresh = std::make_unique<Shader>(Shader::FromSource{}, kDefaultVertexSource, kDefaultFragmentSource);
    // Assigning releases any earlier default program only after the new one is built.
    defaultShader = std::move(fresh);
    glUseProgram(defaultShader->handle);
    return true;
}

void destroyFramework()
{
    defaultShader.reset();
}

#pragma once

#include <memory>

class Shader;

// The framework's own program, made current by initFramework when no program is.
extern std::unique_ptr<Shader> defaultShader;

// Needs a current GL context with GLEW initialised; false (with a message) otherwise.
bool initFramework();
void destroyFramework();

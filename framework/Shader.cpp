/*
 * Builds a GL program from a vertex stage and a fragment stage, either read from files or taken as
 * text, and caches uniform locations for the typed setters. Each constructor fills the two source
 * members and calls loadProgram. loadProgram calls loadShader once per stage and then links. Every
 * failure along the way prints a message and goes to exitAfterFatalError.
 */
#include "framework/Shader.h"

#include "framework/FatalError.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace {
const char* const kShaderDirectory = "assets/shader/";
}

Shader::Shader(std::string vertexFile, std::string fragmentFile)
    : vertexShader(std::move(vertexFile))
    , fragmentShader(std::move(fragmentFile))
{
    // fromSource keeps its default false here, so loadShader treats both strings as file names.
    handle = loadProgram();
}

Shader::Shader(FromSource, std::string vertexSource, std::string fragmentSource)
    : vertexShader(std::move(vertexSource))
    , fragmentShader(std::move(fragmentSource))
    , fromSource(true)
{
    // fromSource is set in the initializer list before this call, so loadShader compiles the
    // strings as GLSL text.
    handle = loadProgram();
}

Shader::~Shader()
{
    // A program that is still current is only flagged for deletion, so unbinding first lets
    // glDeleteProgram free it now. This also unbinds any other program that was current.
    glUseProgram(0);
    glDeleteProgram(handle);
}

GLint Shader::getUniformLocation(const std::string& name)
{
    auto found = uniformLocations.find(name);
    if (found != uniformLocations.end())
        return found->second;
    // glGetUniformLocation gives -1 for a name the linked program lacks, including a uniform the
    // compiler dropped as unused.
    GLint location = glGetUniformLocation(handle, name.c_str());
    uniformLocations.emplace(name, location);
    return location;
}

void Shader::setUniform(const std::string& name, int value)
{
    GLint location = getUniformLocation(name);
    // A -1 location is skipped instead of being passed to GL.
    if (location != -1)
        glUniform1i(location, value);
}

void Shader::setUniform(const std::string& name, float value)
{
    GLint location = getUniformLocation(name);
    if (location != -1)
        glUniform1f(location, value);
}

void Shader::setUniform(const std::string& name, const glm::vec3& value)
{
    GLint location = getUniformLocation(name);
    if (location != -1)
        glUniform3f(location, value.x, value.y, value.z);
}

void Shader::setUniform(const std::string& name, const glm::mat4& value)
{
    GLint location = getUniformLocation(name);
    if (location != -1)
        glUniformMatrix4fv(location, 1, GL_FALSE, &value[0][0]);
}

bool Shader::loadShader(GLenum stageType, const std::string& nameOrSource, GLuint& stage)
{
    std::string source;
    if (fromSource) {
        source = nameOrSource;
    } else {
        // For example, "texture.vert" becomes "assets/shader/texture.vert".
        std::string path = kShaderDirectory + nameOrSource;
        std::ifstream file(path);
        if (!file) {
            std::cout << "Couldn't open shader file: " << path << std::endl;
            exitAfterFatalError();
        }
        std::stringstream text;
        text << file.rdbuf();
        source = text.str();
    }

    GLuint name = glCreateShader(stageType);
    if (name == 0) {
        std::cout << "Failed to create " << static_cast<unsigned>(stageType) << std::endl;
        exitAfterFatalError();
    }
    const char* text = source.c_str();
    glShaderSource(name, 1, &text, nullptr);
    glCompileShader(name);

    GLint compiled = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    // On success the stage name goes out through stage; loadProgram deletes it after linking.
    if (compiled == GL_TRUE && glIsShader(name) == GL_TRUE) {
        stage = name;
        return true;
    }

    GLint logLength = 0;
    glGetShaderiv(name, GL_INFO_LOG_LENGTH, &logLength);
    // The buffer has at least one byte, so log.data() is a terminated empty string when the driver
    // reports no log.
    std::vector<char> log(static_cast<size_t>(logLength > 0 ? logLength : 1), '\0');
    glGetShaderInfoLog(name, static_cast<GLsizei>(log.size()), nullptr, log.data());
    std::cout << "Failed to compile shader: " << nameOrSource << "\n" << log.data() << std::endl;
    glDeleteShader(name);
    exitAfterFatalError();
}

GLuint Shader::loadProgram()
{
    GLuint vertexStage = 0;
    GLuint fragmentStage = 0;
    bool haveVertex = loadShader(GL_VERTEX_SHADER, vertexShader, vertexStage);
    bool haveFragment = loadShader(GL_FRAGMENT_SHADER, fragmentShader, fragmentStage);
    if (!haveVertex || !haveFragment) {
        std::cout << "Shader must contain at least a vertex and fragment shader" << std::endl;
        exitAfterFatalError();
    }

    GLuint program = glCreateProgram();
    glAttachShader(program, vertexStage);
    glAttachShader(program, fragmentStage);
    glLinkProgram(program);

    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) {
        // The linked program keeps its binary, so detaching and deleting the stages frees them now
        // rather than when the program is deleted.
        glDetachShader(program, vertexStage);
        glDetachShader(program, fragmentStage);
        glDeleteShader(vertexStage);
        glDeleteShader(fragmentStage);
        return program;
    }

    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    std::vector<char> log(static_cast<size_t>(logLength > 0 ? logLength : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    std::cout << "Failed to link shader program:\n" << log.data() << std::endl;
    glDeleteProgram(program);
    glDeleteShader(vertexStage);
    glDeleteShader(fragmentStage);
    exitAfterFatalError();
}

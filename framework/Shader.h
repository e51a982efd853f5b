#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

// One linked GPU program of a vertex and a fragment stage, built from two files under
// assets/shader/ or from two source strings. Any failure while building it is fatal.
class Shader {
public:
    struct FromSource {};

    // File names relative to assets/shader/, e.g. "texture.vert", "texture.frag".
    Shader(std::string vertexFile, std::string fragmentFile);
    // Two stage sources given as GLSL text.
    Shader(FromSource, std::string vertexSource, std::string fragmentSource);
    ~Shader();

    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Cached per name; -1 is cached too, so a missing uniform costs one GL query in all.
    GLint getUniformLocation(const std::string& name);

    // The setters do not bind the program: the caller makes it current first.
    void setUniform(const std::string& name, int value);
    void setUniform(const std::string& name, float value);
    void setUniform(const std::string& name, const glm::vec3& value);
    void setUniform(const std::string& name, const glm::mat4& value);

    GLuint handle = 0;
    std::string vertexShader;
    std::string fragmentShader;
    bool fromSource = false;
    std::unordered_map<std::string, GLint> uniformLocations;

private:
    GLuint loadProgram();
    bool loadShader(GLenum stageType, const std::string& nameOrSource, GLuint& stage);
};

#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

// The foam's two raw GL programs: points expanded to quads, and the simulation step.
// Owns both programs; movable, not copyable.
struct ParticlePrograms {
    ParticlePrograms() = default;
    ParticlePrograms(GLuint render, GLuint compute);
    ~ParticlePrograms();
    ParticlePrograms(ParticlePrograms&& other) noexcept;
    ParticlePrograms& operator=(ParticlePrograms&& other) noexcept;
    ParticlePrograms(const ParticlePrograms&) = delete;
    ParticlePrograms& operator=(const ParticlePrograms&) = delete;

    GLuint renderProgram = 0;
    GLuint computeProgram = 0;

private:
    void release();
};

// The whole file as text; empty when it is missing or empty, so the GL source stays valid.
std::string readTextFile(const std::string& path);

// Failures are not reported: the shader object is returned whatever the compile status.
GLuint compileShaderSource(GLenum type, const std::string& text);

// Binds "position" to attribute location 1 before linking, then deletes the shaders.
// A failed link is not reported either: the program is returned as it is.
GLuint linkShaderProgram(const std::vector<GLuint>& shaders);

// Render program from particles.vert and .frag; compute program from particles.comp;
// all under assets/shader/.
ParticlePrograms buildParticlePrograms();

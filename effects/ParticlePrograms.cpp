/*
 * Builds and owns the foam's two GL programs. Each shader source is read from a file and compiled.
 * The vertex and fragment stages are linked into the render program, and the compute stage alone
 * into the simulation program. Both names go into a move-only holder that deletes them. Shader
 * objects are deleted as soon as their program is linked, so only the two programs outlive
 * buildParticlePrograms. A missing file compiles as empty source, and no failure is reported.
 */
#include "effects/ParticlePrograms.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace {

// Compile and link failures are not reported, but the logs are still fetched so that a
// debugger can stop here and look at them.
std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one char, so log.data() points at writable storage even when the queried length is
    // 0 because there is no log. The reported length counts the terminating null, which the string
    // keeps.
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    else
        glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log;
}

} // namespace

ParticlePrograms::ParticlePrograms(GLuint render, GLuint compute)
    : renderProgram(render)
    , computeProgram(compute)
{
}

ParticlePrograms::~ParticlePrograms()
{
    release();
}

// The moved-from holder is left with zeros, so its destructor makes no GL call.
ParticlePrograms::ParticlePrograms(ParticlePrograms&& other) noexcept
    : renderProgram(std::exchange(other.renderProgram, 0))
    , computeProgram(std::exchange(other.computeProgram, 0))
{
}

ParticlePrograms& ParticlePrograms::operator=(ParticlePrograms&& other) noexcept
{
    // Without this check, a self-move would delete both programs in release and then keep their
    // now dead names.
    if (this != &other) {
        // The old programs are released before the other's names are taken; overwriting them first
        // would leak them.
        release();
        renderProgram = std::exchange(other.renderProgram, 0);
        computeProgram = std::exchange(other.computeProgram, 0);
    }
    return *this;
}

void ParticlePrograms::release()
{
    // An empty holder makes no GL call, so it may outlive the context.
    if (renderProgram)
        glDeleteProgram(renderProgram);
    if (computeProgram)
        glDeleteProgram(computeProgram);
}

std::string readTextFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

GLuint compileShaderSource(GLenum type, const std::string& text)
{
    GLuint shader = glCreateShader(type);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
        infoLog(shader, false);
    return shader;
}

GLuint linkShaderProgram(const std::vector<GLuint>& shaders)
{
    GLuint program = glCreateProgram();
    for (GLuint shader : shaders)
        glAttachShader(program, shader);
    // Attribute bindings only take effect at link time, so this must come before glLinkProgram.
    glBindAttribLocation(program, 1, "position");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
        infoLog(program, true);
    // The linked program keeps its compiled code, so the shaders can be deleted at once; detaching
    // first lets GL free them now rather than with the program.
    for (GLuint shader : shaders) {
        glDetachShader(program, shader);
        glDeleteShader(shader);
    }
    return program;
}

ParticlePrograms buildParticlePrograms()
{
    // Relative to the working directory of the process.
    const std::string directory = "assets/shader/";
    GLuint vertex = compileShaderSource(GL_VERTEX_SHADER, readTextFile(directory + "particles.vert"));
    GLuint fragment = compileShaderSource(GL_FRAGMENT_SHADER, readTextFile(directory + "particles.frag"));
    GLuint compute = compileShaderSource(GL_COMPUTE_SHADER, readTextFile(directory + "particles.comp"));
    GLuint render = linkShaderProgram({vertex, fragment});
    return ParticlePrograms(render, linkShaderProgram({compute}));
}

/*
 * Tests Shader and initFramework against the GL context that GlTest provides. Programs are built
 * from inline source or from files under assets/shader in a temporary working directory, and
 * uniforms are read back through GL. Missing-uniform lookups stay cached, and a destroyed program
 * leaves none current. Each fatal path (missing file, compile error, link error) runs as a death
 * test: its child first calls asNonInteractiveChild, then must exit with code 1 after printing a
 * matching message. The initFramework tests check that the default program is rebuilt only when no
 * program is current, and that destroyFramework clears defaultShader.
 */
#include "framework/Framework.h"
#include "framework/Shader.h"
#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <unistd.h>

namespace {

// One attribute at location 0, matching the vertex array set up in DefaultProgramDrawsRed, and
// modelMatrix as the only vertex uniform.
const char* const kVertex = R"(#version 430 core
layout(location = 0) in vec3 position;
uniform mat4 modelMatrix;
void main() { gl_Position = modelMatrix * vec4(position, 1.0); }
)";

// Every uniform feeds the output, so each of the vec3, float and int types keeps an active
// location that can be set and read back.
const char* const kFragment = R"(#version 430 core
uniform vec3 tint;
uniform float strength;
uniform int mode;
out vec4 color;
void main() { color = vec4(tint * strength, float(mode)); }
)";

// Fatal paths print to standard output and exit; death tests read standard error, and a
// terminal on standard input would make the game wait for Enter.
void asNonInteractiveChild()
{
    // Flushed first so output already buffered for the old standard output is not carried over
    // into the redirected stream.
    std::fflush(stdout);
    // From here descriptor 1 is standard error, so the fatal message printed to standard output
    // reaches the death test's matcher.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // If standard input cannot be detached, abort ends the child by a signal, so ExitedWithCode(1)
    // fails instead of the child waiting for input.
    if (!std::freopen("/dev/null", "r", stdin))
        std::abort();
}

class ShaderTest : public GlTest {
protected:
    void SetUp() override
    {
        // The threadsafe style runs each death-test child as a fresh run of the test, so the child
        // passes through GlTest::SetUp and gets its own context.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        GlTest::SetUp();
    }
};

TEST_F(ShaderTest, BuildsFromSourceAndUploadsEveryUniformType)
{
    // The FromSource tag picks the constructor that takes GLSL text directly instead of file
    // names.
    Shader shader(Shader::FromSource{}, kVertex, kFragment);
    ASSERT_NE(shader.handle, 0u);
    EXPECT_TRUE(shader.fromSource);
    glUseProgram(shader.handle);

    shader.setUniform("tint", glm::vec3(0.25f, 0.5f, 1.0f));
    shader.setUniform("strength", 2.0f);
    shader.setUniform("mode", 3);
    glm::mat4 m(1.0f);
    // glm matrices are indexed by column, so m[3] is the translation column (1, 2, 3).
    m[3] = glm::vec4(1.0f, 2.0f, 3.0f, 1.0f);
    shader.setUniform("modelMatrix", m);

    GLfloat tint[3];
    glGetUniformfv(shader.handle, shader.getUniformLocation("tint"), tint);
    EXPECT_FLOAT_EQ(tint[1], 0.5f);
    GLfloat strength = 0;
    glGetUniformfv(shader.handle, shader.getUniformLocation("strength"), &strength);
    EXPECT_FLOAT_EQ(strength, 2.0f);
    GLint mode = 0;
    glGetUniformiv(shader.handle, shader.getUniformLocation("mode"), &mode);
    EXPECT_EQ(mode, 3);
    GLfloat matrix[16];
    glGetUniformfv(shader.handle, shader.getUniformLocation("modelMatrix"), matrix);
    EXPECT_FLOAT_EQ(matrix[12], 1.0f); // column-major: translation in the last column
    EXPECT_FLOAT_EQ(matrix[14], 3.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, UnknownUniformIsCachedAsMissingAndIgnored)
{
    Shader shader(Shader::FromSource{}, kVertex, kFragment);
    glUseProgram(shader.handle);
    // An unknown name is looked up once and stored as -1 rather than left out of the cache.
    shader.setUniform("notThere", 1.0f);
    ASSERT_EQ(shader.uniformLocations.count("notThere"), 1u);
    EXPECT_EQ(shader.uniformLocations.at("notThere"), -1);
    // A second set is answered from the cache: poison the entry to prove no query is made.
    shader.uniformLocations["strength"] = -1;
    shader.setUniform("strength", 5.0f);
    GLfloat strength = -1;
    glGetUniformfv(shader.handle, glGetUniformLocation(shader.handle, "strength"), &strength);
    // The set used the poisoned -1, which GL ignores without error, so strength still holds its
    // default 0.
    EXPECT_FLOAT_EQ(strength, 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, BuildsFromFilesUnderTheShaderFolder)
{
    TempDir dir;
    dir.write("assets/shader/plain.vert", kVertex);
    dir.write("assets/shader/plain.frag", kFragment);
    // File names given to the constructor resolve to assets/shader/ under the working directory,
    // so the temporary tree must be current.
    ScopedWorkingDirectory cwd(dir.path());
    Shader shader("plain.vert", "plain.frag");
    EXPECT_NE(shader.handle, 0u);
    EXPECT_FALSE(shader.fromSource);
    // vertexShader keeps the name as passed, without the folder prefix.
    EXPECT_EQ(shader.vertexShader, "plain.vert");
}

TEST_F(ShaderTest, DestroyingAShaderLeavesNoProgramCurrent)
{
    auto first = std::make_unique<Shader>(Shader::FromSource{}, kVertex, kFragment);
    Shader second(Shader::FromSource{}, kVertex, kFragment);
    glUseProgram(second.handle);
    // first is destroyed while second is the current program, yet afterwards nothing is current:
    // the destructor clears the current program whichever one is bound.
    first.reset();
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

TEST_F(ShaderTest, MissingFileIsFatalWithItsPath)
{
    TempDir dir;
    // Only the vertex file exists, so the error names the missing fragment file with its folder
    // prefix.
    dir.write("assets/shader/texture.vert", kVertex);
    EXPECT_EXIT(
        {
            asNonInteractiveChild();
            ScopedWorkingDirectory cwd(dir.path());
            Shader shader("texture.vert", "texture.frag");
        },
        testing::ExitedWithCode(1), "Couldn't open shader file: assets/shader/texture.frag\n");
}

TEST_F(ShaderTest, CompileErrorNamesTheFileThenTheDriverLog)
{
    TempDir dir;
    // The missing semicolon makes compilation fail; the pattern needs the file name first and then
    // a driver log containing "error".
    dir.write("assets/shader/broken.vert", "#version 430 core\nvoid main() { gl_Position = vec4(1.0) }\n");
    dir.write("assets/shader/ok.frag", kFragment);
    EXPECT_EXIT(
        {
            asNonInteractiveChild();
            ScopedWorkingDirectory cwd(dir.path());
            Shader shader("broken.vert", "ok.frag");
        },
        testing::ExitedWithCode(1), "Failed to compile shader: broken.vert\n.*error");
}

TEST_F(ShaderTest, LinkErrorPrintsTheLog)
{
    // This fragment shader reads fromVertex, which kVertex never writes, so each stage compiles
    // but linking fails; ".+" requires a non-empty log.
    const char* needsInput = "#version 430 core\nin vec3 fromVertex;\nout vec4 color;\n"
                             "void main() { color = vec4(fromVertex, 1.0); }\n";
    EXPECT_EXIT(
        {
            asNonInteractiveChild();
            Shader shader(Shader::FromSource{}, kVertex, needsInput);
        },
        testing::ExitedWithCode(1), "Failed to link shader program:\n.+");
}

TEST_F(ShaderTest, InitFrameworkBuildsTheDefaultProgramOnlyWhenNoneIsCurrent)
{
    // initFramework builds the default program only when none is current, so the current program
    // is cleared first.
    glUseProgram(0);
    ASSERT_TRUE(initFramework());
    ASSERT_NE(defaultShader, nullptr);
    GLuint first = defaultShader->handle;
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), first);

    // A program is current: nothing changes.
    ASSERT_TRUE(initFramework());
    EXPECT_EQ(defaultShader->handle, first);

    // With no program current again, the call builds a new default program and deletes the
    // previous one, as the glIsProgram check shows.
    glUseProgram(0);
    ASSERT_TRUE(initFramework());
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), defaultShader->handle);
    EXPECT_EQ(glIsProgram(first), GL_FALSE);

    destroyFramework();
    EXPECT_EQ(defaultShader, nullptr);
}

TEST_F(ShaderTest, DefaultProgramDrawsRed)
{
    glUseProgram(0);
    ASSERT_TRUE(initFramework());
    // The clip-space triangle (-1,-1), (3,-1), (-1,3) covers the whole viewport, so the centre
    // pixel is always inside it.
    const float triangle[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    Rgba p = pixelAt(width / 2, height / 2);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    destroyFramework();
}

// A plain TEST without GlTest has no context, so initFramework must fail and print exactly this
// message.
TEST(InitFramework, FailsWithoutAContext)
{
    testing::internal::CaptureStdout();
    bool ok = initFramework();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, "No context available. Make sure that this function is called after a context is created "
                   "and GLEW is initialized.\n");
}

} // namespace

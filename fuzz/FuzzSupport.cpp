#include "fuzz/FuzzSupport.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Removed when the process ends normally; a crashing run leaves it in /tmp, which is harmless.
struct ScratchDir {
    ScratchDir()
    {
        std::string pattern = (fs::temp_directory_path() / "ovu-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};
}

const std::string& scratchDir()
{
    static const ScratchDir dir;
    return dir.path;
}

std::string writeScratchFile(const std::string& relative, const uint8_t* data, size_t size)
{
    fs::path full = fs::path(scratchDir()) / relative;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return full.string();
}

void openHiddenGlContext()
{
    if (!glfwInit()) {
        std::fprintf(stderr, "glfwInit failed: is DISPLAY set to a running X server?\n");
        std::abort();
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "ovu fuzz", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "no OpenGL 4.3 core context\n");
        std::abort();
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "glewInit failed\n");
        std::abort();
    }
    glGetError(); // GLEW's probing may leave an error flag behind
}

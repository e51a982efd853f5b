#include "framework/GlWindow.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace {
// GLFW is one per process: it is shut down with the last window opened here, so two games
// (or a game and a test's window) can live side by side.
int openWindows = 0;

void releaseWindowSystem()
{
    if (openWindows == 0)
        glfwTerminate();
}
}

GLFWwindow* openGlWindow(const GlWindowRequest& request, std::string& error)
{
    if (!glfwInit()) {
        error = "Failed to init GLFW";
        return nullptr;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, request.debugContext ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, request.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, request.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_REFRESH_RATE, request.refreshRate);

    // Full screen takes the monitor as it is: asking for another mode (the window's size) would
    // leave the picture in a corner wherever the monitor has no such mode.
    GLFWmonitor* monitor = request.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    int width = request.width, height = request.height;
    if (const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr) {
        width = mode->width;
        height = mode->height;
    }
    GLFWwindow* window = glfwCreateWindow(width, height, request.title.c_str(), monitor, nullptr);
    if (!window) {
        releaseWindowSystem();
        error = "Failed to create window";
        return nullptr;
    }
    if (request.resizable)
        glfwSetWindowSizeLimits(window, request.minWidth, request.minHeight, GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        glfwDestroyWindow(window);
        releaseWindowSystem();
        error = "Failed to init GLEW";
        return nullptr;
    }
    // GLEW's experimental loading can leave a harmless GL_INVALID_ENUM behind.
    glGetError();
    ++openWindows;
    return window;
}

void closeGlWindow(GLFWwindow* window)
{
    if (!window)
        return;
    glfwDestroyWindow(window);
    --openWindows;
    releaseWindowSystem();
}

#include "tests/support/GlContext.h"

#include "framework/GlWindow.h"

#include <dlfcn.h>
#include <link.h>

namespace {
// GLFW and Mesa unload the X11 libraries and the GL driver at glfwTerminate. LeakSanitizer
// then cannot name the frames of what they kept until exit, and its suppressions of those
// third-party libraries (tests/sanitizers/lsan.supp) would not match: keep them all loaded.
}

void keepSharedLibrariesLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

namespace {
}

GLFWwindow* openTestWindow(int width, int height)
{
    GlWindowRequest request;
    request.width = width;
    request.height = height;
    request.title = "ovu test";
    request.visible = false;
    std::string error;
    GLFWwindow* window = openGlWindow(request, error);
    if (!window) {
        ADD_FAILURE() << error << ": is DISPLAY set to a running X server with OpenGL 4.3 core?";
        return nullptr;
    }
    keepSharedLibrariesLoaded();
    glViewport(0, 0, width, height);
    return window;
}

void closeTestWindow(GLFWwindow* window)
{
    closeGlWindow(window);
}

void GlTest::SetUp()
{
    window = openTestWindow(width, height);
    ASSERT_NE(window, nullptr);
}

void GlTest::TearDown()
{
    closeTestWindow(window);
    window = nullptr;
}

std::vector<uint8_t> GlTest::readPixels() const
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

Rgba GlTest::pixelAt(int x, int y) const
{
    Rgba pixel{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct Rgba {
    uint8_t r, g, b, a;
};

// Opens a hidden window with a real OpenGL 4.3 core context (Mesa's llvmpipe under Xvfb
// in CI) and makes it current. Returns nullptr, with a GTest failure, when that fails.
// Keeps the GL driver and X11 libraries loaded past glfwTerminate, so LeakSanitizer can name
// (and its suppressions match) what they keep until exit.
void keepSharedLibrariesLoaded();
GLFWwindow* openTestWindow(int width, int height);
void closeTestWindow(GLFWwindow* window);

// One rendering test: the window and context live from SetUp to TearDown.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The back buffer as RGBA rows, bottom row first (GL's order).
    std::vector<uint8_t> readPixels() const;
    // One back-buffer pixel, x from the left, y from the bottom.
    Rgba pixelAt(int x, int y) const;

    int width = 64;
    int height = 64;
    GLFWwindow* window = nullptr;
};

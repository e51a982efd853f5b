#pragma once

struct GLFWwindow;

// A key event as the X server sends it to a window, even a hidden one (so without focus);
// GLFW reads it at its next poll. Knows the keys the controls tests press.
void sendX11Key(GLFWwindow* window, int glfwKey, bool press);

/*
 * Answers held-key queries from an installed source when one is set, else from GLFW on the
 * registered window; with neither, nothing is held.
 */
#include "framework/Keyboard.h"

#include <GLFW/glfw3.h>

namespace {
GLFWwindow* keyboardWindow = nullptr;
KeySource keySource;
}

bool isKeyHeld(int key)
{
    if (keySource)
        return keySource(key);
    return keyboardWindow && glfwGetKey(keyboardWindow, key) == GLFW_PRESS;
}

void setKeyboardWindow(GLFWwindow* window)
{
    keyboardWindow = window;
}

void setKeySource(KeySource source)
{
    keySource = std::move(source);
}

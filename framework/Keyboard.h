#pragma once

#include <functional>

struct GLFWwindow;

// The game's one view of held keys (GLFW key codes). By default a key is held when
// glfwGetKey on the game window reports GLFW_PRESS; tests install their own source.
using KeySource = std::function<bool(int key)>;

bool isKeyHeld(int key);
void setKeyboardWindow(GLFWwindow* window);
void setKeySource(KeySource source); // an empty source restores the window's keys

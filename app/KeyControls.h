#pragma once

struct GLFWwindow;

// Every non-driving key acts here, on release only.
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);

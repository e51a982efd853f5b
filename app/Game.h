#pragma once

struct GLFWwindow;

// The game window, valid from its creation until shutdown.
extern GLFWwindow* gameWindow;

// The whole run: settings, window, framework, physics, scene, play, end screen, shutdown.
// Returns the process exit status: 0 after a normal end, 1 after a fatal start-up failure.
int runGame();

#pragma once

struct GLFWwindow;
struct GameSettings;

// The game window, valid from its creation until shutdown.
extern GLFWwindow* gameWindow;

// The whole run: settings, window, framework, physics, scene, play, end screen, shutdown.
// Returns the process exit status: 0 after a normal end, 1 after a fatal start-up failure.
int runGame();

// Tunes the process for the GL driver: glibc's mmap and trim thresholds, and the software
// renderer's texture filtering shortcuts. Call once, before the window system starts.
void tuneGraphicsDriver();

// The game window with its OpenGL 4.3 core context, as the settings ask; null on failure.
GLFWwindow* createGameWindow(const GameSettings& settings);

#pragma once

#include <string>

struct GLFWwindow;

// Every window of the game's code starts the same way: the window system, an OpenGL 4.3 core
// context made current, GLEW's function loading. The game, its tools, benchmarks, tests and
// fuzzers all open their window here.
struct GlWindowRequest {
    int width = 720;   // pixels
    int height = 680;
    std::string title = "Ovu";
    bool visible = true;        // tests, tools and fuzzers draw into a hidden window
    bool fullscreen = false;    // on the primary monitor, at its own resolution
    bool resizable = false;     // the player may resize and maximise it (not below minWidth x minHeight)
    int minWidth = 1;
    int minHeight = 1;
    int refreshRate = -1;       // Hz, a hint; -1 (GLFW_DONT_CARE) lets the system choose
    bool debugContext = false;
};

// Starts GLFW (once per process; repeated calls are harmless) and opens the window with its
// context current. On failure returns null with `error` set to the line the game prints
// ("Failed to init GLFW", "Failed to create window", "Failed to init GLEW"), the window
// system shut down again.
GLFWwindow* openGlWindow(const GlWindowRequest& request, std::string& error);

// Closes the window, and shuts the window system down after the last one.
void closeGlWindow(GLFWwindow* window);

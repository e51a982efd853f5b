#pragma once

#include "app/MenuUi.h"
#include "app/Menus.h"

#include <array>
#include <deque>
#include <utility>

struct GLFWwindow;
class Gamepads;

// Records the window's keyboard and mouse for the menus while it is installed: the GLFW
// callbacks only note what happened; take() hands it over once a frame.
class MenuInputRecorder {
public:
    explicit MenuInputRecorder(GLFWwindow* window);
    ~MenuInputRecorder(); // removes its callbacks
    MenuInputRecorder(const MenuInputRecorder&) = delete;
    MenuInputRecorder& operator=(const MenuInputRecorder&) = delete;

    // This frame's input. Presses reach the menus in the order they came, at most one a frame:
    // a key tapped between two frames is down for one frame, and no tap is lost or overtaken.
    MenuInput take();

    void onKey(int key, int action);
    void onCharacter(unsigned codepoint);
    void onCursor(double x, double y);
    void onButton(int button, int action);
    void onScroll(double y);

private:
    GLFWwindow* window;
    MenuInput pending;
    // Key and mouse-button changes not yet handed over, in order: the menu key (kMouseButton
    // for the left button, -1 for a key the menus do not move with), whether it went down,
    // and the GLFW key.
    static constexpr int kMouseButton = MenuInput::KeyCount;
    struct Change {
        int key;
        bool down;
        int glfwKey;
    };
    std::deque<Change> changes;
    std::array<bool, MenuInput::KeyCount + 1> down {};
};

// The title screen and its pages until the player chooses a game, a replay or to quit, or
// closes the window (Quit then). `settings` becomes what the player set in the menus.
MenuChoice runTitleScreen(GLFWwindow* window, Gamepads& pads, GameSettings& settings, const MenuFiles& files);

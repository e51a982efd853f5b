/*
 * Runs the title menus on a window until they return a choice, feeding them one frame of keyboard,
 * mouse and gamepad input at a time. MenuInputRecorder installs GLFW callbacks that find it
 * through the window's user pointer. Key and left-button changes queue in arrival order, while
 * typed characters, cursor position and wheel motion gather in a pending MenuInput. runTitleScreen
 * polls events, takes the recorder's frame, overlays the held pad buttons, then updates and draws
 * the menus at no more than about 60 frames a second. The recorder is built and destroyed inside
 * that loop, so its callbacks exist only while the menus run.
 */
#include "app/TitleLoop.h"

#include "app/Gamepads.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <thread>

namespace {

MenuInputRecorder* recorderOf(GLFWwindow* window)
{
    return static_cast<MenuInputRecorder*>(glfwGetWindowUserPointer(window));
}

// Gives the menu key index for a GLFW key, or -1 for a key the menus do not use; both Enter keys
// map to MenuInput::Enter.
int menuKey(int key)
{
    switch (key) {
    case GLFW_KEY_UP: return MenuInput::Up;
    case GLFW_KEY_DOWN: return MenuInput::Down;
    case GLFW_KEY_LEFT: return MenuInput::Left;
    case GLFW_KEY_RIGHT: return MenuInput::Right;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return MenuInput::Enter;
    case GLFW_KEY_ESCAPE: return MenuInput::Escape;
    case GLFW_KEY_SPACE: return MenuInput::Space;
    case GLFW_KEY_BACKSPACE: return MenuInput::Backspace;
    case GLFW_KEY_DELETE: return MenuInput::Delete;
    case GLFW_KEY_TAB: return MenuInput::Tab;
    case GLFW_KEY_HOME: return MenuInput::Home;
    case GLFW_KEY_END: return MenuInput::End;
    default: return -1;
    }
}

}

MenuInputRecorder::MenuInputRecorder(GLFWwindow* window) : window(window)
{
    // The user pointer is set before any callback is installed, so no callback can run while
    // recorderOf would still return null.
    glfwSetWindowUserPointer(window, this);
    // The lambdas capture nothing, so they convert to the plain function pointers GLFW takes, and
    // they reach the recorder through the user pointer instead.
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) { recorderOf(w)->onKey(key, action); });
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned c) { recorderOf(w)->onCharacter(c); });
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) { recorderOf(w)->onCursor(x, y); });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int b, int action, int) { recorderOf(w)->onButton(b, action); });
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double y) { recorderOf(w)->onScroll(y); });
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
        // Leaving the window reports the cursor at (-1, -1), a position outside every framebuffer
        // pixel.
        if (!entered)
            recorderOf(w)->onCursor(-1.0, -1.0);
    });
}

MenuInputRecorder::~MenuInputRecorder()
{
    // Callbacks are removed before the user pointer is cleared, so no later event reaches the
    // destroyed recorder.
    glfwSetKeyCallback(window, nullptr);
    glfwSetCharCallback(window, nullptr);
    glfwSetCursorPosCallback(window, nullptr);
    glfwSetMouseButtonCallback(window, nullptr);
    glfwSetScrollCallback(window, nullptr);
    glfwSetCursorEnterCallback(window, nullptr);
    glfwSetWindowUserPointer(window, nullptr);
}

MenuInput MenuInputRecorder::take()
{
    // Has one slot more than the menu keys; that slot, kMouseButton, is the left mouse button.
    std::array<bool, MenuInput::KeyCount + 1> changedNow {};
    bool pressedNow = false;
    int keyPressed = -1;
    while (!changes.empty()) {
        const Change change = changes.front();
        // One press a frame, and one change of a key a frame: a tap shows as a frame down,
        // then a frame up, as the menus must see it.
        if ((change.key >= 0 && changedNow[change.key]) || (change.down && pressedNow))
            break;
        changes.pop_front();
        if (change.key >= 0) {
            down[change.key] = change.down;
            changedNow[change.key] = true;
        }
        if (change.down) {
            pressedNow = true;
            // A press of a key the menus do not use still sets keyPressed. A mouse press sets it
            // to -1, the same value as a frame with no press.
            keyPressed = change.glfwKey;
        }
    }
    // Cursor, characters and wheel come from pending; the held state of keys and the button comes
    // from `down`.
    MenuInput frame = pending;
    for (int k = 0; k < MenuInput::KeyCount; ++k)
        frame.keys[k] = down[k];
    frame.mouseDown = down[kMouseButton];
    frame.keyPressed = keyPressed;
    // Characters and wheel belong to one frame, so they are reset; the cursor position is kept
    // because it is a state.
    pending.characters.clear();
    pending.wheel = 0.0f;
    return frame;
}

void MenuInputRecorder::onKey(int key, int action)
{
    // Repeats are dropped, so holding a key queues no extra presses; `down` keeps it held.
    if (action == GLFW_REPEAT)
        return;
    const int k = menuKey(key);
    // A key without a menu meaning is queued only when pressed (key -1), which lets keyPressed
    // report it; its release changes no tracked state.
    if (k >= 0 || action == GLFW_PRESS)
        changes.push_back({k, action == GLFW_PRESS, key});
}

void MenuInputRecorder::onCharacter(unsigned codepoint)
{
    pending.characters.push_back(codepoint);
}

void MenuInputRecorder::onCursor(double x, double y)
{
    pending.mouseX = static_cast<float>(x);
    pending.mouseY = static_cast<float>(y);
}

void MenuInputRecorder::onButton(int button, int action)
{
    if (button == GLFW_MOUSE_BUTTON_LEFT)
        changes.push_back({kMouseButton, action == GLFW_PRESS, -1});
}

void MenuInputRecorder::onScroll(double y)
{
    // Vertical scroll offsets add up until take() resets them.
    pending.wheel += static_cast<float>(y);
}

MenuChoice runTitleScreen(GLFWwindow* window, Gamepads& pads, GameSettings& settings, const MenuFiles& files)
{
    int width = 0, height = 0;
    // The framebuffer size is read once; the ui and the viewport keep it for the whole loop.
    glfwGetFramebufferSize(window, &width, &height);
    MenuUi ui(width, height);
    Menus menus(ui, settings, files);
    MenuInputRecorder recorder(window);
    MenuChoice choice;
    double last = glfwGetTime();
    while (choice.action == MenuChoice::Action::None) {
        glfwPollEvents();
        pads.poll(PadScreen::Menu);
        // A closed window ends the loop with Quit, before another update or draw.
        if (glfwWindowShouldClose(window)) {
            choice.action = MenuChoice::Action::Quit;
            break;
        }
        MenuInput input = recorder.take();
        const PadMenuButtons held = pads.menuButtons();
        input.padUp = held.up;
        input.padDown = held.down;
        input.padLeft = held.left;
        input.padRight = held.right;
        input.padA = held.a;
        input.padB = held.b;
        const double now = glfwGetTime();
        // The step is the time in seconds between updates; on the first frame it is the time since
        // `last` was read before the loop.
        choice = menus.update(input, now - last);
        last = now;

        glViewport(0, 0, width, height);
        glClearColor(MenuUi::kBlue[0], MenuUi::kBlue[1], MenuUi::kBlue[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        menus.draw();
        glfwSwapBuffers(window);
        // A menu needs no more than 60 pictures a second; the rest of the machine is glad.
        const double spent = glfwGetTime() - now;
        // `spent` covers update, draw and swap. Example: a frame taking 0.004 s sleeps about
        // 0.0127 s.
        if (spent < 1.0 / 60.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / 60.0 - spent));
    }
    // White is restored as the clear colour for whatever draws after the menus.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    settings = menus.settings();
    return choice;
}

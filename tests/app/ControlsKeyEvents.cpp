/*
 * Sends a key press or release for a GLFW window through the X server, so GLFW's next poll reads
 * it as a real key event even when the window has no focus. The GLFW key is mapped to an X keysym
 * by a fixed table, then to the display's keycode, and each event gets a new, rising timestamp.
 */
#include "tests/app/ControlsKeyEvents.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <map>
#include <stdexcept>

namespace {
// Only these keys can be sent: at() throws std::out_of_range for any other GLFW key.
const std::map<int, KeySym> kKeySyms = {
    {GLFW_KEY_W, XK_w},
    {GLFW_KEY_H, XK_h},
    {GLFW_KEY_I, XK_i},
    {GLFW_KEY_C, XK_c},
    {GLFW_KEY_LEFT_SHIFT, XK_Shift_L},
    {GLFW_KEY_RIGHT_SHIFT, XK_Shift_R},
    {GLFW_KEY_DELETE, XK_Delete},
    {GLFW_KEY_BACKSPACE, XK_BackSpace},
};

// Shared by every call, so timestamps keep rising across all keys, presses and releases in the
// process.
unsigned long serverTime = 1000;
}

void sendX11Key(GLFWwindow* window, int glfwKey, bool press)
{
    Display* display = glfwGetX11Display();
    XKeyEvent event{};
    event.type = press ? KeyPress : KeyRelease;
    event.display = display;
    event.window = glfwGetX11Window(window);
    event.root = DefaultRootWindow(display);
    event.time = ++serverTime; // GLFW drops a press whose time does not advance
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display, kKeySyms.at(glfwKey));
    XSendEvent(display, event.window, True, press ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XSync(display, False); // the event is back in our queue before the next poll
}

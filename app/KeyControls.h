#pragma once

#include "app/KeyBindings.h"
#include "sim/Controls.h"

#include <functional>

struct GLFWwindow;
class Camera;

// Display and debug switches kept by the key callback.
struct KeySwitches {
    bool overlayVisible = true;
    bool fpsVisible = true;
    bool faceCullingOn = true;     // mirrors GL_CULL_FACE as F9 sets it
    bool wireframeOn = false;
    bool frustumCullingOn = false; // mirrors both cameras' cullingEnabled
    bool camera1Mode = true;       // mirrors camera 1's followBall
    bool camera2Mode = false;      // starts out of step with camera 2 (which follows the ball), so the
                                   // first keypad 0 changes nothing visible
};

extern KeySwitches keySwitches;

// The cameras the view toggles act on; null until the scene exists.
void attachKeyCameras(Camera* camera1, Camera* camera2);

// The keys of both cars; the defaults until the settings' choice is set.
void setKeyBindings(const KeyBindings& bindings);
const KeyBindings& keyBindings();

// Every non-driving key acts here, on release only: presses and repeats are ignored. The
// recovery and ball keys become one-shot commands of the next tick. A press of a driving key
// is remembered until a tick has seen it, so a tap shorter than a frame still acts.
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);

// The controls of one tick for car 0 (blue) or 1 (red): the driving keys held now or pressed
// since the last call (a key gives exactly full throttle or steering), and the one-shot
// commands released since the last call (a ball command goes with the blue car's controls, so
// each acts once).
CarControls takeKeyControls(int car);

// Forgets commands and presses not yet taken, e.g. from keys released while no match was running.
void clearKeyCommands();

// A mode with keys of its own (watching a replay) sees every key event before the game's
// keys do; it returns true for the keys it takes. An empty hook removes it.
using KeyHook = std::function<bool(int key, int action)>;
void setKeyHook(KeyHook hook);

// What a car's upright and camera keys do, for other devices to do the same: the car goes
// upright in the next tick; the car's view switches between ball and car view.
void requestUpright(int car);
void toggleCameraMode(int car);

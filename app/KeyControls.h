#pragma once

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

// Every non-driving key acts here, on release only: presses and repeats are ignored.
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);

#include "app/KeyControls.h"

#include "app/Audio.h"
#include "framework/Camera.h"
#include "framework/Keyboard.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

KeySwitches keySwitches;

namespace {
Camera* keyCamera1 = nullptr;
Camera* keyCamera2 = nullptr;

KeyHook keyHook;

// One-shot commands waiting for the next tick.
bool uprightPending[2] = {false, false};
BallCommand ballPending = BallCommand::None;

struct CarKeyMap {
    int forward, backward, boost, left, right, jump;
};

constexpr CarKeyMap kCarKeys[2] = {
    {GLFW_KEY_W, GLFW_KEY_S, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_A, GLFW_KEY_D, GLFW_KEY_H},
    {GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_RIGHT_CONTROL, GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_RIGHT_SHIFT},
};

float axis(bool positive, bool negative)
{
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}
}

CarControls takeKeyControls(int car)
{
    const CarKeyMap& keys = kCarKeys[car];
    CarControls controls;
    controls.throttle = axis(isKeyHeld(keys.forward), isKeyHeld(keys.backward));
    controls.steer = axis(isKeyHeld(keys.right), isKeyHeld(keys.left));
    controls.boost = isKeyHeld(keys.boost);
    controls.jump = isKeyHeld(keys.jump);
    controls.upright = uprightPending[car];
    uprightPending[car] = false;
    if (car == 0) {
        controls.ball = ballPending;
        ballPending = BallCommand::None;
    }
    return controls;
}

void clearKeyCommands()
{
    uprightPending[0] = uprightPending[1] = false;
    ballPending = BallCommand::None;
}

void attachKeyCameras(Camera* camera1, Camera* camera2)
{
    keyCamera1 = camera1;
    keyCamera2 = camera2;
}

void setKeyHook(KeyHook hook)
{
    keyHook = std::move(hook);
}

void keyCallback(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/)
{
    if (keyHook && keyHook(key, action))
        return;
    if (action != GLFW_RELEASE)
        return;
    KeySwitches& s = keySwitches;
    switch (key) {
    case GLFW_KEY_ESCAPE:
        glfwSetWindowShouldClose(window, GLFW_TRUE);
        break;
    case GLFW_KEY_F2:
        s.fpsVisible = !s.fpsVisible;
        break;
    case GLFW_KEY_F3:
        s.wireframeOn = !s.wireframeOn;
        glPolygonMode(GL_FRONT_AND_BACK, s.wireframeOn ? GL_LINE : GL_FILL);
        break;
    case GLFW_KEY_F4:
        s.overlayVisible = !s.overlayVisible;
        break;
    case GLFW_KEY_F8:
        s.frustumCullingOn = !s.frustumCullingOn;
        if (keyCamera1)
            keyCamera1->cullingEnabled = s.frustumCullingOn;
        if (keyCamera2)
            keyCamera2->cullingEnabled = s.frustumCullingOn;
        break;
    case GLFW_KEY_F9:
        s.faceCullingOn = !s.faceCullingOn;
        if (s.faceCullingOn)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        break;
    case GLFW_KEY_SPACE:
        s.camera1Mode = !s.camera1Mode;
        if (keyCamera1)
            keyCamera1->followBall = s.camera1Mode;
        break;
    case GLFW_KEY_KP_0:
        s.camera2Mode = !s.camera2Mode;
        if (keyCamera2)
            keyCamera2->followBall = s.camera2Mode;
        break;
    case GLFW_KEY_B:
        ballPending = BallCommand::ToCentre;
        break;
    case GLFW_KEY_J:
        ballPending = BallCommand::KickTowardsRed;
        break;
    case GLFW_KEY_N:
        ballPending = BallCommand::KickTowardsBlue;
        break;
    case GLFW_KEY_V:
        uprightPending[0] = true;
        break;
    case GLFW_KEY_KP_ENTER:
        uprightPending[1] = true;
        break;
    case GLFW_KEY_M:
        toggleKeyAudioMute();
        break;
    default:
        break;
    }
}

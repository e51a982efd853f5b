#include "app/KeyControls.h"

#include "app/Audio.h"
#include "app/MatchFlow.h"
#include "framework/Camera.h"
#include "framework/Keyboard.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <bitset>

KeySwitches keySwitches;

namespace {
Camera* keyCamera1 = nullptr;
Camera* keyCamera2 = nullptr;

KeyHook keyHook;

// One-shot commands waiting for the next tick.
bool uprightPending[2] = {false, false};
BallCommand ballPending = BallCommand::None;

KeyBindings bindings = defaultKeyBindings();

// Driving keys pressed since the last tick took them. GLFW reports a press and its release
// in the same poll when a tap is shorter than a frame, and glfwGetKey then says released.
std::bitset<GLFW_KEY_LAST + 1> pressedSinceTick;

bool isDrivingAction(CarAction action)
{
    return action != CarAction::Upright && action != CarAction::Camera;
}

// Held now, or pressed since the last tick; takes the presses.
bool actionHeld(int car, CarAction action)
{
    bool held = false;
    for (int key : bindings.of(car, action)) {
        held = held || isKeyHeld(key) || pressedSinceTick[key];
        pressedSinceTick[key] = false;
    }
    return held;
}

float axis(bool positive, bool negative)
{
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}
}

void setKeyBindings(const KeyBindings& keys)
{
    bindings = keys;
    pressedSinceTick.reset();
}

const KeyBindings& keyBindings()
{
    return bindings;
}

CarControls takeKeyControls(int car)
{
    CarControls controls;
    const bool forward = actionHeld(car, CarAction::Forward);
    const bool backward = actionHeld(car, CarAction::Backward);
    const bool right = actionHeld(car, CarAction::Right);
    const bool left = actionHeld(car, CarAction::Left);
    controls.throttle = axis(forward, backward);
    controls.steer = axis(right, left);
    controls.boost = actionHeld(car, CarAction::Boost);
    controls.jump = actionHeld(car, CarAction::Jump);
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
    pressedSinceTick.reset();
}

void requestUpright(int car)
{
    uprightPending[car] = true;
}

void toggleCameraMode(int car)
{
    bool& mode = car == 0 ? keySwitches.camera1Mode : keySwitches.camera2Mode;
    Camera* camera = car == 0 ? keyCamera1 : keyCamera2;
    mode = !mode;
    if (camera)
        camera->followBall = mode;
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
    MatchFlow* flow = attachedMatchFlow();
    // Any key pressed ends the help shown for the first kick-off; F1 acts on its release.
    if (flow && action == GLFW_PRESS && key != GLFW_KEY_F1)
        flow->keyPressed();
    int car = 0;
    CarAction carAction = CarAction::Forward;
    const bool carKey = bindings.find(key, car, carAction);
    // Driving keys do nothing while the game is paused, taps included.
    if (action == GLFW_PRESS && carKey && isDrivingAction(carAction) && !(flow && flow->isPaused()))
        pressedSinceTick[key] = true;
    if (action != GLFW_RELEASE)
        return;
    if (carKey && carAction == CarAction::Upright) {
        requestUpright(car);
        return;
    }
    if (carKey && carAction == CarAction::Camera) {
        toggleCameraMode(car);
        return;
    }
    KeySwitches& s = keySwitches;
    switch (key) {
    case GLFW_KEY_ESCAPE:
        // With a match flow the first Escape of a match pauses and asks; see MatchFlow::escape.
        if (!flow || flow->escape())
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        break;
    case GLFW_KEY_P:
        if (flow)
            flow->togglePause();
        break;
    case GLFW_KEY_F1:
        if (flow)
            flow->toggleHelp();
        break;
    case GLFW_KEY_ENTER:
        if (flow)
            flow->playAgain();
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
    case GLFW_KEY_B:
        ballPending = BallCommand::ToCentre;
        break;
    case GLFW_KEY_J:
        ballPending = BallCommand::KickTowardsRed;
        break;
    case GLFW_KEY_N:
        ballPending = BallCommand::KickTowardsBlue;
        break;
    case GLFW_KEY_M:
        toggleKeyAudioMute();
        break;
    default:
        break;
    }
}

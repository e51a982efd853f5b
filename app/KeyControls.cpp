#include "app/KeyControls.h"

#include "framework/Camera.h"
#include "physics/PhysicsWorld.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

KeySwitches keySwitches;

namespace {
Camera* keyCamera1 = nullptr;
Camera* keyCamera2 = nullptr;

const glm::vec3 kPushForward(0.0f, 200.0f, 10000.0f); // force on the ball for one step, J
const glm::vec3 kPushBack(0.0f, 200.0f, -10000.0f);   // N

bool physicsReady()
{
    return ballBody && blueCarBody && redCarBody;
}

// Stops the ball dead and puts it back above the centre spot; no goal, no kick-off.
void recoverBall()
{
    ballBody->setLinearVelocity(glm::vec3(0.0f));
    ballBody->setAngularVelocity(glm::vec3(0.0f));
    Pose pose;
    pose.p = glm::vec3(0.0f, 10.0f, 0.0f);
    ballBody->setGlobalPose(pose);
}

// Puts a car upright where it is, 3 units up, facing +z whichever team it plays for.
void recoverCar(RigidBody* car)
{
    car->setLinearVelocity(glm::vec3(0.0f));
    car->setAngularVelocity(glm::vec3(0.0f));
    Pose pose = car->getGlobalPose();
    pose.p = glm::vec3(pose.p.x, 3.0f, pose.p.z);
    pose.q = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    car->setGlobalPose(pose);
}
}

void attachKeyCameras(Camera* camera1, Camera* camera2)
{
    keyCamera1 = camera1;
    keyCamera2 = camera2;
}

void keyCallback(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/)
{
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
        if (physicsReady())
            recoverBall();
        break;
    case GLFW_KEY_J:
        if (physicsReady())
            ballBody->addForce(kPushForward, ForceMode::Force);
        break;
    case GLFW_KEY_N:
        if (physicsReady())
            ballBody->addForce(kPushBack, ForceMode::Force);
        break;
    case GLFW_KEY_V:
        if (physicsReady())
            recoverCar(blueCarBody);
        break;
    case GLFW_KEY_KP_ENTER:
        if (physicsReady())
            recoverCar(redCarBody);
        break;
    default:
        break;
    }
}

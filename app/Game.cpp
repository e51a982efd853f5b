#include "app/Game.h"

#include "app/GameSettings.h"
#include "app/KeyControls.h"
#include "app/MainLoop.h"
#include "app/MatchRules.h"
#include "app/Scene.h"
#include "effects/SettingsReader.h"
#include "framework/FatalError.h"
#include "framework/Framework.h"
#include "framework/Keyboard.h"
#include "physics/Korvale.h"
#include "physics/PhysicsWorld.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <iostream>
#include <malloc.h>

GLFWwindow* gameWindow = nullptr;

namespace {
int failStartup(const char* message)
{
    std::cout << "ERROR: " << message << std::endl;
    waitForKeyIfInteractive();
    return 1;
}
}

void tuneGraphicsDriver()
{
    // The GL driver allocates and frees large buffers every frame; with glibc's default
    // thresholds each of them is a fresh mmap and a trim, thousands of page faults a frame.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);

    // Mesa's software renderer spends most of a frame filtering textures. "brilinear" reads one
    // mip level wherever trilinear filtering would weight the second one near zero, and
    // "rho_approx" estimates the level of detail more cheaply: about 10 % of a frame, with no
    // visible change. Other drivers ignore the variable; a value the player set stays.
    setenv("GALLIVM_PERF", "brilinear,rho_approx", 0);
}

GLFWwindow* createGameWindow(const GameSettings& settings)
{
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_REFRESH_RATE, settings.refreshRate);

    if (!windowSizeSupported(settings))
        return nullptr;
    GLFWmonitor* monitor = settings.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    return glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), monitor, nullptr);
}

int runGame()
{
    tuneGraphicsDriver();

    SettingsReader settingsReader("assets/settings.ini");
    if (settingsReader.ParseError() < 0)
        return failStartup("Failed to load 'settings.ini'");
    GameSettings settings = readGameSettings(settingsReader);

    // GLFW tells why it fails (no display, no GL 4.3 driver) only through this callback.
    glfwSetErrorCallback([](int code, const char* description) {
        std::cout << "GLFW error " << code << ": " << description << std::endl;
    });
    if (!glfwInit())
        return failStartup("Failed to init GLFW");

    gameWindow = createGameWindow(settings);
    if (!gameWindow) {
        glfwTerminate();
        return failStartup("Failed to create window");
    }

    glfwMakeContextCurrent(gameWindow);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        glfwTerminate();
        return failStartup("Failed to init GLEW");
    }
    // GLEW's experimental loading can leave a harmless GL_INVALID_ENUM behind.
    glGetError();

    if (!initFramework()) {
        glfwTerminate();
        return failStartup("Failed to init framework");
    }

    setKeyboardWindow(gameWindow);
    glfwSetKeyCallback(gameWindow, keyCallback);

    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_CULL_FACE);

    // The receiver outlives the world it builds: it stays until the process ends.
    static Korvale korvale;
    korvale.createPhysicsWorld();
    setPhysicsCaptureFile(settingsReader.Get("physics", "captureFile", "capture.bullet"));
    const double matchSeconds = settings.gameTimeMinutes * 60.0;

    auto scene = std::make_unique<Scene>(settings);
    attachKeyCameras(scene->camera1.get(), scene->camera2.get());

    LoopState loop = startMatch(*scene, matchSeconds);
    while (loopShouldContinue(loop))
        runFrame(*scene, loop);
    if (!glfwWindowShouldClose(gameWindow))
        runEndOfMatchScreen(*scene);

    attachKeyCameras(nullptr, nullptr);
    scene.reset();
    destroyFramework();
    releasePhysicsWorld();
    glfwTerminate();
    gameWindow = nullptr;
    return 0;
}

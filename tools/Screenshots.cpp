// Renders the README's pictures from the real match: a scene in play after both players
// drove off, the kick-off after a goal, the kick-off's burst of foam, and a player against the
// computer. The clock and the keys
// are scripted, so every run shows the same moment.
//
//   ovu_screenshots <output folder>   (run from the repository root, with a display)

#include "app/ComputerPlayers.h"
#include "app/Game.h"
#include "app/GameSettings.h"
#include "app/KeyControls.h"
#include "app/MainLoop.h"
#include "app/Scene.h"
#include "framework/Clock.h"
#include "framework/Framework.h"
#include "framework/Keyboard.h"
#include "sim/Match.h"
#include "sim/RigidBody.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
double now = 0.0;
std::set<int> heldKeys;

bool savePicture(const std::string& path, int width, int height, int quality = 90)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    stbi_flip_vertically_on_write(1);
    return stbi_write_jpg(path.c_str(), width, height, 3, pixels.data(), quality) != 0;
}

void playUntil(Scene& scene, Match& match, LoopState& loop, double until, double step = arena::kTickSeconds)
{
    while (now + step <= until + 1e-9) {
        now += step;
        runFrame(scene, match, loop);
    }
}

// One more frame, read back before it is presented.
bool takePicture(Scene& scene, Match& match, LoopState& loop, const std::string& path, int quality = 90)
{
    now += arena::kTickSeconds;
    renderFrame(scene, match, loop);
    const bool saved = savePicture(path, scene.width, scene.height, quality);
    presentFrame();
    return saved;
}
}

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "docs";
    setClockSource([] { return now; });
    setKeySource([](int key) { return heldKeys.count(key) > 0; });

    GameSettings settings;
    if (!glfwInit())
        return 1;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    gameWindow = glfwCreateWindow(settings.width, settings.height, "Ovu", nullptr, nullptr);
    if (!gameWindow) {
        std::puts("no OpenGL 4.3 core context");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(gameWindow);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK || !initFramework()) {
        glfwTerminate();
        return 1;
    }
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_CULL_FACE);

    bool saved = true;
    {
        Match match;
        Scene scene(settings);
        attachKeyCameras(scene.camera1.get(), scene.camera2.get());
        LoopState loop = startMatch(scene);

        // Both players drive off after the opening kick-off, red with a little boost.
        playUntil(scene, match, loop, 5.5, 0.25);
        heldKeys = {GLFW_KEY_W, GLFW_KEY_UP, GLFW_KEY_RIGHT_CONTROL};
        playUntil(scene, match, loop, 7.2);
        heldKeys.clear();
        saved = takePicture(scene, match, loop, folder + "/play.jpg") && saved;

        // Played with the keys only: both cars turn off the centre line, B puts the ball back on the
        // centre spot, J kicks it towards the red goal: a goal for blue. Its foam rises in the
        // goal and around the kick-off spot, where both players look; then the countdown runs.
        heldKeys = {GLFW_KEY_UP, GLFW_KEY_RIGHT, GLFW_KEY_W, GLFW_KEY_D};
        playUntil(scene, match, loop, now + 1.0);
        heldKeys.clear();
        keyCallback(gameWindow, GLFW_KEY_B, 0, GLFW_RELEASE, 0);
        playUntil(scene, match, loop, now + 1.5);
        keyCallback(gameWindow, GLFW_KEY_J, 0, GLFW_RELEASE, 0);
        while (match.state().blueScore == 0 && now < 20.0)
            playUntil(scene, match, loop, now + arena::kTickSeconds);
        if (match.state().blueScore == 0) {
            std::puts("the kick did not score");
            saved = false;
        }
        playUntil(scene, match, loop, now + 0.9);
        saved = takePicture(scene, match, loop, folder + "/foam.jpg") && saved;
        playUntil(scene, match, loop, now + 0.5);
        saved = takePicture(scene, match, loop, folder + "/kickoff.jpg") && saved;
        attachKeyCameras(nullptr, nullptr);
    }
    {
        // A human (blue, the keys) against the computer (red): both views, the bot's below.
        GameSettings againstBot = settings;
        againstBot.computerRed = true;
        now = 0.0;
        Match match;
        Scene scene(againstBot);
        attachKeyCameras(scene.camera1.get(), scene.camera2.get());
        LoopState loop = startMatch(scene);
        useComputerPlayers(againstBot, scene, loop);
        playUntil(scene, match, loop, 5.5, 0.25);
        heldKeys = {GLFW_KEY_W};
        playUntil(scene, match, loop, 6.9);
        heldKeys.clear();
        saved = takePicture(scene, match, loop, folder + "/bot.jpg", 75) && saved;
        attachKeyCameras(nullptr, nullptr);
    }
    destroyFramework();
    glfwTerminate();
    if (saved)
        std::printf("wrote play.jpg, kickoff.jpg, foam.jpg and bot.jpg in %s\n", folder.c_str());
    return saved ? 0 : 1;
}

/*
 * Lets bots drive the cars the settings give the computer. The wrapped source still gives the
 * human cars' controls; a computer car takes its bot's driving, and the ball and skip commands
 * from the same player's devices are carried over. Scoreboard labels, the choice of a single
 * full-window view, and that view's projection are set up here too.
 */
#include "app/screens/ComputerPlayers.h"

#include "app/view/Scene.h"
#include "bot/Bot.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>

namespace {
// Fixed seeds: a match against the computer plays the same for the same inputs.
constexpr uint64_t kBlueBotSeed = 1;
constexpr uint64_t kRedBotSeed = 2;
// Radians per degree, since glm::perspective takes the field of view in radians.
constexpr float kDegree = 0.017453292f;

// The bot's driving, with the ball commands and a goal replay's skip the player's keys gave
// (they are nobody's car's).
CarControls botDriving(Bot& bot, const Match& match, const CarControls& player)
{
    CarControls controls = bot.decide(match);
    controls.ball = player.ball;
    controls.skipReplay = player.skipReplay;
    return controls;
}
}

ControlSource withComputerPlayers(ControlSource players, const GameSettings& settings)
{
    if (!settings.computerBlue && !settings.computerRed)
        return players;
    // Shared pointers let every copy of the returned source drive the same bots, with the same
    // state.
    std::shared_ptr<Bot> blue, red;
    if (settings.computerBlue)
        blue = std::make_shared<Bot>(0, settings.level, kBlueBotSeed, settings.adaptiveHistory);
    if (settings.computerRed)
        red = std::make_shared<Bot>(1, settings.level, kRedBotSeed, settings.adaptiveHistory);
    return [players, blue, red](const Match& match, const TickControls& devices) {
        TickControls controls = players(match, devices);
        if (blue)
            controls.blue = botDriving(*blue, match, controls.blue);
        if (red)
            controls.red = botDriving(*red, match, controls.red);
        return controls;
    };
}

std::string computerLabel(BotLevel level)
{
    std::string name = botLevelName(level);
    // Capitalises the level's first letter for the label.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return "Computer: " + name;
}

int soleViewOf(const GameSettings& settings)
{
    // No single view unless the settings ask for one and exactly one car is the computer's.
    if (!settings.singleView || settings.computerBlue == settings.computerRed)
        return -1;
    // The sole view is the human's car: red (1) when the computer drives blue.
    return settings.computerBlue ? 1 : 0;
}

void useComputerPlayers(const GameSettings& settings, Scene& scene, LoopState& loop)
{
    loop.controls = withComputerPlayers(loop.controls, settings);
    loop.soleView = soleViewOf(settings);
    // A human car's label is empty.
    loop.computerLabels = {settings.computerBlue ? computerLabel(settings.level) : "",
                           settings.computerRed ? computerLabel(settings.level) : ""};
    useSoleViewProjection(scene, settings, loop.soleView);
}

void useSoleViewProjection(Scene& scene, const GameSettings& settings, int soleView)
{
    if (soleView < 0)
        return;
    Camera& camera = soleView == 0 ? *scene.camera1 : *scene.camera2;
    const float fovY = settings.fovDegrees * kDegree;
    // The camera takes the whole window's aspect rather than half of it.
    const float aspect = static_cast<float>(scene.width) / static_cast<float>(scene.height);
    camera.projectionMatrix = glm::perspective(fovY, aspect, settings.nearDistance, settings.farDistance);
    camera.setFrustumInternals(fovY, aspect, settings.nearDistance, settings.farDistance);
}

#include "app/screens/TitleStadium.h"

#include "app/view/MatchObjects.h"
#include "app/view/MatchView.h"
#include "app/view/Scene.h"
#include "play/BotDriver.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace {
// Fixed seeds per match: the title plays the same matches in every run.
constexpr uint64_t kFirstSeed = 101;
// A gap longer than this between updates is time the title was not shown (a match was played
// meanwhile): the stadium picks up where it stood instead of catching up.
constexpr double kLongestFrameSeconds = 1.0;
constexpr float kDegree = 0.017453292f;
}

TitleStadium::TitleStadium() : view(std::make_unique<Camera>(glm::mat4(1.0f)))
{
}

void TitleStadium::startMatch(Scene& scene)
{
    LocalSessionOptions options;
    options.settings.gameTimeMinutes = kMatchMinutes;
    options.record = false; // nothing of the title's match is kept
    const uint64_t seed = kFirstSeed + 2 * static_cast<uint64_t>(matches);
    session = std::make_unique<LocalSession>(options, std::make_unique<BotDriver>(0, BotLevel::Hard, seed),
                                             std::make_unique<BotDriver>(1, BotLevel::Hard, seed + 1));
    ++matches;
    readyViewForMatch(scene, session->match());
    broadcast.reset(session->match().ball().pose.p);
    broadcast.aim(*view);
}

void TitleStadium::resize(const Scene& scene)
{
    cameraWidth = scene.width;
    cameraHeight = scene.height;
    const float fovY = kFovDegrees * kDegree;
    const float aspect = static_cast<float>(std::max(1, scene.width)) / static_cast<float>(std::max(1, scene.height));
    view->projectionMatrix = glm::perspective(fovY, aspect, scene.settings.nearDistance, scene.settings.farDistance);
    view->setFrustumInternals(fovY, aspect, scene.settings.nearDistance, scene.settings.farDistance);
    broadcast.aim(*view);
}

void TitleStadium::update(Scene& scene, double now)
{
    if (scene.width != cameraWidth || scene.height != cameraHeight)
        resize(scene);
    if (!session || session->ended())
        startMatch(scene);
    TickClock& clock = session->tickClock();
    if (!clockRunning || now - clock.lastReading() > kLongestFrameSeconds) {
        // Shown again after a while (or for the first time): the scene shows this match again
        // and the time away is owed to nobody.
        clock.restart(now);
        clockRunning = true;
        readyViewForMatch(scene, session->match());
        return;
    }
    const int ticks = clock.owe(now);
    for (int tick = 0; tick < ticks && !session->ended(); ++tick) {
        session->advance();
        showEvents(scene, session->takeEvents());
        updateGameObjects(scene, session->match());
        broadcast.follow(session->match().ball().pose.p);
    }
    if (session->match().state().kickoffActive)
        scene.particles->update(clock.frameSeconds());
    broadcast.aim(*view);
}

void TitleStadium::draw(const Scene& scene) const
{
    if (!session)
        return; // not updated yet: nothing to show
    drawBroadcast(scene, session->match(), *view);
}

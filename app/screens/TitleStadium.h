#pragma once

#include "app/view/BroadcastCamera.h"
#include "framework/Camera.h"
#include "play/LocalSession.h"

#include <memory>

class Scene;

// The match the computer plays against itself behind the title: two computer cars at the
// hard level, seen through a broadcast camera. Nothing of it is recorded or counted; when
// its clock runs out the next one starts.
class TitleStadium {
public:
    static constexpr double kMatchMinutes = 3.0;
    static constexpr float kFovDegrees = 55.0f;

    TitleStadium();

    // Ticks owed since the last update at `now` (seconds); a stadium that was not shown for a
    // while picks up where it stood. Moves the scene's cars, ball and foam to the match.
    void update(Scene& scene, double now);
    // The window has a new size, or the scene's distances changed.
    void resize(const Scene& scene);
    // The stadium into the back buffer, over the whole window. Changes nothing.
    void draw(const Scene& scene) const;

    const Match& match() const { return session->match(); }
    // Matches played behind the title so far, the current one included.
    int matchesStarted() const { return matches; }

private:
    void startMatch(Scene& scene);

    std::unique_ptr<LocalSession> session;
    BroadcastCamera broadcast;
    std::unique_ptr<Camera> view; // the broadcast's picture over the whole window
    int matches = 0;
    bool clockRunning = false;
    int cameraWidth = 0, cameraHeight = 0;
};

#pragma once

struct LoopState;
class Match;
class Scene;

// The display switches of F2 to F9 and the players' camera keys. The game keeps them and sets
// GL's polygon mode and face culling when they change; the match screen's update applies them
// to the cameras, drawing to the heads-up display.
struct ViewSwitches {
    bool overlayVisible = true;
    bool fpsVisible = true;
    bool faceCullingOn = true;
    bool wireframeOn = false;
    bool frustumCullingOn = false; // both cameras' cullingEnabled
    // Each player's camera key flips its value, and the camera then follows the ball while it
    // is true. Player 1's starts out of step with its camera (which follows the ball), so the
    // first press of its key changes nothing visible.
    bool cameraMode[2] = {true, false};
};

// Both cameras after the frame's ticks: each follows its car (and the ball, as its mode says),
// with the frustum culling the switches ask for.
void updateCameras(Scene& scene, const Match& match, const ViewSwitches& switches);

// The whole match picture into the back buffer: both views (or the sole one) with their
// gauges, then the overlay, scores, clock and frame rate. Changes no state of the game.
void drawMatch(const Scene& scene, const Match& match, const LoopState& loop, const ViewSwitches& switches);

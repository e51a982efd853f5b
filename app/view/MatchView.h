#pragma once

#include "app/view/ViewSwitches.h"

class Camera;
struct LoopState;
class Match;
struct GameState;
class Scene;

// The lights, the camera and its view-projection in the scene's programs for one view, and the
// camera made the current one for culling.
void useViewUniforms(const Scene& scene, Camera& camera);

// Both cameras after the frame's ticks: each follows its car (and the ball, as its mode says),
// with the frustum culling the switches ask for.
void updateCameras(Scene& scene, const Match& match, const ViewSwitches& switches);

// The whole match picture into the back buffer: both views (or the sole one) with their
// gauges, then the overlay, scores, clock and frame rate. Changes no state of the game.
void drawMatch(const Scene& scene, const Match& match, const LoopState& loop, const ViewSwitches& switches);
// The same with the scores and the clock from `rules` (online: the confirmed state).
void drawMatch(const Scene& scene, const Match& match, const GameState& rules, const LoopState& loop,
               const ViewSwitches& switches);
// The whole window from one camera (a goal shown again): no foam, no gauges, then the
// overlay, scores, clock and frame rate.
void drawMatchFrom(const Scene& scene, const Match& match, Camera& camera, const LoopState& loop,
                   const ViewSwitches& switches);
// The whole window from one camera with the foam, without scores or gauges (the title's match
// behind its menus). Changes no state of the game.
void drawBroadcast(const Scene& scene, const Match& match, Camera& camera);

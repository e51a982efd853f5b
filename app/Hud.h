#pragma once

#include <string>

class Scene;
struct LoopState;

// The boost gauge of one player view, drawn unlit over that view's lower-right corner.
void drawViewHud(Scene& scene, int view);

// Over the whole window: overlay, scores, clock or countdown, frame rate. Also runs the
// match clock (it stands still during a kick-off) and the loop's frame bookkeeping.
void drawWindowHud(Scene& scene, LoopState& loop);

// "m:ss" from the remaining seconds, truncated towards zero.
std::string matchClockText(double remainingSeconds);

#pragma once

#include <string>

class Match;
class Scene;
struct GameState;
struct LoopState;
struct ViewSwitches;

// The boost gauge of one player view, drawn unlit over that view's lower-right corner.
void drawViewHud(const Scene& scene, int view, const Match& match, bool wholeWindow = false);

// Over the whole window: overlay, scores, clock, frame rate, from the match's state, as the
// display switches ask.
void drawWindowHud(const Scene& scene, const LoopState& loop, const Match& match, const ViewSwitches& switches);
// The same with the scores and the clock from `rules` (online: the confirmed state).
void drawWindowHud(const Scene& scene, const LoopState& loop, const GameState& rules, const ViewSwitches& switches);

// The kick-off countdown in the middle of each player view shown (the sole one when one view
// fills the window), so that both players see it; under the controls help and the pause sign.
void drawCountdownHud(const Scene& scene, const Match& match, const LoopState& loop);
// The same for the countdown's number `countdown` (-1: none).
void drawCountdownHud(const Scene& scene, int countdown, const LoopState& loop);

// "m:ss" from the remaining seconds, truncated towards zero.
std::string matchClockText(double remainingSeconds);

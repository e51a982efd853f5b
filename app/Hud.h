#pragma once

#include <string>

class Match;
class Scene;
struct LoopState;

// The boost gauge of one player view, drawn unlit over that view's lower-right corner.
void drawViewHud(Scene& scene, int view, const Match& match, bool wholeWindow = false);

// Over the whole window: overlay, scores, clock or countdown, frame rate, from the match's
// state. Also does the loop's frame bookkeeping.
void drawWindowHud(Scene& scene, LoopState& loop, const Match& match);

// The kick-off countdown in the middle of the window, over everything else (also over the
// controls help shown at the first kick-off: the countdown is what a player waits for).
void drawCountdownHud(Scene& scene, const Match& match);

// "m:ss" from the remaining seconds, truncated towards zero.
std::string matchClockText(double remainingSeconds);

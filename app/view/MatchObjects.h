#pragma once

// The view's side of a tick: what the scene shows of the match after it ran.

#include "app/loop/MainLoop.h"

#include <vector>

class Scene;

// One tick with the devices' controls through the loop's source; then the view's reaction to
// its events, the listeners and the object update. Returns the tick's events.
const std::vector<MatchEvent>& runTick(Scene& scene, Match& match, LoopState& loop, const TickControls& devices);

// What the view shows of a tick's events: the foam of a goal and its kick-off.
void showEvents(Scene& scene, const std::vector<MatchEvent>& events);

// After each tick: cars, spinning bottles, ball and marker, from the match's state.
void updateGameObjects(Scene& scene, const Match& match);

// Readies the view for a new match: no foam, objects where the match puts them.
void readyViewForMatch(Scene& scene, const Match& match);

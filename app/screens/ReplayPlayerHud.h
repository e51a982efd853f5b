#pragma once

#include <cstdint>

class ReplayPlayer;
class Scene;

// What a watched replay shows over its match: the timeline along the bottom (the time shown and
// the whole length, a mark in the scorer's colour per goal read so far, the speed when it is
// not the normal one), and above it the line naming the viewer's controls until H hides it.
// The match's own tick is `tick`.
void drawReplayControls(const Scene& scene, const ReplayPlayer& replay, int64_t tick);

// The line naming the viewer's controls, as drawn (tests look for it).
extern const char* const kReplayHintLine;

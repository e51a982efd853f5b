#pragma once

#include "arena/Arena.h"
#include "tools/Canvas.h"

#include <glm/glm.hpp>

// The goal is designed in goal space: gx across the mouth (world x), gy up from the floor (world y)
// and gd the depth behind the end wall's plane (|world z| - 125). Both placements map it so:
//   blue, T(0, 8, -133.5) Rz(90) Rx(90):   model (gy - 8, 8.5 - gd, gx)
//   red,  T(0, 8, 133.5) Rz(-90) Rx(-90):  model (8 - gy, 8.5 - gd, gx)
// The red goal is therefore the blue one turned upside down, and every piece of the model is
// mirrored about gy = 8: the floor is also the ceiling, the goal-line bar also the crossbar.

constexpr float kGoalHalfWidth = arena::kGoalHalfWidth; // the mouth in the end wall: |x| < 12
constexpr float kGoalHeight = arena::kGoalRoofY;        // floor to ceiling inside; the crossbar fills 16..17
constexpr float kGoalMirrorY = 8.0f;      // world height of model x = 0
constexpr float kGoalDepth = arena::kGoalDepth; // to the end wall plane at |z| = 137
constexpr float kPostWidth = 0.8f;        // posts and crossbar, also their depth
constexpr float kBarHeight = arena::kCrossbarHeight; // crossbar and goal-line bar
constexpr float kNetInset = 0.3f;         // net panels in front of the crate lining

inline glm::vec3 goalToModel(glm::vec3 g)
{
    return {g.y - kGoalMirrorY, 8.5f - g.z, g.x};
}

inline glm::vec3 goalDirectionToModel(glm::vec3 d)
{
    return {d.y, -d.z, d.x};
}

// Atlas, 1024 x 1024, shared by goalBlue.dds and goalRed.dds.
constexpr int kGoalTextureSize = 1024;
constexpr float kNetTexelsPerUnit = 32.0f;        // one mesh cell per unit
constexpr PixelRect kGoalNet{0, 0, 1024, 512};     // tiles every 32 texels; alpha 0 between strands
constexpr PixelRect kGoalBarFront{0, 512, 1024, 560};  // along the bar: 24 units, banded about its middle
constexpr PixelRect kGoalBarSide{0, 560, 1024, 608};
constexpr PixelRect kGoalBackWall{0, 608, 384, 864};   // 24 x 16 units, seen from the field
constexpr PixelRect kGoalSideWall{400, 608, 580, 864}; // 11.2 x 16
constexpr PixelRect kGoalFloor{0, 864, 384, 1024};     // 24 x 11.2, seen from inside

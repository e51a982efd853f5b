#pragma once

#include "arena/Arena.h"
#include "tools/Canvas.h"

// The beer-crate car body: its dimensions in the car's frame (centre at the origin, x across, y up,
// forward +z; the physics box is 3 x 3 x 4) and where its faces sit in the crate atlas, which the
// blue and the red crate textures share.

constexpr float kCrateHalfWidth = arena::kCarHalfExtents.x;  // x
constexpr float kCrateHalfLength = arena::kCarHalfExtents.z; // z
constexpr float kCrateTop = arena::kCarHalfExtents.y;        // rim
constexpr float kCrateBodyBottom = -1.0f;   // the walls end here; the stacking foot hangs below
constexpr float kCrateFootBottom = -1.5f;
constexpr float kCrateFootHalfWidth = 1.2f; // inset, so the wheels (inner face at x = 1.275) clear it
constexpr float kCrateFootHalfLength = 1.9f;
constexpr float kCrateWall = 0.1f;
constexpr float kCrateShoulderHeight = 0.55f;  // the bottles' shoulders, seen through the open top

// Handle cut-out in the front and back walls (centre height and half size, x by y).
constexpr float kHandleCentreY = 1.05f;
constexpr float kHandleHalfWidth = 0.7f, kHandleHalfHeight = 0.2f;

// Twenty bottles, four across and five along.
constexpr int kBottleColumns = 4, kBottleRows = 5;
constexpr float kBottleSpacingX = 0.7f, kBottleSpacingZ = 0.76f;
constexpr float kShoulderRadius = 0.31f;
constexpr float kNeckRadius = 0.1f, kNeckTop = 1.28f;
constexpr float kCapRadius = 0.115f, kCapTop = 1.43f;

inline float bottleX(int column) { return (float(column) - 0.5f * float(kBottleColumns - 1)) * kBottleSpacingX; }
inline float bottleZ(int row) { return (float(row) - 0.5f * float(kBottleRows - 1)) * kBottleSpacingZ; }

// Atlas, 1024 x 1024. Side faces are mapped as seen from outside, image up = +y.
constexpr int kCrateTextureSize = 1024;
constexpr PixelRect kCrateLongSide{0, 0, 640, 400};     // x = +-1.5 walls, 4 x 2.5 units
constexpr PixelRect kCratePlain{656, 0, 1024, 192};     // rim, inner walls, cut-out sides
constexpr PixelRect kCrateFoot{656, 208, 1024, 400};    // stacking foot and underside
constexpr PixelRect kCrateFront{0, 416, 336, 696};      // z = +2 wall, 3 x 2.5 units
constexpr PixelRect kCrateBack{0, 712, 336, 992};       // z = -2 wall
constexpr PixelRect kCrateBottles{352, 416, 648, 816};  // shoulder plane from above: x right, +z down
constexpr PixelRect kCrateGlass{664, 416, 1024, 576};   // neck: s around, t down the neck
constexpr PixelRect kCrateCapSide{664, 592, 1024, 640};
constexpr PixelRect kCrateCapTop{664, 656, 856, 848};   // disc, centre of the rectangle = cap centre

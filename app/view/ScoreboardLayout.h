#pragma once

// The score panel of the overlay image (hud.dds), in fractions of the window: s across from the
// left edge, t down from the top edge (the overlay is stretched over the whole window). The
// artwork paints it from these numbers and the heads-up layout fits the texts into its fields,
// so the two cannot drift apart.
namespace scoreboard {
constexpr float kPanelBottom = 0.088f; // t of the panel's lower edge; it hangs from the top edge
constexpr float kPanelCentre = 0.505f;
constexpr float kPanelHalfTop = 0.13f, kPanelHalfBottom = 0.118f; // a trapezoid, narrower below
constexpr float kClockLeft = 0.466f, kClockRight = 0.554f;        // the clock's field; blue left, red right
constexpr float kLine = 1.0f / 1024.0f; // the unit of the panel's line widths
constexpr float kBorder = 3.0f * kLine; // the dark rim around the panel
constexpr float kDivider = 1.0f * kLine; // half the width of the lines between the fields
}

#pragma once

#include <glm/vec3.hpp>

// The colours the signs and panels over the match share, so a team reads the same on the
// goal banner, in the controls help and on the result screen. Text colours, for a dark ground.
inline constexpr glm::vec3 kBlueTeamColour(0.3f, 0.55f, 1.0f);
inline constexpr glm::vec3 kRedTeamColour(1.0f, 0.32f, 0.26f);
inline constexpr glm::vec3 kGoldColour(0.95f, 0.75f, 0.2f); // titles, frames and tags
inline constexpr glm::vec3 kTextColour(0.95f, 0.95f, 0.95f);

#pragma once

#include <glm/glm.hpp>

// Which goal mouth the ball's centre went into during one physics step, from its position
// before the step to its position after it. A goal line is the plane |z| = 125, where the goal
// volumes begin to overlap the ball; it counts between the posts (|x| < 12) and under the bar
// (y < 17), the open mouth of the goal. The path of a step is a straight segment (velocities
// change in the solver, then the ball moves), so no speed can carry the ball past a line
// unseen, and a ball that hits a post and stays out never reaches one.
enum class GoalEntered { None, Red, Blue }; // Red: the red team's goal at +z, so blue scores

GoalEntered goalEntered(const glm::vec3& from, const glm::vec3& to);

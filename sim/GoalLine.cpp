#include "sim/GoalLine.h"

#include "arena/Arena.h"

#include <cmath>

namespace {

constexpr float kGoalLineZ = arena::kGoalLineZ;   // units: the front of the goal volumes, for the ball's centre
constexpr float kPostX = arena::kGoalHalfWidth;   // the mouth is open for |x| below this
constexpr float kBarY = arena::kGoalMouthHeight;  // and for y below this

// Whether the segment crosses z = line from the field side (|z| growing), in the mouth.
bool crossesInto(const glm::vec3& from, const glm::vec3& to, float line)
{
    const float side = line > 0.0f ? 1.0f : -1.0f;
    const float a = side * from.z, b = side * to.z, l = side * line;
    if (!(a < l && b >= l))
        return false;
    const float t = (l - a) / (b - a);
    const glm::vec3 at = from + (to - from) * t;
    return std::abs(at.x) < kPostX && at.y < kBarY;
}

}

GoalEntered goalEntered(const glm::vec3& from, const glm::vec3& to)
{
    if (crossesInto(from, to, kGoalLineZ))
        return GoalEntered::Red;
    if (crossesInto(from, to, -kGoalLineZ))
        return GoalEntered::Blue;
    return GoalEntered::None;
}

#include "app/view/GoalReplayView.h"

#include "app/view/Car.h"
#include "app/view/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegree = 0.017453292f;

BodyState blend(const BodyState& a, const BodyState& b, float t)
{
    BodyState s;
    s.pose.p = glm::mix(a.pose.p, b.pose.p, t);
    s.pose.q = glm::slerp(a.pose.q, b.pose.q, t);
    s.linearVelocity = glm::mix(a.linearVelocity, b.linearVelocity, t);
    s.angularVelocity = glm::mix(a.angularVelocity, b.angularVelocity, t);
    return s;
}
}

GoalReplayView::GoalReplayView() : view(glm::mat4(1.0f))
{
    view.room.clear(); // the broadcast camera keeps its own eye in the stadium
}

void GoalReplayView::noteTick(const Match& match, const std::vector<MatchEvent>& events)
{
    if (match.ticks() != lastTick + 1) {
        recent.clear();
        scored.clear();
    }
    lastTick = match.ticks();
    for (const MatchEvent& event : events) {
        if (event.type == EventType::Goal) {
            // The tick of the goal put the ball and the cars back for the kick-off: the seconds
            // shown again end with the tick before it.
            scored.assign(recent.begin(), recent.end());
            recent.clear();
            return;
        }
    }
    recent.push_back({match.ball(), {match.car(0), match.car(1)}});
    while (recent.size() > static_cast<size_t>(kGoalReplaySourceTicks))
        recent.pop_front();
}

bool GoalReplayView::showing(const Match& match) const
{
    return match.inGoalReplay() && match.goalReplayTicks() >= kGoalBannerTicks && match.ticks() == lastTick &&
           !scored.empty();
}

GoalReplayView::Bodies GoalReplayView::between(const Bodies& a, const Bodies& b, float t)
{
    return {blend(a.ball, b.ball, t), {blend(a.cars[0], b.cars[0], t), blend(a.cars[1], b.cars[1], t)}};
}

void GoalReplayView::place(Scene& scene, const Match& match)
{
    // Half speed: each tick of the replay moves half a tick through the seconds before the goal,
    // which end at the replay's end. A goal seen for less than those seconds starts later.
    const int64_t shown = match.goalReplayTicks() - kGoalBannerTicks;
    const float source = 0.5f * static_cast<float>(shown) -
                         static_cast<float>(kGoalReplaySourceTicks - static_cast<int64_t>(scored.size()));
    const float at = std::clamp(source, 0.0f, static_cast<float>(scored.size() - 1));
    const size_t first = static_cast<size_t>(at);
    const size_t second = std::min(first + 1, scored.size() - 1);
    const Bodies now = between(scored[first], scored[second], at - static_cast<float>(first));

    scene.car1->update(now.cars[0]);
    scene.car2->update(now.cars[1]);
    const Pose& ball = now.ball.pose;
    scene.ball->setTransformMatrix(glm::translate(glm::mat4(1.0f), ball.p) * glm::mat4_cast(ball.q));
    scene.ballMarker->setTransformMatrix(glm::translate(glm::mat4(1.0f), glm::vec3(ball.p.x, 0.05f, ball.p.z)));

    // The camera eases after the ball from the replay's first moment on, the same for every
    // frame rate: its way is followed afresh, tick by tick of what was shown.
    stands.reset(scored.front().ball.pose.p);
    for (size_t k = 1; k <= first; ++k)
        stands.follow(scored[k].ball.pose.p);
    stands.follow(ball.p);

    const float aspect = static_cast<float>(scene.width) / static_cast<float>(std::max(1, scene.height));
    const float fovY = scene.settings.fovDegrees * kDegree;
    view.projectionMatrix = glm::perspective(fovY, aspect, scene.settings.nearDistance, scene.settings.farDistance);
    view.setFrustumInternals(fovY, aspect, scene.settings.nearDistance, scene.settings.farDistance);
    view.cullingEnabled = scene.camera1->cullingEnabled;
    stands.aim(view);
}

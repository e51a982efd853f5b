#pragma once

#include "app/view/BroadcastCamera.h"
#include "framework/Camera.h"
#include "sim/Match.h"

#include <cstdint>
#include <deque>
#include <vector>

class Scene;

// What a goal replay shows: the match keeps the rules of it (its length, the skip), the view
// keeps the last seconds of the bodies' movement before each goal and plays them again at half
// speed from the broadcast camera once the goal's banner has stood. The ticks before a goal are
// only known when they were seen: after a seek into a goal replay, the replay shows what is
// known (nothing when the goal's ticks were jumped over).
class GoalReplayView {
public:
    GoalReplayView();

    // After each tick of the match shown, with its events. A tick that does not follow the last
    // one noted (a new match, a seek) starts afresh.
    void noteTick(const Match& match, const std::vector<MatchEvent>& events);

    // The match is in a goal replay past its banner, and the goal's seconds are known.
    bool showing(const Match& match) const;
    // Puts the scene's ball and cars where they were at the moment the replay shows, and the
    // camera where it looks from then. Only while showing().
    void place(Scene& scene, const Match& match);
    // The camera to draw the whole window from while showing().
    Camera& camera() const { return view; }
    const BroadcastCamera& broadcast() const { return stands; }

private:
    struct Bodies {
        BodyState ball;
        BodyState cars[2];
    };
    static Bodies between(const Bodies& a, const Bodies& b, float t);

    std::deque<Bodies> recent;  // the last kGoalReplaySourceTicks ticks' bodies, oldest first
    std::vector<Bodies> scored; // those before the last goal
    int64_t lastTick = -1;      // of the match, the last noted
    BroadcastCamera stands;
    mutable Camera view; // drawing points the frame's culling at it, as at any view's camera
};

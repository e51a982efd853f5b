#pragma once

#include "bot/BotTuning.h"
#include "bot/PitchView.h"

#include <glm/glm.hpp>

// Where the ball will be over the next seconds, read from where it is and how it moves: a
// flight under gravity with bounces off the floor and the walls, sliding to a stop on the
// floor. Rough, as a player's eye is, but good enough to meet the ball where it goes.
class BallPath {
public:
    explicit BallPath(const SeenBody& ball);

    static constexpr int kPoints = kPredictionPoints;
    static float timeOf(int i) { return static_cast<float>(i) * kPredictionStep; }
    glm::vec2 pos(int i) const { return points[i].pos; }
    float height(int i) const { return points[i].height; }

private:
    struct Point {
        glm::vec2 pos;
        float height;
    };
    Point points[kPoints];
};

// Where the car meets the ball: the first point of the ball's path low enough for the car's
// nose that the car can be at in time (failing that the last low one, or the last one of
// all), and whether the car must wait there for the ball to come down.
struct Meeting {
    int point = BallPath::kPoints - 1;
    bool waiting = false;
};

Meeting meetBall(const SeenBody& car, const BallPath& path);

// Seconds the car needs to get within reach of a point: turning towards it, then speeding up
// from what it already makes towards it.
float secondsToReach(const SeenBody& car, const glm::vec2& point);

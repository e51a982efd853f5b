#pragma once

#include <glm/glm.hpp>

#include <cstdint>

enum class Team : uint8_t { Blue, Red };

enum class EventType : uint8_t {
    Goal,         // team scored; position: where the ball was
    KickoffStart, // the match's first kick-off and the one after every goal
    KickoffEnd,   // play resumes
    Countdown,    // the kick-off countdown shows a new number (index: 5..0)
    Pickup,       // car took bottle index
    Jump,         // car jumped
    Boost,        // car spent boost this tick
    BallTouch,    // car began touching the ball; impulse: the push it gave
    BallHit,      // the ball hit surface (not a car)
    CarHit,       // car hit surface (a wall, the floor, the other car, ...)
};

// What a hit met.
enum class Surface : uint8_t { None, Floor, Wall, Ceiling, GoalFrame, Car, Ball };

// One thing that happened in a tick, for the view, the sound and statistics.
struct MatchEvent {
    EventType type = EventType::Goal;
    int car = -1;                   // 0 blue, 1 red; -1 where no car is concerned
    Team team = Team::Blue;         // Goal: who scored
    int index = -1;                 // Pickup: the bottle; Countdown: the number shown
    Surface surface = Surface::None; // BallHit, CarHit
    glm::vec3 position{0.0f};       // world units
    float impulse = 0.0f;           // mass * units/s the contact needed; BallTouch, BallHit, CarHit
};

#pragma once

// Match state shared by the rules, the physics event receiver, the driving control and
// the heads-up display. A plain record: every rule that changes it lives with its owner.
struct GameState {
    int blueScore = 0;
    int redScore = 0;
    bool ballInRedGoal = false;  // blue scores
    bool ballInBlueGoal = false; // red scores
    float pickupTime[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // clock seconds of each bottle's last taking
    bool pickupTaken[2] = {false, false};           // 0 blue car, 1 red car
    float boost[2] = {33.0f, 33.0f};
    bool jumpActive[2] = {false, false};
    double jumpTime[2] = {0.0, 0.0};
    bool kickoffActive = false;
    double kickoffStart = 0.0;
};

extern GameState gameState;

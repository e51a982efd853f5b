#pragma once

#include "app/Screen.h"
#include "app/InputFrame.h"
#include "sim/Controls.h"

class Game;

// The match being played or watched (a replay), with its pause sign and controls help. Its
// update takes the frame's commands (pause, help, Escape, cameras, upright, ball), runs the
// owed ticks with the players' controls, then moves the cameras and the foam.
class MatchScreen : public Screen {
public:
    explicit MatchScreen(Game& game) : game(game) {}

    void update(const InputFrame& input) override;
    void draw() const override;
    bool runsMatch() const override;
    double idleSeconds() const override;

    // Forgets one-shot commands not yet taken by a tick (a new match).
    void clearCommands();

private:
    void command(const CommandInput& input);
    void replayKeys(const InputFrame& input);
    int runTicks(const InputFrame& input);
    void stepReplayAhead();

    Game& game;
    bool uprightPending[2] = {false, false};
    BallCommand ballPending = BallCommand::None;
    bool stepRequested = false;
};

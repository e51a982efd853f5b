#pragma once

#include "app/screens/Screen.h"
#include "app/input/InputFrame.h"
#include "app/view/GoalReplayView.h"
#include "sim/Controls.h"

class ScreenContext;

// The match being played or watched (a replay), with its pause sign, pause menu and controls
// help. Its update takes the frame's commands (pause, help, Escape, cameras, upright, ball),
// or gives them to the pause menu while it shows, runs the owed ticks with the players'
// controls, then moves the cameras and the foam.
class MatchScreen : public Screen {
public:
    explicit MatchScreen(ScreenContext& game) : game(game) {}

    Transition update(const InputFrame& input) override;
    void draw() const override;
    bool runsMatch() const override;
    double idleSeconds() const override;

    // Forgets one-shot commands not yet taken by a tick (a new match).
    void clearCommands();
    const GoalReplayView& goalReplayView() const { return goalReplay; }

private:
    void command(const CommandInput& input);
    // The frame's input to the pause menu and the player's choice; true when the match is
    // left (for the title, or the game quits: `next` says which) and this frame has nothing
    // more to do.
    bool pauseMenu(const InputFrame& input);
    // Runs up to `ticks` ticks with the frame's controls; returns the ticks run.
    int runTicks(const InputFrame& input, int ticks);

    ScreenContext& game;
    Transition next; // what the frame's commands asked for so far
    bool uprightPending[2] = {false, false};
    BallCommand ballPending = BallCommand::None;
    bool skipPending = false; // Enter or a pad's A during a goal replay: its end in the next tick
    GoalReplayView goalReplay;
};

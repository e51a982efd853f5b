#pragma once

#include "app/screens/Screen.h"

class Game;
class Match;
class Scene;
struct LoopState;
struct ViewSwitches;

// The result on the match's last picture, dimmed; the keys under it are the caller's. Leaves
// the viewport on the whole window and depth testing off.
void drawResultPicture(const Scene& scene, const Match& match, const LoopState& loop, const ViewSwitches& switches);

// After the clock ran out: the result on the match's last picture, dimmed, with its menu: Play
// again (focused, so Enter, a pad's A or Start plays again), Title, Quit; Escape quits. A
// replay's result has only Escape, which leaves it. The picture does not move, so a frame
// waits for input (at most kResultRedrawSeconds) instead of spinning.
class ResultScreen : public Screen {
public:
    static constexpr double kResultRedrawSeconds = 0.5;

    explicit ResultScreen(Game& game) : game(game) {}

    void update(const InputFrame& input) override;
    void draw() const override;
    bool runsMatch() const override { return false; }
    double idleSeconds() const override;

    // A match's result is shown: its menu opens afresh, Play again focused.
    void resultBegins() { menuOpened = false; }

private:
    Game& game;
    bool menuOpened = false;
};

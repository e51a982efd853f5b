#pragma once

#include "app/screens/Screen.h"

#include <string>

class ScreenContext;
class Match;
class Scene;
struct LoopState;
struct ViewSwitches;

// The result on the match's last picture, dimmed, with the player's `verdict` under it (none
// when empty); the keys under it are the caller's. Leaves the viewport on the whole window and
// depth testing off.
void drawResultPicture(const Scene& scene, const Match& match, const LoopState& loop, const ViewSwitches& switches,
                       const std::string& verdict = "");

// After the clock ran out: the result on the match's last picture, dimmed, with its menu: Play
// again (focused, so Enter, a pad's A or Start plays again), Title, Quit; Escape quits. A
// replay's result has only Escape, which leaves it. The picture does not move, so a frame
// waits for input (at most kResultRedrawSeconds) instead of spinning.
class ResultScreen : public Screen {
public:
    static constexpr double kResultRedrawSeconds = 0.5;

    explicit ResultScreen(ScreenContext& game) : game(game) {}

    Transition update(const InputFrame& input) override;
    void draw() const override;
    bool runsMatch() const override { return false; }
    double idleSeconds() const override;

    // A match's result is shown: its menu opens afresh, Play again focused.
    void resultBegins() { menuOpened = false; }

private:
    ScreenContext& game;
    bool menuOpened = false;
};

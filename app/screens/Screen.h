#pragma once

// A screen is what the game shows and acts on at one time: the match (with its pause and help
// signs), a replay, the result, and later the menus and the wait for a network peer. The game
// runs one frame function for all of them:
//
//   input frame (every device, read once)  ->  screen.update(input)  ->  screen.draw()  ->  present
//
// update may change anything: the flow, the owed ticks, cameras, effects, sound cues, all from
// the input frame and the ticks' events. draw changes nothing but the back buffer and GL's
// drawing state, so a frame can be drawn twice, or not at all while ticks are re-run. Which
// screen follows which is the game's flow (app/shell/Game.h), not the screens' business.

struct InputFrame;

class Screen {
public:
    virtual ~Screen() = default;

    virtual void update(const InputFrame& input) = 0;
    virtual void draw() const = 0;

    // Whether the match advances under this screen: only then does a frame owe it ticks
    // (not while paused, not on a result or a menu).
    virtual bool runsMatch() const = 0;
    // How long the next frame may wait for input before it starts, in seconds: a picture that
    // does not move need not be drawn sixty times a second. 0 starts it at once.
    virtual double idleSeconds() const { return 0.0; }
};

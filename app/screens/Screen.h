#pragma once

// A screen is what the game shows and acts on at one time: the title, the match (with its
// pause and help signs), a replay, the result, online play. The game runs one frame function
// for all of them:
//
//   input frame (every device, read once)  ->  screen.update(input)  ->  transition
//                                          ->  screen.draw()  ->  present
//
// update may change the match's side of things: the flow, the owed ticks, cameras, effects,
// sound cues, all from the input frame and the ticks' events; which screen comes next it only
// returns (app/screens/Transition.h), and the shell's stack carries that out. draw changes
// nothing but the back buffer and GL's drawing state, so a frame can be drawn twice, or not at
// all while ticks are re-run.

#include "app/screens/Transition.h"

struct InputFrame;

class Screen {
public:
    virtual ~Screen() = default;

    virtual Transition update(const InputFrame& input) = 0;
    virtual void draw() const = 0;

    // Whether the match advances under this screen: only then does a frame owe it ticks
    // (not while paused, not on a result or a menu).
    virtual bool runsMatch() const = 0;
    // How long the next frame may wait for input before it starts, in seconds: a picture that
    // does not move need not be drawn sixty times a second. 0 starts it at once.
    virtual double idleSeconds() const { return 0.0; }
};

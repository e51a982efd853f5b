#pragma once

// The fixed step of play: a match runs 60 ticks a second of the game's clock, whatever the frame
// rate. Each frame asks how many ticks the time since the last frame owes.
class TickClock {
public:
    // Time is counted from `now` (s): nothing owed yet.
    void restart(double now);

    // The ticks the frame starting at `now` owes, at most kMaxTicksPerFrame. A frame in which the
    // match does not run (`running` false, including the frame whose input resumes it) owes
    // nothing and its time is owed to nobody, so the match does not catch up in a burst.
    int owe(double now, bool running = true);

    // The match's time runs `speed` times as fast as the clock (a replay in slow motion: 0.25);
    // 1 unless set. Only how many ticks a frame owes changes, never a tick.
    void setSpeed(double speed) { rate = speed; }
    double speed() const { return rate; }

    // Forgets the part of a tick owed so far (the picture stood still: no time passed for play).
    void dropLeftover() { leftover = 0.0; }

    // The time the last frame owed the match (s): 0 when it did not run.
    double frameSeconds() const { return lastFrameSeconds; }
    double lastReading() const { return last; }
    // Time owed but not yet a whole tick, in ticks.
    double leftoverTicks() const { return leftover; }

private:
    double last = 0.0;
    double leftover = 0.0;
    double lastFrameSeconds = 0.0;
    double rate = 1.0;
};

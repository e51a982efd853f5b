#pragma once

#include "sim/Controls.h"

class Match;

// Whoever drives a car: the player's devices, the computer at a level, a replay's recorded
// controls, a random or an idle car, a learned policy. Every way of playing asks its drivers the
// same way, so a new opponent is a new driver and nothing else changes.
//
// A driver drives one car (it knows which) in one match at a time. next() is asked once per
// tick, with the match as it stands just before that tick runs; drivers that remember (the
// computer) start afresh when the match they see is not the one they saw a tick ago.
class Driver {
public:
    virtual ~Driver() = default;

    // This tick's controls for the driver's car.
    virtual CarControls next(const Match& match) = 0;
};

#pragma once

#include "play/Driver.h"

// Controls handed in from outside before each tick: a player's devices, a learner's action. It
// drives with what it was last given (neutral until then: an idle car) and never looks at the
// match.
class InputDriver : public Driver {
public:
    // The controls of the ticks from now on, until set again.
    void set(const CarControls& controls) { held = controls; }
    const CarControls& controls() const { return held; }

    CarControls next(const Match&) override { return held; }

private:
    CarControls held;
};

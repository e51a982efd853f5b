#pragma once

#include "sim/Controls.h"

// A scripted player who tries the obvious thing at every kick-off: forward and boost held,
// never steering, for the whole match. Against a computer that does not contest kick-offs it
// scores from the centre every time; the ladder counts how often it still does.
class Rusher {
public:
    CarControls decide() const
    {
        CarControls controls;
        controls.throttle = 1.0f;
        controls.boost = true;
        return controls;
    }
};

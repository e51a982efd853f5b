#pragma once

#include "play/Driver.h"

// A scripted player who tries the obvious thing at every kick-off: forward and boost held,
// never steering, for the whole match. Against a computer that does not contest kick-offs it
// scores from the centre every time; the ladder counts how often it still does.
class RusherDriver : public Driver {
public:
    CarControls next(const Match&) override
    {
        CarControls controls;
        controls.throttle = 1.0f;
        controls.boost = true;
        return controls;
    }
};

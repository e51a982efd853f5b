/*
 * Hands one car its recorded controls, moving the cursor only when the ticks line up.
 */
#include "play/ReplayDriver.h"

CarControls ReplayDriver::next(const Match& match)
{
    if (cursor.done() || match.ticks() - replay->startTick() != cursor.tick())
        return {};
    const ReplayTick tick = cursor.next();
    return car == 0 ? tick.blue : tick.red;
}

#pragma once

#include "play/Driver.h"
#include "sim/Replay.h"

#include <memory>

// One car's recorded controls from a replay, tick by tick from its start: for the match's tick it
// gives what the recording holds for it; neutral controls once the recording is done, or for a
// match that is not at the recording's next tick (nothing is skipped or given twice).
class ReplayDriver : public Driver {
public:
    ReplayDriver(std::shared_ptr<const Replay> replay, int car)
        : replay(std::move(replay)), cursor(*this->replay), car(car)
    {
    }

    CarControls next(const Match& match) override;

    bool done() const { return cursor.done(); }
    // Goes on from the match's tick `tick` (a viewer jumped there).
    void seek(int64_t tick) { cursor.seek(tick - replay->startTick()); }

private:
    std::shared_ptr<const Replay> replay;
    ReplayCursor cursor;
    int car;
};

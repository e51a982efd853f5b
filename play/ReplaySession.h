#pragma once

#include "play/LocalSession.h"

#include <memory>

// A recorded match played back: a fresh match from the replay's settings, both cars driven by
// its recorded controls, its stored hashes checked as it goes. It ends with the recording (or
// earlier, when the match comes to its end first: then it differs). A replay recorded by a game
// that simulates differently still plays to its end; it is reported, not stopped.
class ReplaySession : public LocalSession {
public:
    explicit ReplaySession(Replay replay);

    const Replay& replay() const { return *played; }
    // A stored hash did not match, or the match ended before the recording did.
    bool differs() const { return firstDifference >= 0; }
    int64_t differsFromTick() const { return firstDifference; } // -1 while it agrees

    bool advance() override;
    SessionResult result() const override;
    Replay recording() const override { return *played; }

private:
    explicit ReplaySession(std::shared_ptr<const Replay> replay);
    void checkHash();

    std::shared_ptr<const Replay> played;
    int64_t firstDifference = -1;
};

#pragma once

#include "play/LocalSession.h"
#include "play/ReplaySession.h"

// How a drill ended: not yet, the goal was kept out until its recorded tick had passed, or it
// went in (or another one did, against the same car).
enum class DrillOutcome { Playing, Saved, Conceded };

// "Defend it again": a goal of a replay played once more from a few seconds before it, a
// player in the car that conceded it, ball and cars as they were, the scoring car driving its
// recorded controls exactly, until the recorded goal's tick has passed. Doing what the
// conceding car did concedes the goal at the same tick; anything else may save it.
class DrillSession : public LocalSession {
public:
    static constexpr int kLeadSeconds[] = {3, 5, 8}; // the starts a player chooses from

    // The drill of `goal` (one of source.goals()) from `leadSeconds` before it (no earlier than
    // the replay's start); `defender` drives the conceding car. Seeks `source` to the start to
    // take its state, then back to where it stood.
    DrillSession(ReplaySession& source, const ReplayGoal& goal, int leadSeconds, std::unique_ptr<Driver> defender);

    int defendingCar() const { return defender; } // 0 blue, 1 red
    int64_t startTick() const { return start; }
    int64_t goalTick() const { return goal; }
    DrillOutcome outcome() const { return verdict; }
    // The line the drill ends with: "Saved!" or "Conceded"; empty while it runs.
    const char* outcomeText() const;

    bool advance() override;
    bool ended() const override { return verdict != DrillOutcome::Playing; }

private:
    int defender;
    int64_t start;
    int64_t goal;
    int goalsAgainstAtStart;
    DrillOutcome verdict = DrillOutcome::Playing;
};

#pragma once

#include "net/RollbackSession.h"
#include "sim/Replay.h"

#include <string>
#include <vector>

// Whether an online side heard what its recorded match had, each event once: every event of
// the replay run offline was heard at its tick exactly once, the goals, kick-offs and countdown
// in the replay's order and only once confirmed, and whatever else was heard was an unconfirmed
// guess. "" when so, else the first fault, one line.
std::string checkHeardEvents(const Replay& replay, const std::vector<SessionEvent>& heard);

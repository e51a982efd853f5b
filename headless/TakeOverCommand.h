#pragma once

#include <ostream>

// ovu-sim --from-replay FILE --tick T ...: a match taken over from tick T of a replay, played
// on by the named drivers to its end (or for --ticks), its own recording checked alone.
// Returns the exit status (0 done, 1 a replay that cannot be read or does not verify, 2 bad
// arguments).
int runTakeOverCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

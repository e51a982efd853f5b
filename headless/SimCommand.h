#pragma once

#include <ostream>

// The headless program: plays matches without a window and prints what happened. Returns
// the exit status (0 done, 1 a failed check, 2 bad arguments).
int runSimCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

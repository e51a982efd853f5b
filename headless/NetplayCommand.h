#pragma once

#include <ostream>

// ovu-sim --netplay ...: one match between two games over the loopback through a bad link.
int runNetplayCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
// ovu-sim --sync-test ...: every tick rolled back and run again.
int runSyncTestCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

#pragma once

#include <ostream>

// ovu-sim --find-games [SECONDS] [--address ADDR] [--discovery-port P]: the games hosting on
// the network.
int runFindGamesCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
// ovu-sim --host ...: waits for a player, announces itself to games that look for one, and
// plays them with the computer.
int runHostCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

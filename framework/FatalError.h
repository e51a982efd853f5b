#pragma once

// Ends the process after a fatal start-up or shader failure whose lines are already printed.
// A player who started the game from a console gets to read them: with a terminal on
// standard input we wait for Enter; without one (CI, a desktop launcher) we exit at once.
[[noreturn]] void exitAfterFatalError();

// The wait alone, for callers that must release things before exiting.
void waitForKeyIfInteractive();

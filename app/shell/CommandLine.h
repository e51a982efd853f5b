#pragma once

#include <string>

// The game's version, as `ovu --version` prints it.
extern const char* const kGameVersion;

// What the command line asks for. Every option is a row of one table in CommandLine.cpp,
// which also writes the usage text, so the two cannot disagree.
struct CommandLine {
    enum class Action {
        Play,    // open the window and play (or watch) as the options say
        Help,    // print the usage on standard output, exit 0
        Version, // print "ovu VERSION", exit 0
        Invalid, // print `error` and the usage on standard error, exit 2, no window
    };
    Action action = Action::Play;
    bool startMatch = false;   // --match: straight into a match, whatever the settings say
    std::string replayFile;    // --replay FILE, empty when not given
    bool host = false;         // --host [PORT]
    int hostPort = 0;          // 0: the default port
    std::string joinAddress;   // --join HOST[:PORT], empty when not given
    std::string error;         // for Action::Invalid, one line
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// "usage: ovu [OPTION]..." and one line per option.
std::string usageText();

// Carries out Help, Version and Invalid: prints their text and returns the exit status;
// -1 for Play, which is left to the caller.
int answerCommandLine(const CommandLine& commandLine);

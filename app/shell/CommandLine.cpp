/*
 * Parses argv against one static table of options, each pairing its name, argument kind and help
 * text with a function that records its effect in a CommandLine. parseCommandLine walks the words
 * in order and stops at the first unknown option, refused value, or Help or Version action.
 * usageText lays out the same table as help lines, and answerCommandLine prints for every action
 * but Play and turns it into an exit status.
 */
#include "app/shell/CommandLine.h"

#include "app/settings/RecentAddresses.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#ifndef OVU_VERSION
// A build that defines no version string reports "unknown".
#define OVU_VERSION "unknown"
#endif
const char* const kGameVersion = OVU_VERSION;

namespace {

// None takes no word, Required always takes the next one, Optional takes it only when it does not
// begin with '-'.
enum class Argument { None, Required, Optional };

// How one option changes the command line; `value` is null for an option given without
// its optional argument. False with `error` for a value it cannot take.
using OptionAction = bool (*)(CommandLine& line, const char* value, std::string& error);

struct Option {
    const char* name;
    Argument argument;
    const char* argumentName;
    const char* help;
    OptionAction apply;
};

// A port as people write it: decimal digits only, 1 to 65535.
bool parsePort(const char* text, int& port)
{
    // Five digits at most keeps atoi within int; "08080" reads as 8080 (no octal here), "0" and
    // "65536" are refused, and "+80" fails the digit test.
    if (*text == '\0' || std::strlen(text) > 5 || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    port = std::atoi(text);
    return port >= 1 && port <= 65535;
}

// The usage lines follow the order of this table.
const Option kOptions[] = {
    {"--help", Argument::None, "", "print this help and exit",
     [](CommandLine& line, const char*, std::string&) {
         line.action = CommandLine::Action::Help;
         return true;
     }},
    {"--version", Argument::None, "", "print the game's version and exit",
     [](CommandLine& line, const char*, std::string&) {
         line.action = CommandLine::Action::Version;
         return true;
     }},
    {"--match", Argument::None, "", "start a match at once, without the title menu",
     [](CommandLine& line, const char*, std::string&) {
         line.startMatch = true;
         return true;
     }},
    {"--replay", Argument::Required, "FILE", "watch a recorded match",
     [](CommandLine& line, const char* value, std::string&) {
         line.replayFile = value;
         return true;
     }},
    {"--host", Argument::Optional, "PORT", "wait for a player to join over the network",
     [](CommandLine& line, const char* value, std::string& error) {
         // host is set before the port is checked, but a refused port makes the whole result
         // Invalid; "--host" alone leaves hostPort at 0.
         line.host = true;
         if (value && !parsePort(value, line.hostPort)) {
             error = std::string("--host needs a port from 1 to 65535, not '") + value + "'";
             return false;
         }
         return true;
     }},
    {"--join", Argument::Required, "HOST[:PORT]", "join a game hosted on another machine",
     [](CommandLine& line, const char* value, std::string& error) {
         if (!validJoinAddress(value)) {
             error = std::string("--join needs HOST or HOST:PORT, not '") + value + "'";
             return false;
         }
         line.joinAddress = value;
         return true;
     }},
};

const Option* findOption(const char* name)
{
    // Exact, case-sensitive names: "--HELP" and "--help=x" are unknown options.
    for (const Option& option : kOptions)
        if (std::strcmp(option.name, name) == 0)
            return &option;
    return nullptr;
}

// A fresh CommandLine, so whatever earlier options set is discarded.
CommandLine invalid(const std::string& error)
{
    CommandLine line;
    line.action = CommandLine::Action::Invalid;
    line.error = error;
    return line;
}

}

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const Option* option = findOption(argv[i]);
        if (!option)
            return invalid(std::string("unknown option '") + argv[i] + "'");
        const char* value = nullptr;
        // An optional argument is the next word unless that is an option of its own.
        const bool nextIsValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (option->argument == Argument::Required) {
            // A required argument takes the next word even when it begins with '-'; only a missing
            // or empty word is refused.
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return invalid(std::string(option->name) + " needs " + option->argumentName);
            value = argv[++i];
        } else if (option->argument == Argument::Optional && nextIsValue) {
            value = argv[++i];
        }
        std::string error;
        if (!option->apply(line, value, error))
            return invalid(error);
        if (line.action != CommandLine::Action::Play)
            return line; // --help and --version answer whatever follows
    }
    // Checked after all words, so the order of --host and --join does not matter.
    if (line.host && !line.joinAddress.empty())
        return invalid("--host and --join cannot be used together");
    return line;
}

std::string usageText()
{
    std::string text = "usage: ovu [OPTION]...\nThe car-ball game for two players.\n\nOptions:\n";
    for (const Option& option : kOptions) {
        std::string left = std::string("  ") + option.name;
        if (option.argument == Argument::Required)
            left += std::string(" ") + option.argumentName;
        else if (option.argument == Argument::Optional)
            left += std::string(" [") + option.argumentName + "]";
        // Pads the left column to 24 characters, or two spaces past a longer one: "  --join
        // HOST[:PORT]" is 20 characters and is padded to 24.
        left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
        text += left + option.help + "\n";
    }
    return text;
}

int answerCommandLine(const CommandLine& commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::cout << usageText() << std::flush;
        return 0;
    case CommandLine::Action::Version:
        std::cout << "ovu " << kGameVersion << std::endl;
        return 0;
    case CommandLine::Action::Invalid:
        // The one-line error comes first, then the usage, both on standard error; 2 marks a usage
        // error.
        std::cerr << "ovu: " << commandLine.error << "\n" << usageText() << std::flush;
        return 2;
    case CommandLine::Action::Play:
        break;
    }
    // -1 tells the caller to go on and play.
    return -1;
}

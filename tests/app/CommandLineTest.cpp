/*
 * Tests how parseCommandLine turns the program's words into a CommandLine: the action it picks,
 * the options and values it records, and the exact error text for wrong words. Each case lists
 * only its options, and parse puts the program name in front. The last test checks
 * answerCommandLine. Help and version print to stdout and return 0. An invalid line prints its
 * error and the usage to stderr and returns 2. A plain play line returns -1.
 */
#include "app/shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Taken by value, so adding "ovu" in front never changes a case's own vector; the array then reads
// like main's argv, program name first.
CommandLine parse(std::vector<const char*> words)
{
    words.insert(words.begin(), "ovu");
    return parseCommandLine(static_cast<int>(words.size()), words.data());
}

using Action = CommandLine::Action;

}

TEST(CommandLine, OptionsAndTheirValues)
{
    struct Case {
        std::vector<const char*> words;
        Action action;
        bool match;
        std::string replay;
        bool host;
        int port;
        std::string join;
    };
    // Port 0 and empty strings stand for "not given". "--host --match" shows that a following
    // option is not taken as the port. "--help --bogus" shows help wins before a later unknown
    // word is refused.
    const Case cases[] = {
        // words                                  action            match  replay  host   port  join
        {{}, Action::Play, false, "", false, 0, ""},                                   // the settings decide
        {{"--match"}, Action::Play, true, "", false, 0, ""},
        {{"--replay", "a.ovureplay"}, Action::Play, false, "a.ovureplay", false, 0, ""},
        {{"--host"}, Action::Play, false, "", true, 0, ""},                           // default port
        {{"--host", "7000", "--match"}, Action::Play, true, "", true, 7000, ""},
        {{"--host", "--match"}, Action::Play, true, "", true, 0, ""},                // an option is no port
        {{"--join", "example.org:7000"}, Action::Play, false, "", false, 0, "example.org:7000"},
        {{"--join", "10.0.0.2"}, Action::Play, false, "", false, 0, "10.0.0.2"},
        {{"--help"}, Action::Help, false, "", false, 0, ""},
        {{"--match", "--version"}, Action::Version, true, "", false, 0, ""},
        {{"--help", "--bogus"}, Action::Help, false, "", false, 0, ""},             // help answers first
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.words);
        // Failures are labelled by the first word only, or "(none)" for the empty line.
        const std::string what = c.words.empty() ? "(none)" : c.words[0];
        EXPECT_EQ(line.action, c.action) << what;
        EXPECT_EQ(line.startMatch, c.match) << what;
        EXPECT_EQ(line.replayFile, c.replay) << what;
        EXPECT_EQ(line.host, c.host) << what;
        EXPECT_EQ(line.hostPort, c.port) << what;
        EXPECT_EQ(line.joinAddress, c.join) << what;
    }
}

TEST(CommandLine, WrongWordsAreRefusedWithTheReason)
{
    struct Case {
        std::vector<const char*> words;
        std::string error;
    };
    // Errors are compared as whole strings, quoted value included: '0' and '65536' fall outside
    // 1..65535, and '70x' is refused even though it starts with digits.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"match"}, "unknown option 'match'"},
        {{"--replay"}, "--replay needs FILE"},
        {{"--replay", ""}, "--replay needs FILE"},
        {{"--join"}, "--join needs HOST[:PORT]"},
        {{"--host", "0"}, "--host needs a port from 1 to 65535, not '0'"},
        {{"--host", "65536"}, "--host needs a port from 1 to 65535, not '65536'"},
        {{"--host", "70x"}, "--host needs a port from 1 to 65535, not '70x'"},
        {{"--join", "host:"}, "--join needs HOST or HOST:PORT, not 'host:'"},
        {{"--join", ":7000"}, "--join needs HOST or HOST:PORT, not ':7000'"},
        {{"--join", "host:99999"}, "--join needs HOST or HOST:PORT, not 'host:99999'"},
        {{"--host", "--join", "a"}, "--host and --join cannot be used together"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.words);
        EXPECT_EQ(line.action, Action::Invalid) << c.error;
        EXPECT_EQ(line.error, c.error);
    }
}

TEST(CommandLine, AnswersGoToTheRightStreamWithTheRightStatus)
{
    const std::string usage = usageText();
    // The usage must show each option with its argument form, not just its name.
    for (const char* option : {"--help", "--version", "--match", "--replay FILE", "--host [PORT]", "--join HOST[:PORT]"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;

    testing::internal::CaptureStdout();
    // Stderr is captured as well, so the test can check that help writes nothing there.
    testing::internal::CaptureStderr();
    EXPECT_EQ(answerCommandLine(parse({"--help"})), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), usage);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStdout();
    EXPECT_EQ(answerCommandLine(parse({"--version"})), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("ovu ") + kGameVersion + "\n");
    // The built-in version string must be a real one, not "unknown".
    EXPECT_STRNE(kGameVersion, "unknown");

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(answerCommandLine(parse({"--bogus"})), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The error follows "ovu: " and ends in a newline, then the full usage comes after it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ovu: unknown option '--bogus'\n" + usage);

    // Nothing is captured here, so only the status is checked for a line that plays.
    EXPECT_EQ(answerCommandLine(parse({"--match"})), -1);
}

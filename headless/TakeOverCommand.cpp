/*
 * Takes over a recorded match at a chosen tick and plays it on with new drivers. It reads the
 * replay, seeks a ReplaySession to the tick and prints that tick's state hash beside a stored one.
 * It then turns the session into LocalSession options and plays to the end or to a tick limit.
 * Last, it checks the new recording by encoding, decoding and re-simulating it. Any failing step
 * returns 1.
 */
#include "headless/TakeOverCommand.h"

#include "headless/Arguments.h"
#include "headless/HeadlessMatch.h"
#include "play/ReplaySession.h"
#include "sim/ReplayFile.h"

#include <string>

namespace {

// Bots drive both sides by default. A tick of -1 means none was given and is rejected; ticks of -1
// plays to the match's end.
struct TakeOverOptions {
    std::string replayPath;
    long long tick = -1;
    long long ticks = -1; // -1: to the end of the match
    unsigned long long seed = 1;
    std::string outPath;
    DriverSetup blue{DriverKind::Bot}, red{DriverKind::Bot};
};

bool parseTakeOver(int argc, const char* const* argv, TakeOverOptions& options)
{
    // Pairs start at argv[1], so "--from-replay FILE" is parsed as one of them.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        long long number = 0;
        bool ok = true;
        if (name == "--from-replay")
            options.replayPath = value;
        else if (name == "--tick" && (ok = parseNumber(value, 0, 999999999999, number)))
            options.tick = number;
        else if (name == "--ticks" && (ok = parseNumber(value, 0, 1000000000, number)))
            options.ticks = number;
        else if (name == "--seed" && (ok = parseNumber(value, 0, 999999999999999999, number)))
            options.seed = static_cast<unsigned long long>(number);
        else if (name == "--out")
            options.outPath = value;
        else if (name == "--blue")
            ok = parseDriverName(value, options.blue.kind);
        else if (name == "--red")
            ok = parseDriverName(value, options.red.kind);
        else if (name == "--level")
            ok = parseBotLevel(value, options.blue.level) && parseBotLevel(value, options.red.level);
        else
            return false;
        if (!ok)
            return false;
    }
    // An odd argc means the pairs came out even. The loop skips a trailing lone name, so this test
    // is what rejects it. The path and the tick are both required.
    return argc % 2 == 1 && !options.replayPath.empty() && options.tick >= 0;
}

}

int runTakeOverCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    TakeOverOptions options;
    if (!parseTakeOver(argc, argv, options)) {
        err << "usage: ovu-sim --from-replay FILE --tick T [--blue D] [--red D] [--level L] [--seed S] [--ticks N]"
               " [--out FILE]\n";
        return 2;
    }
    Replay replay;
    std::string error;
    if (!readReplayFile(options.replayPath, replay, error)) {
        err << error << "\n";
        return 1;
    }
    ReplaySession source(std::move(replay));
    // The tick must lie within the replay's own range, ends included.
    if (options.tick < source.startTick() || options.tick > source.endTick()) {
        err << "The replay '" << options.replayPath << "' holds ticks " << source.startTick() << " to "
            << source.endTick() << ", not " << options.tick << "\n";
        return 1;
    }
    source.seek(options.tick);
    const Replay& recorded = source.replay();
    // Scripts compare this hash with the replay's own: the stored one is named when there is one.
    out << "tick " << options.tick << " hash " << hashText(source.match().stateHash());
    const int64_t sinceStart = options.tick - recorded.startTick();
    // Hashes are stored every kReplayHashInterval ticks after the start, the first one at one
    // interval. With an interval of N, tick start + 2N reads hashes()[1]. At the replay's last
    // tick the final hash is used, and at its start there is none to show.
    if (sinceStart > 0 && sinceStart % kReplayHashInterval == 0)
        out << " recorded " << hashText(recorded.hashes()[static_cast<size_t>(sinceStart / kReplayHashInterval - 1)]);
    else if (sinceStart == recorded.ticks())
        out << " recorded " << hashText(recorded.finalHash());
    out << "\n";
    // The takeover goes ahead only when seeking to the tick reported no difference.
    if (source.differs()) {
        out << "replay differs at tick " << source.differsFromTick() << "\n";
        return 1;
    }

    LocalSessionOptions play = source.takeOver();
    // tickLimit is absolute: --tick 1200 --ticks 600 stops at tick 1800.
    if (options.ticks >= 0)
        play.tickLimit = options.tick + options.ticks;
    // Both drivers draw on the same seed and are told apart by their side, 0 for blue and 1 for
    // red.
    LocalSession session(play, headlessDriver(options.blue, 0, options.seed), headlessDriver(options.red, 1, options.seed));
    while (session.advance()) {
    }
    const SessionResult result = session.result();
    out << "match hash " << hashText(result.hash) << " goals " << result.blueGoals << " " << result.redGoals
        << " ticks " << result.ticks << "\n";

    const Replay taken = session.recording();
    // Written only when --out was given; a failed write returns 1.
    if (!options.outPath.empty() && !writeReplayFile(options.outPath, taken, error)) {
        err << error << "\n";
        return 1;
    }
    // Checked as a file holds it: encoded, read back, re-simulated from its own start alone.
    const std::vector<unsigned char> bytes = encodeReplay(taken);
    Replay reread;
    if (!decodeReplay(bytes.data(), bytes.size(), reread, error)) {
        out << "taken-over replay unreadable: " << error << "\n";
        return 1;
    }
    const ReplayCheck check = verifyReplay(reread);
    if (!check.ok) {
        out << "taken-over replay differs at tick " << check.badTick << "\n";
        return 1;
    }
    out << "taken-over replay ok ticks " << check.ticks << " hash " << hashText(check.hash) << "\n";
    return 0;
}

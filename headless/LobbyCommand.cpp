/*
 * Two command-line entries for the network lobby. The find-games entry opens a discovery finder,
 * asks once a second for the given time while polling for answers, then prints each game found,
 * and fails when none was found. The host entry opens a link on a port, optionally answers
 * discovery, and runs an online session in a 60 Hz loop. The computer's driver is made when a
 * player joins, and the game is announced as full once the session is past connecting. It ends on
 * the match result, on the session ending, or when no player came within the wait.
 */
#include "headless/LobbyCommand.h"

#include "headless/Arguments.h"
#include "headless/HeadlessMatch.h"
#include "net/DiscoveryResponder.h"
#include "net/GameFinder.h"
#include "net/OnlineSession.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

const char* const kFindUsage = "usage: ovu-sim --find-games [SECONDS] [--address ADDR] [--discovery-port P]";
const char* const kHostUsage = "usage: ovu-sim --host [--port P] [--discovery-port P] [--name NAME] "
                               "[--minutes M] [--level easy|normal|hard] [--wait SECONDS] [--seed S]";

// The host's frame pace; the loop sleeps to absolute deadlines at this step.
constexpr double kHostFrameSeconds = 1.0 / 60.0;
// The upper bound accepted for the search time in seconds.
constexpr double kLongestSearchSeconds = 600.0;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `lowest` defaults to 1; only the host's `--port` passes 0.
bool parsePort(const std::string& text, uint16_t& port, long long lowest = 1)
{
    long long number = 0;
    if (!parseNumber(text, lowest, 65535, number))
        return false;
    port = static_cast<uint16_t>(number);
    return true;
}

struct HostOptions {
    uint16_t port = kDefaultPort;
    uint16_t discoveryPort = kDefaultDiscoveryPort;
    std::string name;
    double minutes = 3.0;
    double waitSeconds = 60.0;
    uint64_t seed = 1;
    DriverSetup computer;
};

// Options come as name and value pairs after the command word, so an odd count is rejected up
// front. For example, `argc` 3 gives (3-2)%2 = 1.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options)
{
    // Set before parsing, so `--level` changes the level of a computer driver.
    options.computer.kind = DriverKind::Bot;
    if ((argc - 2) % 2 != 0)
        return false;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        long long number = 0;
        bool ok = true;
        if (name == "--port")
            ok = parsePort(value, options.port, 0); // 0: any free port, printed
        else if (name == "--discovery-port")
            ok = parsePort(value, options.discoveryPort);
        else if (name == "--name")
            options.name = value;
        else if (name == "--minutes")
            ok = parseDecimal(value, 0.0, 1000.0, options.minutes) && options.minutes > 0.0;
        else if (name == "--wait")
            ok = parseDecimal(value, 0.0, 86400.0, options.waitSeconds);
        else if (name == "--level")
            ok = parseBotLevel(value, options.computer.level);
        else if (name == "--seed" && (ok = parseNumber(value, 0, 999999999999999999, number)))
            options.seed = static_cast<uint64_t>(number);
        else
            ok = false;
        if (!ok)
            return false;
    }
    return true;
}

}

int runFindGamesCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    double seconds = 2.0;
    std::string address;
    uint16_t discoveryPort = kDefaultDiscoveryPort;
    bool ok = true;
    int i = 2;
    // A first argument that does not start with "--" is read as the search time in seconds.
    if (i < argc && std::string(argv[i]).rfind("--", 0) != 0)
        ok = parseDecimal(argv[i++], 0.0, kLongestSearchSeconds, seconds);
    for (; ok && i < argc; i += 2) {
        const std::string name = argv[i];
        ok = i + 1 < argc;
        if (ok && name == "--address")
            address = argv[i + 1];
        else if (ok && name == "--discovery-port")
            ok = parsePort(argv[i + 1], discoveryPort);
        else
            ok = false;
    }
    if (!ok) {
        err << kFindUsage << "\n";
        return 2;
    }
    std::string error;
    std::unique_ptr<GameFinder> finder = GameFinder::open(discoveryPort, address, error);
    if (!finder) {
        err << error << "\n";
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    double asked = -1.0;
    // The loop asks at 0 s and then whenever a second has passed since the last ask. With
    // `seconds` 2, it asks at about 0, 1 and 2 s.
    for (double now = 0.0; now <= seconds; now = secondsSince(start)) {
        if (asked < 0.0 || now - asked >= 1.0) {
            finder->ask();
            asked = now;
        }
        finder->poll(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last poll picks up answers that arrived during the final sleep.
    finder->poll(secondsSince(start));
    // One line per game; scripts and tests read "game NAME HOST:PORT open|full".
    for (const FoundGame& found : finder->games())
        out << "game " << found.game.name << " " << found.host << ":" << found.game.port << " "
            << (found.game.full ? "full" : "open") << "\n";
    if (finder->games().empty()) {
        out << "no games found\n";
        // Exit code 1 when nothing answered, even though the search itself worked.
        return 1;
    }
    return 0;
}

int runHostCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    HostOptions options;
    if (!parseHostOptions(argc, argv, options)) {
        err << kHostUsage << "\n";
        return 2;
    }
    HelloMessage hello;
    hello.simulationBuild = simulationBuild();
    hello.matchMinutes = options.minutes;
    std::string error;
    std::unique_ptr<NetLink> link = NetLink::host(options.port, false, hello, error);
    if (!link) {
        err << error << "\n";
        return 1;
    }
    // Read back from the link, because `--port 0` lets it pick any free port.
    const uint16_t port = link->port();
    std::unique_ptr<DiscoveryResponder> responder = DiscoveryResponder::open(options.discoveryPort, error);
    // Discovery is optional: without it the game still hosts, but only by its address.
    if (!responder)
        err << error << "; this game can be joined by its address only\n";
    GameAnnouncement announcement;
    announcement.protocol = kProtocolVersion;
    announcement.port = port;
    announcement.name = options.name.empty() ? machineGameName() : gameName(options.name);

    OnlineSession::Options sessionOptions;
    sessionOptions.settings = headlessSettings(0, options.minutes);
    OnlineSession online(std::move(link), true, sessionOptions);
    std::unique_ptr<Driver> driver;
    // Scripts wait for this line before they look for the game.
    out << "hosting " << announcement.name << " on port " << port << std::endl;

    const auto start = std::chrono::steady_clock::now();
    // Frames are counted from `start`, so the sleep at the end can aim at absolute deadlines.
    for (long long frame = 0;; ++frame) {
        const double now = secondsSince(start);
        const int due = online.beginFrame(now);
        // The driver is made only once a match begins, for the car the session gives this side,
        // seeded by `--seed`.
        if (online.takeMatchBegun()) {
            driver = headlessDriver(options.computer, online.localCar(), options.seed);
            out << "player joined: " << online.link().line() << std::endl;
        }
        for (int i = 0; i < due && online.canAdvance(); ++i)
            online.advance(driver->next(online.session()->match()));
        online.takeEvents();
        online.endFrame(now);
        // Announced as full as soon as a player has connected, so finders show it that way.
        announcement.full = online.phase() != OnlineSession::Phase::Connecting;
        if (responder)
            responder->answer(announcement);
        // Prints the final score and state hash, then leaves the session before exiting 0.
        if (online.phase() == OnlineSession::Phase::Result) {
            const GameState& state = online.session()->match().state();
            out << "match over goals " << state.blueScore << " " << state.redScore << " hash "
                << hashText(online.session()->match().stateHash()) << "\n";
            online.leave();
            return 0;
        }
        if (online.phase() == OnlineSession::Phase::Ended) {
            out << "match ended: " << online.endLine() << "\n";
            // The exit code tells a failed session from one that simply ended.
            return online.failed() ? 1 : 0;
        }
        // The wait limit applies only while still connecting; a match in progress is never cut off
        // by it.
        if (online.phase() == OnlineSession::Phase::Connecting && now > options.waitSeconds) {
            out << "no player came\n";
            return 0;
        }
        // Sleeps to start + (frame+1)/60 s rather than a fixed 1/60 s, so a slow frame does not
        // push later frames back.
        std::this_thread::sleep_until(start + std::chrono::duration<double>((frame + 1) * kHostFrameSeconds));
    }
}

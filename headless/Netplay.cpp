#include "headless/Netplay.h"

#include "net/NetLink.h"
#include "net/RollbackSession.h"
#include "sim/ReplayFile.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kRedClockRate = 1.003;    // the red machine's clock runs a little fast
constexpr double kHandshakeSeconds = 5.0;  // real time for the two games to connect
constexpr double kExtraSeconds = 30.0;     // simulated time allowed beyond the match's length

// One side: its link, its session, its car's driver and its simulated clock.
struct Peer {
    std::unique_ptr<NetLink> link;
    std::unique_ptr<RollbackSession> session;
    std::unique_ptr<Driver> driver;
    double clock = 0.0;
    double clockRate = 1.0;
    long long frames = 0;

    // One frame: what arrived, the owed ticks, what to send.
    void frame(long long corruptFromTick)
    {
        clock += kFrameSeconds * clockRate;
        ++frames;
        link->poll(clock);
        for (const InputMessage& message : link->inbox()) {
            const MessageProblem problem = session->receive(message, clock);
            if (problem != MessageProblem::None)
                link->reject(problem);
        }
        link->clearInbox();
        const int due = session->beginFrame(clock);
        for (int i = 0; i < due && session->canAdvance(); ++i)
            session->advance(driver->next(session->match()));
        if (corruptFromTick >= 0 && session->match().ticks() >= corruptFromTick) {
            Match& match = session->matchForTests();
            BodyState ball = match.ball();
            ball.pose.p.x += 0.5f;
            match.setBall(ball);
        }
        session->checkConnection(clock);
        link->send(session->message(), clock);
        link->flush(clock);
    }

    bool linkBroken() const { return link->state() != LinkState::Ready; }
    // Finished, failed, or cut off from the other side.
    bool done() const { return session->state() != SessionState::Playing || linkBroken(); }
};

bool handshake(Peer& blue, Peer& red, std::string& error)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHandshakeSeconds);
    while (std::chrono::steady_clock::now() < until) {
        blue.link->poll(0.0);
        red.link->poll(0.0);
        if (blue.link->state() == LinkState::Ready && red.link->state() == LinkState::Ready)
            return true;
        if (blue.link->state() != LinkState::Connecting || red.link->state() != LinkState::Connecting) {
            error = "handshake failed: blue '" + blue.link->line() + "', red '" + red.link->line() + "'";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    error = "handshake failed: the two games did not connect within 5 s";
    return false;
}

NetplayPeer report(const Peer& peer)
{
    NetplayPeer out;
    out.hash = peer.session->match().stateHash();
    out.rollbacks = peer.session->rollbacks();
    out.longest = peer.session->longestRollback();
    out.stalls = peer.session->stalls();
    out.frames = peer.frames;
    out.bytesSent = peer.link->bytesSent();
    out.bytesReceived = peer.link->bytesReceived();
    out.problem = peer.session->problem();
    if (out.problem.empty() && peer.linkBroken())
        out.problem = peer.link->line();
    out.replay = peer.session->state() == SessionState::Finished ? peer.session->replay() : peer.session->replaySoFar();
    return out;
}

// Compares both sides with each other and with an offline run of the confirmed controls.
void judge(NetplayOutcome& outcome)
{
    const char* names[2] = {"blue", "red"};
    for (int k = 0; k < 2; ++k)
        if (!outcome.peers[k].problem.empty()) {
            outcome.difference = std::string(names[k]) + ": " + outcome.peers[k].problem;
            return;
        }
    if (encodeReplay(outcome.peers[0].replay) != encodeReplay(outcome.peers[1].replay)) {
        outcome.difference = "the two replays differ";
        return;
    }
    const ReplayCheck check = verifyReplay(outcome.peers[0].replay);
    if (!check.ok) {
        outcome.difference = "the replay does not verify at tick " + std::to_string(check.badTick);
        return;
    }
    for (int k = 0; k < 2; ++k)
        if (outcome.peers[k].hash != check.hash) {
            outcome.difference = std::string(names[k]) + " ended with hash " + hashText(outcome.peers[k].hash) +
                                 ", the offline replay with " + hashText(check.hash);
            return;
        }
    outcome.ok = true;
}

}

NetplayOutcome playNetplay(const NetplaySetup& setup)
{
    NetplayOutcome outcome;
    HelloMessage hello;
    hello.simulationBuild = simulationBuild();
    const MatchSettings settings = headlessSettings(setup.ticks, setup.minutes);
    hello.matchMinutes = settings.gameTimeMinutes;

    std::string error;
    Peer blue, red;
    blue.link = NetLink::host(0, true, hello, error);
    if (blue.link)
        red.link = NetLink::join("127.0.0.1", blue.link->port(), hello, error);
    if (!red.link || !handshake(blue, red, error)) {
        outcome.difference = error;
        return outcome;
    }
    LinkConditions conditions = setup.link;
    conditions.seed = setup.seed * 2;
    blue.link->setConditions(conditions);
    conditions.seed = setup.seed * 2 + 1;
    red.link->setConditions(conditions);

    SessionOptions options;
    options.inputDelay = setup.inputDelay;
    options.tickLimit = setup.minutes > 0.0 ? 0 : setup.ticks;
    // The joiner plays the host's match length, as the game does.
    MatchSettings joined;
    joined.gameTimeMinutes = red.link->theirHello().matchMinutes;
    blue.session = std::make_unique<RollbackSession>(0, settings, options, 0.0);
    red.session = std::make_unique<RollbackSession>(1, joined, options, 0.0);
    blue.driver = headlessDriver(setup.blue, 0, setup.seed);
    red.driver = headlessDriver(setup.red, 1, setup.seed);
    red.clockRate = kRedClockRate;
    // The joiner starts when the host's first messages reach it: half a frame later here.
    red.clock = -0.5 * kFrameSeconds;

    const double matchSeconds = setup.minutes > 0.0 ? setup.minutes * 60.0 * 1.5 + 120.0
                                                    : static_cast<double>(setup.ticks) / kTicksPerSecond;
    // A side that is done keeps answering until the other is done too: the last
    // acknowledgements, hashes and failures still have to reach it.
    while (!(blue.done() && red.done()) && blue.clock < matchSeconds + kExtraSeconds) {
        blue.frame(-1);
        red.frame(setup.corruptFromTick);
    }

    outcome.seconds = blue.clock;
    outcome.peers[0] = report(blue);
    outcome.peers[1] = report(red);
    if (!blue.done() || !red.done())
        for (int k = 0; k < 2; ++k)
            if (outcome.peers[k].problem.empty() && !(k == 0 ? blue : red).done())
                outcome.peers[k].problem = "the match did not end in time";
    if (!setup.desyncFolder.empty()) {
        for (const Peer* peer : {&blue, &red})
            if (peer->session->state() == SessionState::Desync)
                writeDesyncFiles(setup.desyncFolder, peer == &blue ? "blue" : "red", *peer->session, error);
    }
    judge(outcome);
    return outcome;
}

SyncTestOutcome runSyncTest(const HeadlessSetup& setup, uint64_t seed, int distance)
{
    SyncTestOutcome outcome;
    Match match(headlessSettings(setup.ticks, setup.minutes));
    const std::unique_ptr<Driver> blue = headlessDriver(setup.blue, 0, seed);
    const std::unique_ptr<Driver> red = headlessDriver(setup.red, 1, seed);
    // Ring buffers over the last `distance` + 1 ticks: controls, states before each and hashes after.
    const size_t ring = static_cast<size_t>(distance) + 1;
    std::vector<ReplayTick> controls(ring);
    std::vector<MatchSnapshot> before(ring);
    std::vector<uint64_t> hashes(ring);
    for (long long t = 0; t < setup.ticks; ++t) {
        const size_t slot = static_cast<size_t>(t) % ring;
        controls[slot] = {blue->next(match), red->next(match)};
        before[slot] = match.snapshot();
        match.tick(controls[slot].blue, controls[slot].red);
        hashes[slot] = match.stateHash();
        outcome.ticks = t + 1;
        if (t + 1 < distance)
            continue;
        // Back to the state before tick t + 1 - distance, and the same ticks once more.
        const long long from = t + 1 - distance;
        match.restore(before[static_cast<size_t>(from) % ring]);
        for (long long u = from; u <= t; ++u) {
            const ReplayTick& again = controls[static_cast<size_t>(u) % ring];
            match.tick(again.blue, again.red);
            const uint64_t hash = match.stateHash();
            if (hash != hashes[static_cast<size_t>(u) % ring]) {
                outcome.ok = false;
                outcome.badTick = u;
                outcome.firstHash = hashes[static_cast<size_t>(u) % ring];
                outcome.secondHash = hash;
                return outcome;
            }
        }
    }
    return outcome;
}

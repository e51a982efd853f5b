/*
 * Plays one or more online matches between two sessions joined over a loopback link, stepping both
 * in a single thread: a blue frame, then a red frame. Each side has its own simulated clock. Red's
 * runs 0.3 % fast, starts half a frame behind, and can freeze for a stretch measured on blue's
 * clock. Each direction of the link gets its own conditions and seed. After each match, both sides
 * are reported and judged in turn: any problem, identical replays, offline verification, final
 * hashes against it, and what each side heard. Optional re-runs and ball nudging serve the sync
 * test and the desync checks.
 */
#include "headless/Netplay.h"

#include "headless/HeardEvents.h"
#include "net/NetLink.h"
#include "net/OnlineSession.h"
#include "play/OnlineMatchSession.h"
#include "sim/ReplayFile.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kRedClockRate = 1.003;    // the red machine's clock runs a little fast
constexpr double kHandshakeSeconds = 5.0;  // real time for the two games to connect
constexpr double kExtraSeconds = 30.0;     // simulated time allowed beyond the match's length
const char* const kNames[2] = {"blue", "red"};

// One side: its online session, its car's driver and its simulated clock.
struct Peer {
    std::unique_ptr<OnlineSession> online;
    std::unique_ptr<OnlineMatchSession> play; // the same, as any way of playing is driven
    DriverSetup setup;
    int car = 0;
    uint64_t seed = 1;
    double clock = 0.0;
    double clockRate = 1.0;
    // Below zero means no stall. The time is read on the other side's clock because this side's
    // own clock stops while frozen.
    double stallAt = -1.0; // by the other side's clock
    double stallSeconds = 0.0;
    bool frozen = false;
    long long frames = 0;
    // Below zero leaves the ball untouched.
    long long corruptFromTick = -1;
    // Tracks which session already has the nudging hook, so each new match's session gets it once.
    RollbackSession* corrupted = nullptr; // the session that nudges its ball
    // Above zero, every advanced tick re-runs the last `syncDistance` ticks to compare.
    int syncDistance = 0;
    // Keeps the first re-run that found a bad tick; clean results keep replacing each other until
    // one does.
    RollbackSession::Rerun rerun;
    std::vector<SessionEvent> heard; // by the view, this match

    // One frame: what arrived, the owed ticks, what to send.
    void frame()
    {
        // For example, at 1.003, 60 frames move the clock 1.003 s, so red slowly runs ahead.
        clock += kFrameSeconds * clockRate;
        ++frames;
        const int due = play->owedTicks(clock);
        // Each new match gets a fresh driver seeded `seed` + matchNumber − 1, so match 1 uses
        // `seed` and match 2 uses `seed`+1. What was heard is cleared so it covers this match
        // only.
        if (online->takeMatchBegun()) {
            play->setDriver(headlessDriver(setup, car, seed + online->matchNumber() - 1));
            heard.clear();
        }
        if (corruptFromTick >= 0 && online->sessionForTests() && online->sessionForTests() != corrupted) {
            corrupted = online->sessionForTests();
            corruptEveryRunFrom(corruptFromTick);
        }
        // Stops early once the session cannot advance, so fewer than `due` ticks may run.
        for (int i = 0; i < due && play->advance(); ++i) {
            if (syncDistance > 0) {
                const RollbackSession::Rerun again = online->sessionForTests()->rerunForTests(syncDistance);
                if (rerun.badTick < 0)
                    rerun = again;
            }
        }
        for (const SessionEvent& event : play->takeSessionEvents())
            heard.push_back(event);
        play->frameDone(clock);
    }

    // Nudges the ball after every run of each tick from `from` on, re-runs included, as a
    // machine that computes those ticks differently would: a rollback cannot undo it.
    void corruptEveryRunFrom(long long from)
    {
        // The hook runs after tick `tick` builds tick `tick`+1. With `from` 100, the nudge starts
        // from tick 99's run, so every state from tick 100 on differs.
        online->sessionForTests()->setAfterTickForTests([from](int64_t tick, Match& match) {
            if (tick + 1 < from)
                return;
            BodyState ball = match.ball();
            ball.pose.p.x += 0.5f;
            match.setBall(ball);
        });
    }

    // A frame, unless this machine is frozen at `otherClock`; its clock leaps when it wakes.
    void frameUnlessStalled(double otherClock)
    {
        // While the other clock is inside [stallAt, stallAt + stallSeconds), no frame runs and
        // this clock stops.
        if (stallAt >= 0.0 && otherClock >= stallAt && otherClock < stallAt + stallSeconds) {
            frozen = true;
            return;
        }
        if (frozen) {
            // On waking, the clock jumps by the whole stall, so the next frame owes all the missed
            // ticks at once.
            clock += stallSeconds;
            frozen = false;
            stallAt = -1.0;
        }
        frame();
    }

    // The match is decided here: agreed, or nothing more to play.
    bool done() const
    {
        const OnlineSession::Phase phase = online->phase();
        return phase == OnlineSession::Phase::Result || phase == OnlineSession::Phase::Ended;
    }
};

// Waits up to 5 s of real time, only beginning frames on unchanged clocks, until both sides are
// playing or either has ended.
bool handshake(Peer& blue, Peer& red, std::string& error)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHandshakeSeconds);
    while (std::chrono::steady_clock::now() < until) {
        blue.online->beginFrame(blue.clock);
        red.online->beginFrame(red.clock);
        const bool blueOn = blue.online->phase() == OnlineSession::Phase::Playing;
        const bool redOn = red.online->phase() == OnlineSession::Phase::Playing;
        if (blueOn && redOn)
            return true;
        if (blue.online->phase() == OnlineSession::Phase::Ended || red.online->phase() == OnlineSession::Phase::Ended) {
            error = "handshake failed: blue '" + blue.online->endLine() + "', red '" + red.online->endLine() + "'";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    error = "handshake failed: the two games did not connect within 5 s";
    return false;
}

// A side that ended reports its end line. A side that is not done reports a timeout. A side with
// neither reports no problem.
NetplayPeer report(const Peer& peer)
{
    NetplayPeer out;
    const RollbackSession& session = *peer.online->session();
    out.hash = session.match().stateHash();
    out.rollbacks = session.rollbacks();
    out.longest = session.longestRollback();
    out.stalls = session.stalls();
    out.frames = peer.frames;
    out.bytesSent = peer.online->link().bytesSent();
    out.bytesReceived = peer.online->link().bytesReceived();
    if (peer.online->phase() == OnlineSession::Phase::Ended)
        out.problem = peer.online->endLine();
    else if (!peer.done())
        out.problem = "the match did not end in time";
    if (session.state() == SessionState::Desync)
        out.desyncTick = session.desyncTick();
    out.replay = peer.online->recording();
    out.rerun = peer.rerun;
    out.heard = peer.heard;
    return out;
}

// Compares both sides with each other and with an offline run of the confirmed controls.
void judge(NetplayOutcome& outcome)
{
    // The first problem wins, with blue checked before red.
    for (int k = 0; k < 2; ++k)
        if (!outcome.peers[k].problem.empty()) {
            outcome.difference = std::string(kNames[k]) + ": " + outcome.peers[k].problem;
            return;
        }
    // The replays are compared in their encoded form, so any difference in recorded controls or
    // settings shows up.
    if (encodeReplay(outcome.peers[0].replay) != encodeReplay(outcome.peers[1].replay)) {
        outcome.difference = "the two replays differ";
        return;
    }
    const ReplayCheck check = verifyReplay(outcome.peers[0].replay);
    if (!check.ok) {
        outcome.difference = "the replay does not verify at tick " + std::to_string(check.badTick);
        return;
    }
    // Both live sessions must end on the same hash as the offline run of the agreed controls.
    for (int k = 0; k < 2; ++k)
        if (outcome.peers[k].hash != check.hash) {
            outcome.difference = std::string(kNames[k]) + " ended with hash " + hashText(outcome.peers[k].hash) +
                                 ", the offline replay with " + hashText(check.hash);
            return;
        }
    for (int k = 0; k < 2; ++k) {
        const std::string heard = checkHeardEvents(outcome.peers[k].replay, outcome.peers[k].heard);
        if (!heard.empty()) {
            outcome.difference = std::string(kNames[k]) + " heard: " + heard;
            return;
        }
    }
    outcome.ok = true;
}

}

std::vector<NetplayOutcome> playNetplayMatches(const NetplaySetup& setup)
{
    std::vector<NetplayOutcome> outcomes;
    HelloMessage hello;
    hello.simulationBuild = simulationBuild();
    OnlineSession::Options options;
    options.settings = headlessSettings(setup.ticks, setup.minutes);
    hello.matchMinutes = options.settings.gameTimeMinutes;
    // A tick limit is used only for matches not timed in minutes.
    options.session.tickLimit = setup.minutes > 0.0 ? 0 : setup.ticks;
    options.keepDesyncFiles = !setup.desyncFolder.empty();
    options.desyncFolder = setup.desyncFolder;

    std::string error;
    std::unique_ptr<NetLink> hostLink = NetLink::host(0, true, hello, error);
    // Join is tried only if hosting worked; `error` holds whichever step failed.
    std::unique_ptr<NetLink> joinLink =
        hostLink ? NetLink::join("127.0.0.1", hostLink->port(), hello, error) : nullptr;
    if (!joinLink) {
        outcomes.emplace_back();
        outcomes.back().difference = error;
        return outcomes;
    }
    LinkConditions conditions = setup.link;
    // Each direction gets its own seed. For example, seed 3 gives 6 for the host's link and 7 for
    // the joiner's.
    conditions.seed = setup.seed * 2;
    hostLink->setConditions(conditions);
    conditions.seed = setup.seed * 2 + 1;
    // A separate delay can be set for the joining link alone, making the delay differ by
    // direction.
    if (setup.delayBackMs >= 0.0)
        conditions.delayMs = setup.delayBackMs;
    joinLink->setConditions(conditions);

    Peer peers[2];
    Peer& blue = peers[0];
    Peer& red = peers[1];
    options.session.inputDelay = setup.inputDelay;
    blue.online = std::make_unique<OnlineSession>(std::move(hostLink), true, options);
    // Red may use its own input delay; below zero it copies blue's.
    options.session.inputDelay = setup.redInputDelay >= 0 ? setup.redInputDelay : setup.inputDelay;
    red.online = std::make_unique<OnlineSession>(std::move(joinLink), false, options);
    for (int k = 0; k < 2; ++k) {
        peers[k].car = k;
        peers[k].seed = setup.seed;
        peers[k].setup = k == 0 ? setup.blue : setup.red;
        peers[k].syncDistance = setup.syncDistance;
    }
    red.clockRate = kRedClockRate;
    red.stallAt = setup.redStallAt;
    red.stallSeconds = setup.redStallSeconds;
    red.corruptFromTick = setup.corruptFromTick;
    // The joiner starts when the host's first messages reach it: half a frame later here.
    red.clock = -0.5 * kFrameSeconds;
    if (!handshake(blue, red, error)) {
        outcomes.emplace_back();
        outcomes.back().difference = error;
        return outcomes;
    }
    // The pending match start is consumed here, so the first `frame` keeps this driver instead of
    // making another.
    for (Peer& peer : peers) {
        peer.online->takeMatchBegun();
        peer.play = std::make_unique<OnlineMatchSession>(*peer.online, headlessDriver(peer.setup, peer.car, peer.seed));
    }

    // For example, 3 minutes gives 3·60·1.5 + 120 = 390 s of allowance. Tick-limited matches allow
    // exactly their ticks' worth of time.
    const double matchSeconds = setup.minutes > 0.0 ? setup.minutes * 60.0 * 1.5 + 120.0
                                                    : static_cast<double>(setup.ticks) / kTicksPerSecond;
    for (int played = 0; played < setup.matches; ++played) {
        const double start = blue.clock;
        // A side that is done keeps answering until the other is done too: the last
        // acknowledgements, hashes and the Check still have to reach it.
        while (!(blue.done() && red.done()) && blue.clock - start < matchSeconds + kExtraSeconds + setup.redStallSeconds) {
            blue.frame();
            // Red's stall window is checked against blue's clock, which keeps running while red is
            // frozen.
            red.frameUnlessStalled(blue.clock);
        }
        NetplayOutcome outcome;
        outcome.seconds = blue.clock - start;
        outcome.peers[0] = report(blue);
        outcome.peers[1] = report(red);
        judge(outcome);
        outcomes.push_back(outcome);
        // Stops at the first failed match, so the list ends with that outcome.
        if (!outcome.ok || played + 1 == setup.matches)
            break;
        // Both players ask for another match, the red one a few frames later.
        blue.online->askAgain();
        // Red asks five frames after blue, so the rematch must cope with requests that do not
        // arrive together.
        for (int i = 0; i < 5; ++i) {
            blue.frame();
            red.frame();
        }
        red.online->askAgain();
        // Up to 600 frames, ten seconds of simulated time, for both sides to be playing again.
        for (int i = 0; i < 600 && !(blue.online->phase() == OnlineSession::Phase::Playing &&
                                     red.online->phase() == OnlineSession::Phase::Playing);
             ++i) {
            blue.frame();
            red.frame();
        }
    }
    return outcomes;
}

NetplayOutcome playNetplay(const NetplaySetup& setup)
{
    // Always plays exactly one match, so `front` exists: on a link or handshake failure the list
    // holds that one outcome.
    NetplaySetup one = setup;
    one.matches = 1;
    return playNetplayMatches(one).front();
}

SyncTestOutcome runSyncTest(const HeadlessSetup& setup, uint64_t seed, int distance)
{
    NetplaySetup netplay;
    netplay.blue = setup.blue;
    netplay.red = setup.red;
    netplay.ticks = setup.ticks;
    netplay.minutes = setup.minutes;
    netplay.seed = seed;
    netplay.syncDistance = distance;
    const NetplayOutcome played = playNetplay(netplay);
    SyncTestOutcome outcome;
    // The length is taken from blue's replay; judging has already required both replays to match.
    outcome.ticks = played.peers[0].replay.ticks();
    for (const NetplayPeer& peer : played.peers)
        if (peer.rerun.badTick >= 0 && (outcome.badTick < 0 || peer.rerun.badTick < outcome.badTick)) {
            outcome.ok = false;
            outcome.badTick = peer.rerun.badTick;
            outcome.firstHash = peer.rerun.firstHash;
            outcome.secondHash = peer.rerun.secondHash;
        }
    // A failure of the match itself is reported only when no re-run found a bad tick.
    if (outcome.ok && !played.ok) {
        outcome.ok = false;
        outcome.problem = played.difference;
    }
    return outcome;
}

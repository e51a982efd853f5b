// Network play: what a rollback costs and what the link carries.
//  1. A frame that rolls back 8 ticks (restore a snapshot, run 8 ticks, keep a snapshot after
//     each, as the session does) against a frame of 1 tick and its snapshot, mid-match.
//  2. Two games over the loopback through simulated links, a minute of bots each: bytes per
//     second each way on the wire (ENet's headers included, not UDP/IP's), the share of
//     frames that had to wait, rollbacks.
// Usage: net_bench [seconds of play per link, default 60]
#include "bench/BenchStats.h"
#include "headless/Netplay.h"
#include "play/RandomDriver.h"
#include "sim/Match.h"

#include <cstdlib>
#include <iostream>

namespace {

void rollbackCost()
{
    Match match;
    RandomDriver blue(1), red(2);
    for (int t = 0; t < 600; ++t)
        match.tick(blue.next(match), red.next(match));
    std::vector<ReplayTick> controls(8);
    for (ReplayTick& tick : controls)
        tick = {blue.next(match), red.next(match)};

    constexpr int kSamples = 300;
    std::vector<double> one, eight;
    MatchSnapshot kept;
    for (int i = 0; i < kSamples; ++i) {
        const MatchSnapshot start = match.snapshot();
        auto from = BenchClock::now();
        match.tick(controls[0].blue, controls[0].red);
        kept = match.snapshot();
        one.push_back(millisecondsBetween(from, BenchClock::now()));
        match.restore(start);

        for (const ReplayTick& tick : controls) // the prediction the rollback undoes
            match.tick(tick.blue, tick.red);
        from = BenchClock::now();
        match.restore(start);
        for (const ReplayTick& tick : controls) {
            match.tick(tick.blue, tick.red);
            kept = match.snapshot();
        }
        eight.push_back(millisecondsBetween(from, BenchClock::now()));
        match.restore(start);
    }
    BenchTable table({"frame", "median ms", "p95 ms"});
    table.addRow({"1 tick + snapshot", BenchTable::number(median(one), 3), BenchTable::number(percentile(one, 95), 3)});
    table.addRow({"rollback: restore + 8 ticks + snapshots", BenchTable::number(median(eight), 3),
                  BenchTable::number(percentile(eight, 95), 3)});
    table.print();
    std::cout << "snapshot bytes " << kept.bytes.size() << "\n";
}

void linkFigures(double seconds)
{
    struct Link {
        const char* name;
        LinkConditions conditions;
    };
    const Link links[] = {
        {"0 ms", {0, 0, 0, 1}},
        {"50 +- 10 ms", {50, 10, 0, 1}},
        {"100 +- 30 ms, 5 % loss", {100, 30, 5, 1}},
    };
    BenchTable table({"link", "blue->red B/s", "red->blue B/s", "waiting frames %", "rollbacks/s", "longest", "ok"});
    for (const Link& link : links) {
        NetplaySetup setup;
        setup.ticks = static_cast<long long>(seconds * kTicksPerSecond);
        setup.seed = 11;
        setup.link = link.conditions;
        setup.blue.kind = setup.red.kind = DriverKind::Bot;
        const NetplayOutcome outcome = playNetplay(setup);
        const NetplayPeer& blue = outcome.peers[0];
        const NetplayPeer& red = outcome.peers[1];
        const double waiting =
            100.0 * static_cast<double>(blue.stalls + red.stalls) / static_cast<double>(blue.frames + red.frames);
        table.addRow({link.name, BenchTable::number(static_cast<double>(blue.bytesSent) / outcome.seconds, 0),
                      BenchTable::number(static_cast<double>(red.bytesSent) / outcome.seconds, 0),
                      BenchTable::number(waiting, 2),
                      BenchTable::number(static_cast<double>(blue.rollbacks + red.rollbacks) / 2.0 / outcome.seconds, 1),
                      std::to_string(std::max(blue.longest, red.longest)), outcome.ok ? "yes" : outcome.difference});
    }
    table.print();
}

}

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    rollbackCost();
    std::cout << "\n";
    linkFigures(seconds > 0.0 ? seconds : 60.0);
    return 0;
}

// Seeking in a replay: a 10-minute match of the computer against a random car is recorded, then
// read once (as the viewer reads it ahead) and sought to 300 places spread over it, each from
// elsewhere in the replay. Each seek restores one snapshot and plays at most a second of ticks, so its cost
// sits near the cost of one second of simulation, whatever the replay's length.
// Prints exactly one line (the README quotes it):
//   replay seek: median X ms, max Y ms; 1 s of simulation: Z ms
#include "bench/BenchStats.h"
#include "play/DriverName.h"
#include "play/LocalSession.h"
#include "play/ReplaySession.h"

#include <algorithm>
#include <cstdio>

namespace {

Replay recordTenMinutes()
{
    LocalSessionOptions options;
    options.settings.gameTimeMinutes = 10.0;
    options.tickLimit = 10 * 60 * kTicksPerSecond; // ten minutes of ticks, kick-offs included
    LocalSession session(options, makeDriver({DriverKind::Bot}, 0, 11), makeDriver({DriverKind::Random}, 1, 12));
    while (session.advance()) {
    }
    return session.recording();
}

}

int main()
{
    ReplaySession session(recordTenMinutes());
    while (session.readAhead(6000)) {
    }
    const int64_t length = session.replay().ticks();

    std::vector<double> seeks;
    uint64_t state = 12345; // a fixed walk of places, the same every run
    for (int i = 0; i < 300; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const int64_t target = static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(length + 1));
        // Each place is sought three times, from elsewhere each time, and its fastest counts:
        // on a shared machine a single reading can include another program's time slice.
        double fastest = 1e9;
        for (int attempt = 0; attempt < 3; ++attempt) {
            session.seek((target + length / 2 + attempt * 997) % (length + 1));
            const auto from = BenchClock::now();
            session.seek(target);
            fastest = std::min(fastest, millisecondsBetween(from, BenchClock::now()));
        }
        seeks.push_back(fastest);
    }

    std::vector<double> seconds;
    for (int i = 0; i < 30; ++i) {
        session.seek(length / 31 * i);
        const auto from = BenchClock::now();
        for (int t = 0; t < kTicksPerSecond; ++t)
            session.advance();
        seconds.push_back(millisecondsBetween(from, BenchClock::now()));
    }
    // This line's form is read by people and quoted in the README.
    std::printf("replay seek: median %.1f ms, max %.1f ms; 1 s of simulation: %.1f ms\n", median(seeks),
                *std::max_element(seeks.begin(), seeks.end()), median(seconds));
    return 0;
}

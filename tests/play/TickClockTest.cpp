#include "play/DriverName.h"
#include "play/LocalSession.h"
#include "play/TickClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Frame {
    double now;   // s, the clock at the frame's start
    bool running; // false: paused
    int owed;
};

struct ClockCase {
    const char* name;
    std::vector<Frame> frames; // after restart(0)
};

} // namespace

TEST(TickClock, OwesWholeTicksOfTheTimeSinceTheLastFrame)
{
    constexpr double t = 1.0 / 60.0;
    // frames: clock reading, running, ticks owed
    // Readings sit a little past tick boundaries: a reading of exactly k ticks may round either way.
    const ClockCase cases[] = {
        {"one tick a frame at 60 frames/s", {{1.001 * t, true, 1}, {2.001 * t, true, 1}, {3.001 * t, true, 1}}},
        {"halves add up at 120 frames/s",
         {{0.501 * t, true, 0}, {1.001 * t, true, 1}, {1.501 * t, true, 0}, {2.001 * t, true, 1}}},
        {"a slow frame owes several", {{4.501 * t, true, 4}, {5.001 * t, true, 1}}},
        {"15 at most, the rest dropped", {{2.0 + 0.5 * t, true, 15}, {2.0 + 1.1 * t, true, 1}}},
        {"paused time is owed to nobody", {{1.001 * t, true, 1}, {1.0, false, 0}, {1.0 + 1.001 * t, true, 1}}},
        {"a pause keeps the part of a tick owed before it",
         {{0.5 * t, true, 0}, {3.0, false, 0}, {3.0 + 0.6 * t, true, 1}}},
    };
    for (const ClockCase& c : cases) {
        TickClock clock;
        clock.restart(0.0);
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(clock.owe(c.frames[i].now, c.frames[i].running), c.frames[i].owed) << c.name << ", frame " << i;
    }
}

TEST(TickClock, RestartAndDropLeftoverForgetTimeOwed)
{
    constexpr double t = 1.0 / 60.0;
    TickClock clock;
    clock.restart(0.0);
    EXPECT_EQ(clock.owe(0.9 * t), 0);
    clock.dropLeftover(); // the picture stood still
    EXPECT_EQ(clock.owe(1.5 * t), 0);
    EXPECT_NEAR(clock.frameSeconds(), 0.6 * t, 1e-12);
    clock.restart(10.0); // a new match: the time before is owed to nobody
    EXPECT_EQ(clock.owe(10.0 + 1.001 * t), 1);
}

TEST(TickClock, SessionsOweTicksByTheClockTheyAreGiven)
{
    LocalSessionOptions options;
    options.record = false;
    LocalSession session(options, makeDriver({DriverKind::Idle}, 0, 0), makeDriver({DriverKind::Idle}, 1, 0));
    constexpr double t = 1.0 / 60.0;
    session.restartClock(0.0);
    EXPECT_EQ(session.owedTicks(3.001 * t), 3);
    EXPECT_EQ(session.owedTicks(500.0, false), 0);
    EXPECT_EQ(session.owedTicks(500.0 + 20.0 * t), 15);
}

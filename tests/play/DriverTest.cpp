/*
 * Tests driver names, driver construction, call order and replay playback. Drivers built by
 * makeDriver are compared tick by tick against directly built twins with the same seeds. A
 * SpyDriver logs each call to check that the session asks both cars once per tick. A ReplayDriver
 * plays back a recorded match and must reproduce its encoding exactly.
 */
#include "bot/Bot.h"
#include "play/DriverName.h"
#include "play/LocalSession.h"
#include "play/RandomDriver.h"
#include "play/ReplayDriver.h"
#include "sim/ReplayFile.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

bool same(const CarControls& a, const CarControls& b)
{
    // Compares every control field exactly, with no tolerance, since seeded twins must agree bit
    // for bit.
    return a.throttle == b.throttle && a.steer == b.steer && a.boost == b.boost && a.jump == b.jump &&
           a.upright == b.upright && a.ball == b.ball;
}

// Notes which car was asked at which tick, into a log both cars share.
class SpyDriver : public Driver {
public:
    SpyDriver(int car, std::vector<std::pair<int, int64_t>>& log) : car(car), log(log) {}
    CarControls next(const Match& match) override
    {
        log.emplace_back(car, match.ticks());
        return {};
    }

private:
    int car;
    // Held by reference so both spies write to one log, and its order shows which car was asked
    // first.
    std::vector<std::pair<int, int64_t>>& log;
};

} // namespace

TEST(DriverName, ParsesTheDriversNames)
{
    // text       accepted  kind
    const struct {
        const char* text;
        bool ok;
        DriverKind kind;
    } cases[] = {
        {"bot", true, DriverKind::Bot},
        {"idle", true, DriverKind::Idle},
        {"random", true, DriverKind::Random},
        {"Bot", false, DriverKind::Random}, // names are lower case
        {"bots", false, DriverKind::Random},
        {"", false, DriverKind::Random},
        {"self", false, DriverKind::Random}, // a learner is nobody's driver here
    };
    for (const auto& c : cases) {
        // Preset to Random so the test can see that a refused name leaves it unchanged.
        DriverKind kind = DriverKind::Random;
        EXPECT_EQ(parseDriverName(c.text, kind), c.ok) << c.text;
        EXPECT_EQ(kind, c.kind) << c.text << ": a refused name leaves the kind alone";
    }
}

TEST(DriverName, MakesTheNamedDriverWithItsSeed)
{
    Match match;
    const auto idle = makeDriver({DriverKind::Idle}, 0, 1);
    const auto random = makeDriver({DriverKind::Random}, 0, 9);
    const auto bot = makeDriver({DriverKind::Bot, BotLevel::Hard}, 1, 4);
    // Same seed 9 as the random driver, and the same car, level and seed as the bot, so each twin
    // should decide identically.
    RandomDriver sameRandom(9);
    Bot sameBot(1, BotLevel::Hard, 4);
    bool randomMoved = false, botMoved = false;
    // Runs 900 ticks, and the moved flags ensure the comparison is not just two idle drivers
    // agreeing.
    for (int t = 0; t < 900; ++t) {
        const CarControls r = random->next(match), b = bot->next(match);
        EXPECT_TRUE(same(idle->next(match), CarControls{})) << "tick " << t;
        ASSERT_TRUE(same(r, sameRandom.next(match))) << "tick " << t;
        ASSERT_TRUE(same(b, sameBot.decide(match))) << "tick " << t;
        randomMoved = randomMoved || r.throttle != 0.0f;
        botMoved = botMoved || b.throttle != 0.0f;
        // Advancing one shared match keeps every driver and its twin looking at the same state.
        match.tick(r, b);
    }
    EXPECT_TRUE(randomMoved && botMoved);
}

TEST(Driver, IsAskedOncePerTickBlueFirstBeforeTheTick)
{
    std::vector<std::pair<int, int64_t>> log;
    LocalSession session({}, std::make_unique<SpyDriver>(0, log), std::make_unique<SpyDriver>(1, log));
    for (int i = 0; i < 3; ++i)
        session.advance();
    // On each tick blue (0) is asked before red (1), and both see the tick count from before that
    // tick runs.
    const std::vector<std::pair<int, int64_t>> expected = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
    EXPECT_EQ(log, expected);
}

TEST(ReplayDriver, DrivesBothCarsAsRecorded)
{
    LocalSessionOptions options;
    // A tenth of a minute keeps the match short so advance ends it soon.
    options.settings.gameTimeMinutes = 0.1;
    LocalSession original(options, makeDriver({DriverKind::Bot}, 0, 1), makeDriver({DriverKind::Random}, 1, 2));
    while (original.advance()) {
    }
    const Replay replay = original.recording();

    const auto shared = std::make_shared<const Replay>(replay);
    LocalSession again(options, std::make_unique<ReplayDriver>(shared, 0), std::make_unique<ReplayDriver>(shared, 1));
    while (again.advance()) {
    }
    // Equal encodings mean the replayed controls reproduced the whole recording.
    EXPECT_EQ(encodeReplay(again.recording()), encodeReplay(replay));

    // Asked for a match at another tick, it gives nothing and skips nothing.
    CarControls first, second;
    first.throttle = 1.0f;
    second.steer = -1.0f;
    Match recorded;
    Replay twoTicks;
    recorded.tick(first, {});
    twoTicks.recordTick(recorded, first, {});
    recorded.tick(second, {});
    twoTicks.recordTick(recorded, second, {});
    // A two-tick replay for car 0: first at tick 0, second at tick 1.
    ReplayDriver driver(std::make_shared<const Replay>(twoTicks), 0);
    Match atOne;
    atOne.tick({}, {});
    Match atZero;
    // Asked at tick 1 while tick 0 is still due, it returns default controls and stays at tick 0,
    // as the next call shows.
    EXPECT_TRUE(same(driver.next(atOne), CarControls{}));
    EXPECT_TRUE(same(driver.next(atZero), first));
    EXPECT_TRUE(same(driver.next(atOne), second));
    // Both recorded ticks have been served.
    EXPECT_TRUE(driver.done());
}

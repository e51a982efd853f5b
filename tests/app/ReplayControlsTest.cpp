/*
 * Drives the replay player headlessly over a fixture match that has goals, and checks where each
 * key, pad command, mouse action and speed change leaves the playback. The fixture's loop asks the
 * attached player for each tick's controls and passes every tick to its listeners. Each check
 * compares the match's tick and its state hash with the recorded hash for that tick, so a jump
 * must restore the exact state and not just the tick number.
 */
#include "app/input/InputFrame.h"
#include "app/replays/ReplayPlayer.h"
#include "app/replays/TimelineLayout.h"
#include "tests/play/RecordedMatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

// The player gets this window size on every update; the timeline test builds its bar layout from
// the same size, so the clicks land where the player expects them.
constexpr int kWidth = 720, kHeight = 680;

// The replay player on the recorded match with goals, as the game drives it without a window:
// the loop's control source and hash check around a match of the replay's settings.
class ReplayControlsTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so `match` must stay declared after `player`
    // because it reads the player's settings. The loop is attached in the body, after every member
    // exists.
    ReplayControlsTest() : played(recordedMatchWithGoals()), player(played.replay, "recorded"), match(player.matchSettings())
    {
        player.attach(loop);
    }

    // Runs up to `ticks` ticks as a frame does.
    void run(int ticks)
    {
        // The loop stops at the replay's end, so asking for too many ticks is harmless.
        for (int i = 0; i < ticks && !player.isAtEnd(); ++i) {
            // The player attached to the loop supplies the recorded controls, so the empty
            // controls passed in here are never used.
            const TickControls controls = loop.controls(match, TickControls{});
            const std::vector<MatchEvent>& events = match.tick(controls.blue, controls.red);
            for (const TickListener& listener : loop.tickListeners)
                listener(match, controls, events);
        }
    }
    // A target behind the current tick gives a negative count, so nothing runs; runTo only moves
    // forward.
    void runTo(int64_t tick) { run(static_cast<int>(tick - match.ticks())); }

    // All presses go into one input frame and are handled in order by a single update. For
    // example, Left twice from 1300 lands on 700.
    ReplayPlayer::Action keys(std::initializer_list<Key> pressed)
    {
        InputFrame input;
        for (Key key : pressed)
            input.keys.push_back({key, KeyAction::Press});
        return player.update(input, match, kWidth, kHeight);
    }
    ReplayPlayer::Action pad(Command command)
    {
        InputFrame input;
        input.commands.push_back({command, -1, Key::None});
        return player.update(input, match, kWidth, kHeight);
    }
    // The button vector is passed as given: the tests use {true} for a press, {false} for a
    // release, an empty vector for a plain move, and {true, false} for a click.
    ReplayPlayer::Action mouse(double x, double y, std::vector<bool> buttons, double wheel = 0.0)
    {
        InputFrame input;
        input.mouse.x = x;
        input.mouse.y = y;
        input.mouse.leftButton = std::move(buttons);
        input.mouse.wheel = wheel;
        return player.update(input, match, kWidth, kHeight);
    }
    // The match shows the recorded state of tick `tick`.
    void expectAt(int64_t tick, const char* what)
    {
        EXPECT_EQ(match.ticks(), tick) << what;
        // The recorded hashes are indexed by tick count, so this catches a jump that reaches the
        // right tick with the wrong state.
        EXPECT_EQ(match.stateHash(), played.hashes[static_cast<size_t>(match.ticks())]) << what;
    }

    const RecordedMatch& played;
    ReplayPlayer player;
    Match match;
    LoopState loop;
};

} // namespace

TEST_F(ReplayControlsTest, KeysAndPadJumpToTheRecordedStateOfTheirTick)
{
    // A jump of 5 s is 300 ticks here: 1000 goes to 1300, two Lefts go to 700, and pad Right while
    // running goes from 700 to 1000. Four Lefts from 1000 would reach -200 but stop at 0.
    runTo(1000);
    struct Step {
        const char* what;
        std::function<ReplayPlayer::Action()> act;
        int64_t tick;
        bool paused;
    };
    const Step steps[] = {
        {"Right: 5 s ahead", [&] { return keys({Key::Right}); }, 1300, false},
        {"Left twice: 10 s back", [&] { return keys({Key::Left, Key::Left}); }, 700, false},
        {"Period: a tick ahead, paused", [&] { return keys({Key::Period}); }, 701, true},
        {"Period twice more", [&] { return keys({Key::Period, Key::Period}); }, 703, true},
        {"Comma three times: back where it was", [&] { return keys({Key::Comma, Key::Comma, Key::Comma}); },
         700, true},
        {"pad right while paused: a tick", [&] { return pad(Command::Right); }, 701, true},
        {"pad left while paused: a tick back", [&] { return pad(Command::Left); }, 700, true},
        {"pad Start resumes", [&] { return pad(Command::Pause); }, 700, false},
        {"pad right while running: 5 s", [&] { return pad(Command::Right); }, 1000, false},
        {"P pauses", [&] { return keys({Key::P}); }, 1000, true},
        {"P resumes", [&] { return keys({Key::P}); }, 1000, false},
        {"Left at the start stops at it", [&] { return keys({Key::Left, Key::Left, Key::Left, Key::Left}); },
         0, false},
    };
    for (const Step& step : steps) {
        // The steps share one player, so each step starts from the previous step's tick and pause
        // state.
        step.act();
        expectAt(step.tick, step.what);
        EXPECT_EQ(player.isPaused(), step.paused) << step.what;
    }
    // From a jump the replay's controls go on exactly.
    runTo(400);
    expectAt(400, "played on after the jumps");
    // Right at the end stops at it.
    player.seek(match, player.endTick() - 10);
    keys({Key::Right});
    expectAt(player.endTick(), "Right near the end");
    EXPECT_TRUE(player.isAtEnd());
    EXPECT_FALSE(player.differs());

    // Escape and a pad's B leave; Space is not the viewer's (it is blue's camera key).
    EXPECT_EQ(keys({Key::Escape}), ReplayPlayer::Action::Leave);
    EXPECT_EQ(pad(Command::Cancel), ReplayPlayer::Action::Leave);
    // takes() decides whether the viewer consumes a command. Space is left for the game itself.
    EXPECT_FALSE(ReplayPlayer::takes({Command::CameraSwitch, 0, Key::Space}));
    EXPECT_TRUE(ReplayPlayer::takes({Command::Pause, -1, Key::P}));
}

TEST_F(ReplayControlsTest, GoalsAndTheTimeline)
{
    ASSERT_GE(played.goals.size(), 2u) << "the fixture needs two goals";
    // Goal jumps land this many ticks before the goal's tick.
    const int64_t lead = ReplayPlayer::kGoalLeadTicks;
    keys({Key::PageDown});
    expectAt(played.goals[0].tick - lead, "Page Down: the first goal");
    pad(Command::Confirm);
    expectAt(played.goals[1].tick - lead, "a pad's A: the next goal");
    // Two seconds after a goal's jump, Page Up returns to the start of the same goal rather than
    // to the goal before it.
    runTo(match.ticks() + 2 * kTicksPerSecond);
    keys({Key::PageUp});
    expectAt(played.goals[1].tick - lead, "Page Up two seconds in: this goal again");
    pad(Command::Upright);
    expectAt(played.goals[0].tick - lead, "a pad's X: the goal before");
    EXPECT_EQ(keys({Key::PageUp}), ReplayPlayer::Action::None) << "no goal before the first";
    // The player may know fewer goals than the recording holds, but those it knows match the
    // recorded ticks in order.
    ASSERT_LE(player.goals().size(), played.goals.size());
    for (size_t k = 0; k < player.goals().size(); ++k)
        EXPECT_EQ(player.goals()[k].tick, played.goals[k].tick) << "the goals read so far are the match's";

    // A press on the bar seeks; the replay follows a drag, and stays where it is let go.
    const TimelineLayout bar = TimelineLayout::of(kWidth, kHeight);
    const double y = 0.5 * (bar.top + bar.bottom);
    const int64_t first = player.startTick(), last = player.endTick();
    const double quarter = bar.left + 0.25 * (bar.right - bar.left);
    EXPECT_EQ(mouse(quarter, y, {true}), ReplayPlayer::Action::Jumped);
    expectAt(bar.tickAt(quarter, first, last), "pressed at a quarter");
    // Within two ticks of a quarter of the length, given that the replay starts at tick 0.
    EXPECT_NEAR(static_cast<double>(match.ticks()), 0.25 * static_cast<double>(last), 2.0);
    const double half = 0.5 * (bar.left + bar.right);
    // The press began on the bar, so moving off it still seeks.
    mouse(half, y - 100.0, {}); // dragged, off the bar
    expectAt(bar.tickAt(half, first, last), "dragged to the middle");
    mouse(half, y - 100.0, {false});
    // After the release, moving the mouse no longer seeks.
    mouse(quarter, y - 100.0, {});
    expectAt(bar.tickAt(half, first, last), "let go: the mouse no longer moves it");
    EXPECT_FALSE(player.isPaused());
    mouse(half, 200.0, {true, false});
    EXPECT_TRUE(player.isPaused()) << "a click on the picture pauses";
}

TEST_F(ReplayControlsTest, SpeedChangesHowManyTicksRunButNoState)
{
    runTo(600);
    EXPECT_EQ(player.ticksFor(15), 15);
    // Each Up doubles the speed up to the cap: 1 to 2 to 4, and the third press stays at 4.
    keys({Key::Up, Key::Up, Key::Up});
    EXPECT_EQ(player.speed(), 4.0) << "at most 4 times";
    EXPECT_TRUE(player.silent());
    EXPECT_EQ(player.ticksFor(15), 60);
    // The wheel halves the speed: 4 to 2. The Downs then go 2, 1, 0.5, 0.25 and stay at 0.25.
    mouse(-1.0, -1.0, {}, -1.0);
    EXPECT_EQ(player.speed(), 2.0) << "the wheel slows it";
    keys({Key::Down, Key::Down, Key::Down, Key::Down});
    EXPECT_EQ(player.speed(), 0.25) << "at least a quarter";
    // A quarter speed for frames of one tick each: a tick every fourth frame.
    int ran = 0;
    for (int frame = 0; frame < 400; ++frame) {
        const int ticks = player.ticksFor(1);
        ran += ticks;
        // Frames owed no tick get 0 and run nothing, so 400 frames run 100 ticks, from 600 to 700.
        run(ticks);
    }
    EXPECT_EQ(ran, 100);
    expectAt(700, "a hundred ticks at a quarter speed");
    // Two halvings back up: 0.25 to 0.5 to 1.
    pad(Command::Up);
    pad(Command::Up);
    EXPECT_EQ(player.speed(), 1.0);
    EXPECT_FALSE(player.silent());
    keys({Key::P});
    EXPECT_EQ(player.ticksFor(15), 0) << "paused";
}

/*
 * Plays a recorded replay into the shown match. The cursor walks the replay's ticks and hands each
 * one's controls to the loop. A second match, the reader, reads the replay ahead of the shown one
 * and keeps its snapshots and goals, and every jump restores the shown match from it and re-aims
 * the cursor. Each frame, update() reads a little further ahead, then handles keys, pad commands
 * and the mouse in that order, and ticksFor() scales the frame's ticks by the speed. After each
 * tick the match's state hash is checked against the stored ones.
 */
#include "app/replays/ReplayPlayer.h"

#include "app/input/InputFrame.h"
#include "app/replays/TimelineLayout.h"
#include "app/settings/DataPaths.h"
#include "play/ReplaySession.h"
#include "sim/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <iostream>

ReplayPlayer::ReplayPlayer(Replay replay, std::string path)
    : replay(std::move(replay)), path(std::move(path)), cursor(this->replay),
      reader(std::make_unique<ReplaySession>(this->replay))
{
}

ReplayPlayer::~ReplayPlayer() = default;

void ReplayPlayer::attach(LoopState& loop)
{
    // The cursor gives controls only when the match stands exactly at its tick: with startTick()
    // 1000 and the cursor at 0, the match must be at 1000, so a match that stops ticking never
    // lets the cursor run ahead of it.
    loop.controls = [this](const Match& match, const TickControls&) -> TickControls {
        // A match that is over takes no more ticks; the replay waits with it.
        if (cursor.done() || match.ticks() != startTick() + cursor.tick())
            return {};
        // Advances the cursor, so each replay tick is handed out once.
        const ReplayTick tick = cursor.next();
        return {tick.blue, tick.red};
    };
    // Runs after every tick, so the hash is compared with the state that tick produced.
    loop.tickListeners.push_back(
        [this](const Match& match, const TickControls&, const std::vector<MatchEvent>&) { checkHash(match); });
}

const std::vector<ReplayGoal>& ReplayPlayer::goals() const
{
    return reader->goals();
}

int ReplayPlayer::ticksFor(int owed)
{
    if (paused || cursor.done())
        return 0;
    // The fraction carries across frames: at 0.25 times speed, one owed tick a frame adds 0.25,
    // 0.5 and 0.75, and only the fourth frame gets a whole tick; at 4 times speed, 2 owed ticks
    // give 8.
    owedFraction += static_cast<double>(owed) * speed();
    const double whole = std::floor(owedFraction);
    owedFraction -= whole;
    // Never runs past the replay's last recorded tick.
    return static_cast<int>(std::min<double>(whole, static_cast<double>(replay.ticks() - cursor.tick())));
}

void ReplayPlayer::seek(Match& match, int64_t tick)
{
    tick = std::clamp(tick, startTick(), endTick());
    reader->seek(tick);
    // The shown match takes the reader's state as a whole, so it plays on from there exactly as
    // the reader did.
    match.restore(reader->match().snapshot());
    // The cursor follows the tick the restored match actually reached, which keeps the alignment
    // the controls source checks.
    cursor.seek(match.ticks() - startTick());
    // A leftover fraction from before the jump would otherwise add a tick at the new place.
    owedFraction = 0.0;
}

bool ReplayPlayer::previousGoal(Match& match)
{
    // A goal whose lead-in is under way counts as passed only a second into it, so that a
    // second press goes one further back.
    const std::vector<ReplayGoal>& known = goals();
    for (auto goal = known.rbegin(); goal != known.rend(); ++goal) {
        // The target is the lead-in's start, never before the replay's start.
        const int64_t to = std::max(startTick(), goal->tick - kGoalLeadTicks);
        // The target must lie more than a second behind the match, so a press just after a jump
        // skips that goal and goes to the one before it.
        if (to < match.ticks() - kTicksPerSecond) {
            seek(match, to);
            return true;
        }
    }
    return false;
}

bool ReplayPlayer::nextGoal(Match& match)
{
    for (size_t k = 0;; ++k) {
        // Goal k may not be read yet, so the reader goes on 300 ticks at a time while it still
        // makes progress, until goal k is known or the reader stops.
        while (k >= goals().size() && reader->readAhead(kReadTicksPerFrame * 10)) {
        }
        if (k >= goals().size())
            return false;
        const int64_t to = std::max(startTick(), goals()[k].tick - kGoalLeadTicks);
        // The first goal whose lead-in starts after the shown tick is the next one.
        if (to > match.ticks()) {
            seek(match, to);
            return true;
        }
    }
}

bool ReplayPlayer::takes(const CommandInput& command)
{
    // A command made from a key is judged by the key, so that a key the viewer does not handle
    // stays with the game.
    if (command.key != Key::None) {
        switch (command.key) {
        case Key::P:
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down:
        case Key::Comma:
        case Key::Period:
        case Key::PageUp:
        case Key::PageDown:
        case Key::H:
        case Key::Escape:
            return true;
        default:
            return false;
        }
    }
    switch (command.command) {
    case Command::Pause:
    case Command::Left:
    case Command::Right:
    case Command::Up:
    case Command::Down:
    case Command::Confirm:
    case Command::Upright:
    case Command::Cancel:
        return true;
    default:
        return false;
    }
}

// The keys act when pressed, and again as a held key repeats (but P, H and Escape).
bool ReplayPlayer::keys(const InputFrame& input, Match& match, bool& jumped)
{
    for (const KeyInput& key : input.keys) {
        if (key.action == KeyAction::Release)
            continue;
        const bool repeat = key.action == KeyAction::Repeat;
        switch (key.key) {
        case Key::Escape:
            // Leaving stops at once: keys later in the frame are not acted on.
            return false;
        case Key::P:
            if (!repeat)
                togglePause();
            break;
        case Key::H:
            if (!repeat)
                hints = !hints;
            break;
        case Key::Left:
        case Key::Right:
            seek(match, match.ticks() + (key.key == Key::Left ? -kSeekTicks : kSeekTicks));
            jumped = true;
            break;
        case Key::Comma:
        case Key::Period:
            // Stepping pauses first, so the stepped tick stays on screen.
            paused = true;
            seek(match, match.ticks() + (key.key == Key::Comma ? -1 : 1));
            jumped = true;
            break;
        case Key::Up:
            faster();
            break;
        case Key::Down:
            slower();
            break;
        case Key::PageUp:
            // Keeps an earlier jump from this frame even when there is no goal that way.
            jumped = previousGoal(match) || jumped;
            break;
        case Key::PageDown:
            jumped = nextGoal(match) || jumped;
            break;
        default:
            break;
        }
    }
    return true;
}

bool ReplayPlayer::padCommands(const InputFrame& input, Match& match, bool& jumped)
{
    for (const CommandInput& c : input.commands) {
        // Commands made from keys are skipped here because keys() has already acted on the key
        // itself.
        if (c.key != Key::None)
            continue; // a key's, read from the keys themselves
        switch (c.command) {
        case Command::Cancel:
            return false;
        case Command::Pause:
            togglePause();
            break;
        case Command::Left:
        case Command::Right: {
            // When paused, the pad steps one tick, as Comma and Period do; otherwise it jumps
            // kSeekTicks.
            const int64_t by = paused ? 1 : kSeekTicks;
            seek(match, match.ticks() + (c.command == Command::Left ? -by : by));
            jumped = true;
            break;
        }
        case Command::Up:
            faster();
            break;
        case Command::Down:
            slower();
            break;
        case Command::Upright:
            jumped = previousGoal(match) || jumped;
            break;
        case Command::Confirm:
            jumped = nextGoal(match) || jumped;
            break;
        default:
            break;
        }
    }
    return true;
}

// A press on the timeline takes hold of it: the replay follows the mouse until the button is
// let go. A click on the picture above pauses or resumes. The wheel changes the speed.
bool ReplayPlayer::mouse(const InputFrame& input, Match& match, int width, int height)
{
    const PointerInput& pointer = input.mouse;
    const TimelineLayout bar = TimelineLayout::of(width, height);
    bool jumped = false;
    // The frame's button changes are gone through in order: a press on the bar starts a drag, a
    // press elsewhere in the window toggles pause, and a release that ends a drag seeks to where
    // it was let go.
    for (bool down : pointer.leftButton) {
        if (down && bar.grabs(pointer.x, pointer.y, height))
            dragging = true;
        else if (down && pointer.x >= 0.0 && pointer.y >= 0.0)
            togglePause();
        else if (!down && dragging) {
            dragging = false;
            seek(match, bar.tickAt(pointer.x, startTick(), endTick()));
            jumped = true;
        }
    }
    // While the bar is held, the match follows the pointer each frame, and only a change of tick
    // counts as a jump.
    if (dragging && pointer.x >= 0.0) {
        const int64_t tick = bar.tickAt(pointer.x, startTick(), endTick());
        if (tick != match.ticks()) {
            seek(match, tick);
            jumped = true;
        }
    }
    // The wheel moves the speed at most one step a frame, however far it turned.
    if (pointer.wheel >= 1.0)
        faster();
    else if (pointer.wheel <= -1.0)
        slower();
    return jumped;
}

ReplayPlayer::Action ReplayPlayer::update(const InputFrame& input, Match& match, int width, int height)
{
    // Reads ahead every frame, so snapshots and goals are ready before the viewer jumps to them.
    reader->readAhead(kReadTicksPerFrame);
    bool jumped = false;
    // A replay that starts from a taken-over moment starts from its stored state.
    if (match.ticks() < startTick()) {
        seek(match, startTick());
        jumped = true;
    }
    // When keys() leaves, the pad commands and the mouse are not read.
    if (!keys(input, match, jumped) || !padCommands(input, match, jumped))
        return Action::Leave;
    jumped = mouse(input, match, width, height) || jumped;
    return jumped ? Action::Jumped : Action::None;
}

void ReplayPlayer::checkHash(const Match& match)
{
    const int64_t t = match.ticks() - startTick();
    // Only the first difference is reported, and tick 0 has no hash.
    if (mismatchReported || t <= 0)
        return;
    bool same = true;
    // hashes()[i] holds the state after (i + 1) hash intervals: at t = 2 intervals, hashes()[1] is
    // compared.
    if (t % kReplayHashInterval == 0 && static_cast<size_t>(t / kReplayHashInterval) <= replay.hashes().size())
        same = replay.hashes()[static_cast<size_t>(t / kReplayHashInterval - 1)] == match.stateHash();
    // At the replay's last tick, the final hash must also match.
    if (t == replay.ticks())
        same = same && replay.finalHash() == match.stateHash();
    if (!same) {
        mismatchReported = true;
        std::cout << "The replay '" << path << "' differs from this game's match from tick " << match.ticks()
                  << " on: it was recorded by a game that simulates differently" << std::endl;
    }
}

int openReplayFromArguments(const std::string& file, const DataPaths& paths, std::unique_ptr<ReplayPlayer>& player)
{
    const std::string path = startRelativePath(paths, file);
    Replay replay;
    std::string error;
    if (!readReplayFile(path, replay, error)) {
        std::cout << error << std::endl;
        return 1;
    }
    player = std::make_unique<ReplayPlayer>(std::move(replay), path);
    // -1 means the player is ready; 1 means a message was printed and nothing is set.
    return -1;
}

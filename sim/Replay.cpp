/*
 * Packs car controls into the replay's byte form and back, records a match tick by tick as runs of
 * unchanged controls with a state hash every kReplayHashInterval ticks, walks those runs back out
 * with ReplayCursor, and re-simulates a replay to compare its hashes. recordTick and finish only
 * accept the match at the tick counted from the one startFrom kept, so a recorder calls startFrom
 * first, then recordTick once per match tick, then finish. verifyReplay calls setUp and then takes
 * one next() from a cursor for each tick it runs.
 */
#include "sim/Replay.h"

#include <algorithm>
#include <cmath>

namespace {
// 1.0 maps to 127, so -1, 0 and 1 come back exactly and -128 is never produced.
constexpr float kSteps = 127.0f; // quantisation steps between 0 and 1

int8_t packAxis(float value)
{
    // std::clamp passes NaN through and lround of NaN has no defined integer result, so NaN is
    // turned into 0 first.
    if (std::isnan(value))
        return 0;
    // Rounds to nearest with halves away from zero: 0.5 gives 63.5 and so 64, which unpacks to
    // about 0.504.
    return static_cast<int8_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * kSteps));
}

float unpackAxis(int8_t value)
{
    return static_cast<float>(value) / kSteps;
}
}

PackedControls packControls(const CarControls& controls)
{
    PackedControls packed;
    packed.throttle = packAxis(controls.throttle);
    packed.steer = packAxis(controls.steer);
    // Boost, jump and upright take bits 0-2, the ball command's low two bits go to bits 3-4 and
    // skipReplay to bit 5, leaving bits 6-7 at 0.
    packed.buttons = static_cast<uint8_t>((controls.boost ? kButtonBoost : 0) | (controls.jump ? kButtonJump : 0) |
                                          (controls.upright ? kButtonUpright : 0) |
                                          (static_cast<uint8_t>(controls.ball) & 3) << kBallCommandShift |
                                          (controls.skipReplay ? kButtonSkipReplay : 0));
    return packed;
}

CarControls unpackControls(const PackedControls& packed)
{
    CarControls controls;
    controls.throttle = unpackAxis(packed.throttle);
    controls.steer = unpackAxis(packed.steer);
    controls.boost = (packed.buttons & kButtonBoost) != 0;
    controls.jump = (packed.buttons & kButtonJump) != 0;
    controls.upright = (packed.buttons & kButtonUpright) != 0;
    controls.ball = static_cast<BallCommand>((packed.buttons >> kBallCommandShift) & 3);
    controls.skipReplay = (packed.buttons & kButtonSkipReplay) != 0;
    return controls;
}

CarControls quantisedControls(const CarControls& controls)
{
    // A round trip through the packed form, so the result holds exactly the values a replay will
    // later play back.
    return unpackControls(packControls(controls));
}

void Replay::startFrom(const Match& match)
{
    // Once a tick is recorded the start cannot move, as every recorded tick counts from it.
    if (tickCount == 0)
        assignStart(match.snapshot(), match.ticks());
}

void Replay::assignStart(MatchSnapshot start, int64_t tick)
{
    startState = std::move(start);
    firstTick = tick;
}

bool Replay::setUp(Match& match) const
{
    // A fresh replay needs nothing done; a taken-over one must restore and also land on the tick
    // it was recorded from.
    return !takenOver() || (match.restore(startState) && match.ticks() == firstTick);
}

bool Replay::recordTick(const Match& match, const CarControls& blue, const CarControls& red)
{
    // The match must stand exactly one tick past what is kept: with firstTick 100 and 5 ticks
    // recorded, only match tick 106 is accepted.
    if (match.ticks() != firstTick + tickCount + 1)
        return false;
    // The hash is worked out only for the ticks that keep one.
    return recordTick(blue, red, (tickCount + 1) % kReplayHashInterval == 0 ? match.stateHash() : 0);
}

bool Replay::recordTick(const CarControls& blue, const CarControls& red, uint64_t hashAfter)
{
    if (tickCount >= kMaxReplayTicks)
        return false;
    const PackedControls packedBlue = packControls(blue);
    const PackedControls packedRed = packControls(red);
    // Equal packed controls lengthen the last run, so a steady stretch costs one run however long
    // it lasts.
    if (!controlRuns.empty() && controlRuns.back().blue == packedBlue && controlRuns.back().red == packedRed)
        ++controlRuns.back().ticks;
    else
        controlRuns.push_back({1, packedBlue, packedRed});
    ++tickCount;
    // After the 60th tick tickCount is 60 and hashes()[0] is filled; the hash passed on other
    // ticks is ignored.
    if (tickCount % kReplayHashInterval == 0)
        secondHashes.push_back(hashAfter);
    return true;
}

bool Replay::finish(const Match& match)
{
    if (match.ticks() != firstTick + tickCount)
        return false;
    lastHash = match.stateHash();
    return true;
}

void Replay::assign(int64_t ticks, std::vector<ReplayRun> runs, std::vector<uint64_t> hashes, uint64_t finalHash)
{
    tickCount = ticks;
    controlRuns = std::move(runs);
    secondHashes = std::move(hashes);
    lastHash = finalHash;
}

ReplayTick ReplayCursor::next()
{
    if (done())
        return {};
    const std::vector<ReplayRun>& runs = replay->runs();
    // Runs already used up, and any of zero length, are skipped before one tick of the current run
    // is taken.
    while (run < runs.size() && usedOfRun >= runs[run].ticks) {
        ++run;
        usedOfRun = 0;
    }
    if (run >= runs.size())
        return {}; // runs shorter than the tick count: only a replay not checked by the reader
    ++usedOfRun;
    ++nextTick;
    return {unpackControls(runs[run].blue), unpackControls(runs[run].red)};
}

void ReplayCursor::seek(int64_t tick)
{
    // After clamping, whole run lengths are subtracted until the tick falls inside a run: runs of
    // 10 and 5 with tick 12 leave run 1 with 2 of its ticks used.
    nextTick = std::max<int64_t>(0, std::min(tick, replay->ticks()));
    run = 0;
    usedOfRun = 0;
    int64_t left = nextTick;
    const std::vector<ReplayRun>& runs = replay->runs();
    while (run < runs.size() && left >= runs[run].ticks) {
        left -= runs[run].ticks;
        ++run;
    }
    usedOfRun = static_cast<uint32_t>(left);
}

ReplayCheck verifyReplay(const Replay& replay)
{
    ReplayCheck check;
    Match match(replay.settings());
    ReplayCursor cursor(replay);
    // False, noting the tick, when the state after it is not the one recorded.
    auto matches = [&](uint64_t recorded) {
        const uint64_t hash = match.stateHash();
        if (hash == recorded)
            return true;
        // Both ticks and badTick take the match's own tick, not the one counted from the replay's
        // start.
        check.ticks = check.badTick = match.ticks();
        check.hash = hash;
        check.recorded = recorded;
        return false;
    };
    // A start that cannot be restored fails with badTick 0 before any tick runs.
    if (!replay.setUp(match)) {
        check.badTick = 0;
        return check;
    }
    // A replay of no ticks has only its final hash to compare, against the start state itself.
    if (replay.ticks() == 0 && !matches(replay.finalHash()))
        return check;
    while (!cursor.done()) {
        // The replay still has ticks but the match refuses more, so the tick it could not run is
        // reported.
        if (match.isOver()) {
            check.endedEarly = true;
            check.badTick = match.ticks() + 1;
            check.ticks = match.ticks();
            return check;
        }
        const ReplayTick controls = cursor.next();
        match.tick(controls.blue, controls.red);
        // Counted from the replay's start, so t runs from 1 to ticks() whatever tick the match
        // began at.
        const int64_t t = match.ticks() - replay.startTick();
        if (t % kReplayHashInterval == 0) {
            // A hash the replay lacks (only a replay built by hand can) never matches.
            const size_t index = static_cast<size_t>(t / kReplayHashInterval - 1);
            if (!matches(index < replay.hashes().size() ? replay.hashes()[index] : ~match.stateHash()))
                return check;
        }
        // The last tick also compares the final hash, even when t is a multiple of the interval
        // and a stored hash was just compared.
        if (t == replay.ticks() && !matches(replay.finalHash()))
            return check;
    }
    check.ok = true;
    check.ticks = match.ticks();
    check.hash = match.stateHash();
    return check;
}

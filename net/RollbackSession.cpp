#include "net/RollbackSession.h"

#include "sim/ReplayFile.h"
#include "sim/StateBytes.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {
// Ticks of controls the other side can hold beyond ours: it predicts at most kMaxPredictedTicks
// past our controls and sends its own up to kMaxInputDelay ticks past its present.
constexpr int64_t kRemoteReach = kMaxPredictedTicks + kMaxInputDelay + 2;
}

RollbackSession::RollbackSession(int localCar, const MatchSettings& settings, const SessionOptions& sessionOptions,
                                 double now)
    : car(localCar), options(sessionOptions), present(settings), record(settings), lastPacket(now), lastFrame(now)
{
    options.inputDelay = std::clamp(options.inputDelay, 0, kMaxInputDelay);
    // The first ticks of the delay run with no local controls on both sides.
    localCount = options.inputDelay;
    states[0] = present.snapshot();
    agreed = states[0];
}

PackedControls RollbackSession::remoteFor(int64_t tick) const
{
    if (tick < remoteCount)
        return remoteInputs[tick % kInputRing];
    // Predicted: the other side holds what it held last. One-shot commands act once, so they
    // are not repeated.
    if (remoteCount == 0)
        return {};
    PackedControls held = remoteInputs[(remoteCount - 1) % kInputRing];
    held.buttons &= kButtonBoost | kButtonJump;
    return held;
}

void RollbackSession::runTick(int64_t tick)
{
    const PackedControls remote = remoteFor(tick);
    usedRemote[tick % kInputRing] = remote;
    const CarControls mine = unpackControls(localInputs[tick % kInputRing]);
    const CarControls theirs = unpackControls(remote);
    const std::vector<MatchEvent>& events = car == 0 ? present.tick(mine, theirs) : present.tick(theirs, mine);
    std::vector<MatchEvent>& tickGoals = goals[tick % kStateRing];
    tickGoals.clear();
    for (const MatchEvent& event : events) {
        if (event.type == EventType::Goal)
            tickGoals.push_back(event);
        else if (tick >= furthestRun)
            pendingEvents.push_back(event);
    }
    furthestRun = std::max(furthestRun, tick + 1);
    states[(tick + 1) % kStateRing] = present.snapshot();
}

MessageProblem RollbackSession::receive(const InputMessage& input, double now)
{
    if (sessionState != SessionState::Playing && sessionState != SessionState::Finished)
        return MessageProblem::None;
    // Nothing the other side sends can lie beyond what our controls let it reach, nor leave a
    // gap after what we hold.
    const int64_t reach = localCount + kRemoteReach;
    if (input.ack > localCount || input.present > reach || input.hashTick > reach || input.first > remoteCount ||
        input.first + input.count > reach)
        return MessageProblem::OutOfWindow;
    lastPacket = now;

    const int64_t before = remoteCount;
    for (int64_t t = remoteCount; t < input.first + input.count; ++t)
        remoteInputs[t % kInputRing] = input.controls[t - input.first];
    remoteCount = std::max<int64_t>(remoteCount, input.first + input.count);
    // The first tick that ran with a prediction the real controls contradict.
    const int64_t ran = std::min<int64_t>(remoteCount, present.ticks());
    for (int64_t t = before; t < ran; ++t)
        if (usedRemote[t % kInputRing] != remoteInputs[t % kInputRing]) {
            rollbackFrom = rollbackFrom < 0 ? t : std::min(rollbackFrom, t);
            break;
        }

    remoteAck = std::max<int64_t>(remoteAck, input.ack);
    if (input.present >= remotePresent) {
        remotePresent = input.present;
        remoteLead = input.lead;
    }
    if (input.hashTick > 0) {
        auto& slot = theirHashes[(input.hashTick / kReplayHashInterval) % theirHashes.size()];
        slot = {input.hashTick, input.hash};
    }
    // The rollback waits for the frame: several messages of one frame cost one re-run.
    return MessageProblem::None;
}

void RollbackSession::settle()
{
    if (rollbackFrom >= 0 && sessionState == SessionState::Playing) {
        const int64_t to = present.ticks();
        present.restore(states[rollbackFrom % kStateRing]);
        // A re-run can end the match earlier than the prediction did.
        for (int64_t t = rollbackFrom; t < to && !present.isOver(); ++t)
            runTick(t);
        ++rollbackCount;
        longestRollbackTicks = std::max(longestRollbackTicks, to - rollbackFrom);
    }
    rollbackFrom = -1;
    confirm();
    compareHashes();
}

void RollbackSession::confirm()
{
    if (sessionState != SessionState::Playing)
        return;
    const int64_t ran = present.ticks();
    const int64_t known = std::min({remoteCount, localCount, ran});
    for (int64_t t = record.ticks(); t < known; ++t) {
        const CarControls mine = unpackControls(localInputs[t % kInputRing]);
        const CarControls theirs = unpackControls(remoteInputs[t % kInputRing]);
        const MatchSnapshot& after = states[(t + 1) % kStateRing];
        const bool checkpoint = (t + 1) % kReplayHashInterval == 0;
        const uint64_t hash = checkpoint ? hashBytes(after.bytes) : 0;
        record.recordTick(car == 0 ? mine : theirs, car == 0 ? theirs : mine, hash);
        for (const MatchEvent& goal : goals[t % kStateRing])
            pendingEvents.push_back(goal);
        if (checkpoint) {
            latest = {t + 1, hash, after};
            ownHashes[((t + 1) / kReplayHashInterval) % ownHashes.size()] = latest;
        }
    }
    const bool ended = present.isOver() || (options.tickLimit > 0 && ran >= options.tickLimit);
    if (sessionState == SessionState::Playing && ended && record.ticks() == ran) {
        record.finish(present.stateHash());
        sessionState = SessionState::Finished;
    }
}

void RollbackSession::compareHashes()
{
    if (sessionState != SessionState::Playing && sessionState != SessionState::Finished)
        return;
    for (const auto& [tick, hash] : theirHashes) {
        if (tick <= agreedTick)
            continue;
        const Checkpoint& own = ownHashes[(tick / kReplayHashInterval) % ownHashes.size()];
        if (own.tick != tick)
            continue; // not confirmed here yet
        if (own.hash != hash) {
            fail(SessionState::Desync, "Desync at tick " + std::to_string(tick));
            return;
        }
        agreedTick = tick;
        agreed = own.snapshot;
    }
}

void RollbackSession::fail(SessionState state, const std::string& line)
{
    sessionState = state;
    problemLine = line;
}

InputMessage RollbackSession::message() const
{
    InputMessage out;
    out.ack = static_cast<uint32_t>(remoteCount);
    out.present = static_cast<uint32_t>(present.ticks());
    out.lead = static_cast<int8_t>(std::clamp<int64_t>(present.ticks() - remotePresent, -127, 127));
    if (latest.tick > 0) {
        out.hashTick = static_cast<uint32_t>(latest.tick);
        out.hash = latest.hash;
    }
    // The oldest unacknowledged ticks first: the other side can use only what has no gap.
    out.first = static_cast<uint32_t>(remoteAck);
    out.count = static_cast<uint8_t>(std::min<int64_t>(localCount - remoteAck, kMaxInputsPerMessage));
    for (int i = 0; i < out.count; ++i)
        out.controls[i] = localInputs[(remoteAck + i) % kInputRing];
    return out;
}

int RollbackSession::beginFrame(double now)
{
    settle();
    stalledThisFrame = false;
    // Each side's lead is stale by the same trip across, so half their difference is how far
    // this side's clock is ahead.
    const int64_t ownLead = present.ticks() - remotePresent;
    aheadTicks = 0.5 * static_cast<double>(ownLead - remoteLead);
    const double rate = aheadTicks >= 1.0 ? 1.0 - kClockSlowdown : 1.0;
    owedTicks += std::max(0.0, now - lastFrame) * kTicksPerSecond * rate;
    lastFrame = now;
    const int due = static_cast<int>(std::min<double>(std::floor(owedTicks), kMaxTicksPerFrame));
    owedTicks = std::min(owedTicks - due, 1.0);
    return due;
}

bool RollbackSession::canAdvance()
{
    settle();
    const int64_t tick = present.ticks();
    const bool ended = present.isOver() || (options.tickLimit > 0 && tick >= options.tickLimit);
    if (sessionState != SessionState::Playing || ended)
        return false;
    if (tick - remoteCount >= kMaxPredictedTicks) {
        if (!stalledThisFrame)
            ++stalledFrames;
        stalledThisFrame = true;
        return false;
    }
    return true;
}

bool RollbackSession::advance(const CarControls& local)
{
    if (!canAdvance())
        return false;
    const int64_t tick = present.ticks();
    localInputs[(tick + options.inputDelay) % kInputRing] = packControls(local);
    localCount = tick + options.inputDelay + 1;
    runTick(tick);
    confirm();
    compareHashes();
    return true;
}

void RollbackSession::checkConnection(double now)
{
    if (sessionState == SessionState::Playing && now - lastPacket >= options.lostAfter)
        fail(SessionState::ConnectionLost, "Connection lost");
}

bool RollbackSession::waiting(double now) const
{
    return sessionState == SessionState::Playing && now - lastPacket >= options.waitingAfter;
}

std::vector<MatchEvent> RollbackSession::takeEvents()
{
    std::vector<MatchEvent> out;
    out.swap(pendingEvents);
    return out;
}

CarControls RollbackSession::controlsRan(int64_t tick, int carIndex) const
{
    const size_t slot = static_cast<size_t>(std::max<int64_t>(tick, 0) % kInputRing);
    return unpackControls(carIndex == car ? localInputs[slot] : usedRemote[slot]);
}

Replay RollbackSession::replaySoFar() const
{
    Replay copy = record;
    copy.finish(hashBytes(states[record.ticks() % kStateRing].bytes));
    return copy;
}

bool writeDesyncFiles(const std::string& folder, const std::string& side, const RollbackSession& session,
                      std::string& error)
{
    const std::string base = folder.empty() ? side : folder + "/" + side;
    if (!writeReplayFile(base + "-desync.ovureplay", session.replaySoFar(), error))
        return false;
    const std::string path = base + "-agreed-tick-" + std::to_string(session.lastAgreedTick()) + ".snapshot";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::vector<unsigned char>& bytes = session.lastAgreedSnapshot().bytes;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        error = "Cannot write the snapshot '" + path + "'";
        return false;
    }
    return true;
}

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
// Confirmed ticks' hashes kept for a desync's files: a minute.
constexpr size_t kChainLimit = 60 * kReplayHashInterval;
// Ticks an honest lead may fall short of the one its own acknowledgement justifies.
constexpr int64_t kLeadSlack = 2;

// What the rules decide, heard once both sides' controls of its tick are known.
bool followsRules(EventType type)
{
    return type == EventType::Goal || type == EventType::KickoffStart || type == EventType::KickoffEnd ||
           type == EventType::Countdown;
}

bool sameHappening(const MatchEvent& a, const MatchEvent& b)
{
    return a.type == b.type && a.car == b.car && a.index == b.index && a.surface == b.surface;
}
}

RollbackSession::RollbackSession(int localCar, const MatchSettings& settings, const SessionOptions& sessionOptions,
                                 double now)
    : car(localCar), options(sessionOptions), present(settings), record(settings), lastPacket(now), lastFrame(now)
{
    options.inputDelay = std::clamp(options.inputDelay, 0, kMaxInputDelay);
    // The first ticks of the delay run with no local controls on both sides.
    localCount = options.inputDelay;
    states[0] = present.snapshot();
    rules[0] = present.state();
    confirmedRules = rules[0];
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
    if (afterTick)
        afterTick(tick, present);
    const size_t slot = static_cast<size_t>(tick % kStateRing);
    lastRun[slot] = events;
    if (tick >= furthestRun) {
        firstRun[slot].clear();
        for (const MatchEvent& event : events)
            if (!followsRules(event.type)) {
                firstRun[slot].push_back(event);
                pendingEvents.push_back({event, tick, false});
            }
    }
    furthestRun = std::max(furthestRun, tick + 1);
    states[(tick + 1) % kStateRing] = present.snapshot();
    rules[(tick + 1) % kStateRing] = present.state();
}

MessageProblem RollbackSession::receive(const InputMessage& input, double now)
{
    if (sessionState != SessionState::Playing && sessionState != SessionState::Finished)
        return MessageProblem::None;
    // The previous match's late messages, and the next one's early ones (its Again can come
    // after them), are no fault of the other player.
    if (input.match != options.matchNumber)
        return input.match + 1 >= options.matchNumber && input.match <= options.matchNumber + 1
                   ? MessageProblem::None
                   : MessageProblem::OutOfWindow;
    for (int i = 0; i < input.count && i < kMaxInputsPerMessage; ++i)
        if ((input.controls[i].buttons & ~kOnlineButtons) != 0)
            return MessageProblem::BadField; // a ball command, or bits no game sets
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
    // Its present is at least where its controls show it to be, and its lead on us what its
    // acknowledgement of our controls justifies: a message at our present P carries our ticks
    // up to P + delay. A made-up lead would only slow this side down.
    const int64_t theirPresent = std::max<int64_t>(input.present, remoteCount - kMaxInputDelay);
    if (theirPresent >= remotePresent) {
        remotePresent = theirPresent;
        const int64_t justified = theirPresent - std::max<int64_t>(0, remoteAck - options.inputDelay);
        remoteLead = static_cast<int>(std::clamp<int64_t>(input.lead, justified - kLeadSlack, justified));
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
        const uint64_t everyHash = hashBytes(after.bytes);
        const uint64_t hash = checkpoint ? everyHash : 0;
        // A desync's chain of hashes: bounded, should the other side stop agreeing on anything.
        if (chain.size() >= kChainLimit)
            chain.erase(chain.begin(), chain.begin() + kReplayHashInterval);
        chain.emplace_back(t + 1, everyHash);
        record.recordTick(car == 0 ? mine : theirs, car == 0 ? theirs : mine, hash);
        confirmEvents(t);
        confirmedRules = rules[(t + 1) % kStateRing];
        if (checkpoint) {
            latest = {t + 1, hash, after};
            ownHashes[((t + 1) / kReplayHashInterval) % ownHashes.size()] = latest;
        }
    }
    const bool ended = present.isOver() || (options.tickLimit > 0 && ran >= options.tickLimit);
    if (last.tick < 0 && ended && record.ticks() == ran) {
        last = {ran, present.stateHash(), states[ran % kStateRing]};
        record.finish(last.hash);
        ownCheck = {options.matchNumber, static_cast<uint32_t>(ran), last.hash};
    }
}

void RollbackSession::confirmEvents(int64_t tick)
{
    const size_t slot = static_cast<size_t>(tick % kStateRing);
    std::vector<MatchEvent> heard = firstRun[slot];
    for (const MatchEvent& event : lastRun[slot]) {
        if (followsRules(event.type)) {
            pendingEvents.push_back({event, tick, true});
            continue;
        }
        const auto same = std::find_if(heard.begin(), heard.end(),
                                       [&](const MatchEvent& other) { return sameHappening(event, other); });
        if (same != heard.end())
            heard.erase(same); // heard when the tick first ran
        else
            pendingEvents.push_back({event, tick, true});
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
            desync(tick, own.hash);
            return;
        }
        agreedTick = tick;
        agreed = own.snapshot;
        chain.erase(std::remove_if(chain.begin(), chain.end(), [&](const auto& link) { return link.first <= tick; }),
                    chain.end());
    }
    compareCheck();
}

// The other side's Check, against this side's hash of the same tick.
void RollbackSession::compareCheck()
{
    if (theirCheck.tick == 0 || sessionState != SessionState::Playing)
        return;
    const int64_t tick = theirCheck.tick;
    const Checkpoint& own = ownHashes[(tick / kReplayHashInterval) % ownHashes.size()];
    const Checkpoint* mine = last.tick == tick ? &last : own.tick == tick ? &own : nullptr;
    if (mine) {
        if (mine->hash != theirCheck.hash) {
            desync(tick, mine->hash);
            return;
        }
        if (tick == last.tick) {
            agreedTick = tick;
            agreed = last.snapshot;
            sessionState = SessionState::Finished;
        }
        theirCheck = {};
        return;
    }
    // Their match ended at a tick ours ran past, or ours ended before theirs did.
    if (last.tick >= 0 || record.ticks() > tick) {
        const int64_t at = last.tick >= 0 ? std::min<int64_t>(last.tick, tick) : tick;
        desync(at, last.tick == at ? last.hash : 0);
    }
}

void RollbackSession::desync(int64_t tick, uint64_t ownHash)
{
    fail(SessionState::Desync, "Desync at tick " + std::to_string(tick));
    // The other side may not have compared this tick yet: it hears of it reliably.
    ownCheck = {options.matchNumber, static_cast<uint32_t>(tick), ownHash};
    checkSent = false;
}

MessageProblem RollbackSession::receive(const CheckMessage& check)
{
    if (check.match != options.matchNumber)
        return check.match + 1 >= options.matchNumber && check.match <= options.matchNumber + 1
                   ? MessageProblem::None
                   : MessageProblem::OutOfWindow;
    if (check.tick == 0 || check.tick > localCount + kRemoteReach || theirCheck.tick != 0)
        return MessageProblem::OutOfWindow; // one Check a match, of a tick that can have run
    theirCheck = check;
    compareCheck();
    return MessageProblem::None;
}

bool RollbackSession::takeCheck(CheckMessage& check)
{
    if (ownCheck.tick == 0 || checkSent)
        return false;
    checkSent = true;
    check = ownCheck;
    return true;
}

void RollbackSession::fail(SessionState state, const std::string& line)
{
    sessionState = state;
    problemLine = line;
}

InputMessage RollbackSession::message() const
{
    InputMessage out;
    out.match = options.matchNumber;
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
    // Online a player's controls drive their car alone: the practice ball commands stay home.
    CarControls own = local;
    own.ball = BallCommand::None;
    own.skipReplay = false; // online matches have no goal replays to skip
    localInputs[(tick + options.inputDelay) % kInputRing] = packControls(own);
    localCount = tick + options.inputDelay + 1;
    runTick(tick);
    confirm();
    compareHashes();
    return true;
}

RollbackSession::Rerun RollbackSession::rerunForTests(int distance)
{
    settle();
    Rerun rerun;
    const int64_t to = present.ticks();
    const int64_t from = std::max<int64_t>(0, to - std::clamp(distance, 0, kMaxPredictedTicks));
    std::array<uint64_t, kStateRing> firstRun{};
    for (int64_t t = from + 1; t <= to; ++t)
        firstRun[t % kStateRing] = hashBytes(states[t % kStateRing].bytes);
    present.restore(states[from % kStateRing]);
    for (int64_t t = from; t < to && !present.isOver(); ++t) {
        runTick(t);
        const uint64_t again = hashBytes(states[(t + 1) % kStateRing].bytes);
        if (again != firstRun[(t + 1) % kStateRing] && rerun.badTick < 0)
            rerun = {t + 1, firstRun[(t + 1) % kStateRing], again};
    }
    return rerun;
}

void RollbackSession::checkConnection(double now)
{
    if (sessionState == SessionState::Playing && now - lastPacket >= options.lostAfter)
        fail(SessionState::ConnectionLost, "Connection lost: nothing came for " +
                                               std::to_string(static_cast<int>(now - lastPacket)) + " s");
}

bool RollbackSession::waiting(double now) const
{
    return sessionState == SessionState::Playing && now - lastPacket >= options.waitingAfter;
}

std::vector<SessionEvent> RollbackSession::takeEvents()
{
    std::vector<SessionEvent> out;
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
    const std::string chainPath = base + "-hashes.txt";
    std::ofstream chainFile(chainPath, std::ios::trunc);
    for (const auto& [tick, hash] : session.hashChain())
        chainFile << "tick " << tick << " hash " << hashText(hash) << "\n";
    if (!chainFile.flush()) {
        error = "Cannot write the hashes '" + chainPath + "'";
        return false;
    }
    return true;
}

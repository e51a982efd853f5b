/*
 * Runs one match by owning the rules' GameState, the physics scene and the Korvale receiver, which
 * turns trigger reports into goal and pick-up flags, and advancing them one fixed tick at a time.
 * Each tick clamps both players' controls and applies the replay, timing and command rules. It
 * then scores a goal flagged in an earlier step, drives the cars, steps the world, flags a goal
 * line the ball crossed, reports new contacts and runs the clock. Snapshots write a version, the
 * rules' fields, the touching pairs and the world, and restore reads them back in that order.
 */
#include "sim/Match.h"

#include "sim/DriveControl.h"
#include "sim/GoalLine.h"
#include "sim/KickoffPoses.h"
#include "sim/PhysicsScene.h"
#include "sim/StateBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr float kKickoffBoost = arena::kKickoffBoost;
constexpr float kFullBoost = arena::kFullBoost;
// Caps the tick count so the llround below stays far inside int64_t; an infinite minute count is
// cut to this too.
constexpr double kLongestMatchTicks = 1e15; // far beyond any clock a player can read
const glm::vec3 kKickTowardsRed(0.0f, 200.0f, 10000.0f); // force on the ball for one step
const glm::vec3 kKickTowardsBlue(0.0f, 200.0f, -10000.0f);
constexpr float kRecoveryHeight = 3.0f; // units: a car put upright starts just above the floor
// restore refuses a snapshot that begins with any other number, before it changes anything.
constexpr uint32_t kSnapshotVersion = 1;

void putBack(RigidBody& body, const Pose& pose)
{
    body.setLinearVelocity(glm::vec3(0.0f));
    body.setAngularVelocity(glm::vec3(0.0f));
    body.setGlobalPose(pose);
}

BodyState stateOf(const RigidBody& body)
{
    return {body.getGlobalPose(), body.getLinearVelocity(), body.getAngularVelocity()};
}

// Whole ticks of play from a minute setting: 5 minutes at 60 ticks a second give 18000; zero,
// negative and NaN minutes give 0, since every comparison with NaN is false.
int64_t matchTicks(double minutes)
{
    const double ticks = minutes * 60.0 * kTicksPerSecond;
    if (!(ticks > 0.0))
        return 0;
    return static_cast<int64_t>(std::llround(std::min(ticks, kLongestMatchTicks)));
}

float clampedUnit(float value)
{
    // 1.7 becomes 1, -3 becomes -1, and NaN becomes 0 rather than passing through clamp.
    return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}
}

CarControls clampedControls(const CarControls& controls)
{
    CarControls clamped = controls;
    clamped.throttle = clampedUnit(controls.throttle);
    clamped.steer = clampedUnit(controls.steer);
    return clamped;
}

Match::Match(const MatchSettings& settings)
    : receiver(gameState, tickCount, events)
{
    gameState.remainingTicks = matchTicks(settings.gameTimeMinutes);
    goalReplays = settings.goalReplays;
    world = std::make_unique<PhysicsScene>(receiver);
    receiver.attach(world.get());
}

Match::~Match()
{
    // With no world attached the receiver ignores every trigger report, so none arriving while the
    // world is torn down reaches this match.
    receiver.attach(nullptr);
}

// The returned events belong to this tick and are cleared at the start of the next call; an ended
// match returns an empty list without stepping.
const std::vector<MatchEvent>& Match::tick(const CarControls& blueControls, const CarControls& redControls)
{
    events.clear();
    if (isOver())
        return events;
    const CarControls blue = clampedControls(blueControls);
    const CarControls red = clampedControls(redControls);

    if (goalReplays)
        checkGoalReplay(blue, red);
    applyFrameRules();
    applyCommands(blue, red);
    // Scoring before driveCars matters: scoreGoal sets kickoffActive, so in a goal's tick the cars
    // are put back and not driven.
    checkForGoal();
    driveCars(gameState, tickCount, *world->blueCar, *world->redCar, blue, red, events);
    // Taken right before the step, so the segment handed to goalEntered is exactly this step's
    // path.
    const glm::vec3 ballBefore = world->ball->getGlobalPose().p;
    world->step();
    // Beside the goal volumes' reports: a ball whose centre crossed a goal line in this step
    // raises the same flag, so however fast it went through, the goal counts once.
    switch (goalEntered(ballBefore, world->ball->getGlobalPose().p)) {
    case GoalEntered::Red: gameState.ballInRedGoal = true; break;
    case GoalEntered::Blue: gameState.ballInBlueGoal = true; break;
    case GoalEntered::None: break;
    }
    reportContacts();
    runClock();
    ++tickCount;

    // shownCountdown is -1 after each kick-off start, so the first number is always emitted: a
    // kick-off started at tick T is checked here with tickCount T + 1, which gives 5.
    if (gameState.kickoffActive && countdown() != shownCountdown) {
        shownCountdown = countdown();
        emit(EventType::Countdown, -1, shownCountdown);
    }
    return events;
}

// The goal replay ends when its time is up or a player skips it; the kick-off begins then.
void Match::checkGoalReplay(const CarControls& blue, const CarControls& red)
{
    // Returns unless a replay is running and either its end tick has come or a player asked to
    // skip.
    if (!inGoalReplay() || (tickCount < gameState.goalReplayEndTick && !blue.skipReplay && !red.skipReplay))
        return;
    gameState.goalReplayEndTick = -1;
    startKickoff();
}

int64_t Match::goalReplayTicks() const
{
    // Ticks into the replay: for a goal scored while tickCount is G, the end tick is G +
    // kGoalReplayPhaseTicks, so the next tick, G + 1, gives 0.
    return inGoalReplay() ? tickCount - (gameState.goalReplayEndTick - kGoalReplayPhaseTicks) - 1 : -1;
}

void Match::applyFrameRules()
{
    // A match starts with kickoffActive already set and no startKickoff call, so the first tick
    // announces that kick-off here.
    if (tickCount == 0)
        emit(EventType::KickoffStart);
    for (int k = 0; k < 2; ++k) {
        if (gameState.jumpActive[k] && tickCount - gameState.jumpTick[k] > kJumpLockTicks)
            gameState.jumpActive[k] = false;
    }
    // One car's pick-up a tick; the other follows in the next.
    if (gameState.pickupTaken[0]) {
        gameState.boost[0] = kFullBoost;
        gameState.pickupTaken[0] = false;
    } else if (gameState.pickupTaken[1]) {
        gameState.boost[1] = kFullBoost;
        gameState.pickupTaken[1] = false;
    }
    // During a goal replay kickoffStartTick lies in the future, so the difference is negative and
    // the kick-off cannot end here before the replay does.
    if (gameState.kickoffActive && tickCount - gameState.kickoffStartTick >= kKickoffTicks) {
        gameState.kickoffActive = false;
        shownCountdown = -1;
        emit(EventType::KickoffEnd);
    }
}

void Match::applyCommands(const CarControls& blue, const CarControls& red)
{
    RigidBody* cars[2] = {world->blueCar, world->redCar};
    const CarControls* controls[2] = {&blue, &red};
    for (int k = 0; k < 2; ++k) {
        if (!controls[k]->upright)
            continue;
        // Upright where it is, just above the floor, facing +z whichever team it plays for.
        Pose pose = cars[k]->getGlobalPose();
        pose.p = glm::vec3(pose.p.x, kRecoveryHeight, pose.p.z);
        pose.q = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        putBack(*cars[k], pose);
    }
    for (const CarControls* c : controls) {
        switch (c->ball) {
        case BallCommand::ToCentre: putBack(*world->ball, ballKickoffPose); break;
        case BallCommand::KickTowardsRed: world->ball->addForce(kKickTowardsRed, ForceMode::Force); break;
        case BallCommand::KickTowardsBlue: world->ball->addForce(kKickTowardsBlue, ForceMode::Force); break;
        case BallCommand::None: break;
        }
    }
}

// At most one goal a tick; a flag still set is handled in the next tick.
void Match::checkForGoal()
{
    // When both flags are set, the red goal counts now and the blue goal in the next tick.
    if (gameState.ballInRedGoal) {
        scoreGoal(Team::Blue);
        gameState.ballInRedGoal = false;
    } else if (gameState.ballInBlueGoal) {
        scoreGoal(Team::Red);
        gameState.ballInBlueGoal = false;
    }
}

void Match::scoreGoal(Team team)
{
    // The event is pushed before the ball is put back, so it carries where the ball was when the
    // goal counted.
    MatchEvent goal;
    goal.type = EventType::Goal;
    goal.team = team;
    goal.position = world->ball->getGlobalPose().p;
    events.push_back(goal);

    if (goalReplays) {
        // Held as in a kick-off (the clock stands, no car drives) until the replay is over.
        gameState.kickoffActive = true;
        // Both ticks lie ahead; a start in the future keeps applyFrameRules from ending the held
        // kick-off, and checkGoalReplay calls startKickoff when the replay ends or is skipped.
        gameState.kickoffStartTick = tickCount + kGoalReplayPhaseTicks;
        gameState.goalReplayEndTick = tickCount + kGoalReplayPhaseTicks;
        shownCountdown = -1;
    } else {
        startKickoff();
    }
    if (team == Team::Blue)
        ++gameState.blueScore;
    else
        ++gameState.redScore;
    // Every goal resets both cars' boost to the kick-off amount and all three bodies to their
    // kick-off poses, at rest.
    gameState.boost[0] = kKickoffBoost;
    gameState.boost[1] = kKickoffBoost;
    putBack(*world->ball, ballKickoffPose);
    putBack(*world->blueCar, blueCarKickoffPose);
    putBack(*world->redCar, redCarKickoffPose);
}

void Match::startKickoff()
{
    gameState.kickoffStartTick = tickCount;
    gameState.kickoffActive = true;
    shownCountdown = -1;
    emit(EventType::KickoffStart);
}

void Match::reportContacts()
{
    // A pair makes an event only when it is missing from the previous tick's list, so a lasting
    // contact is reported once.
    std::vector<std::pair<int, int>> now;
    for (const PhysicsScene::Contact& contact : world->contacts()) {
        const std::pair<int, int> pair(contact.bodyA, contact.bodyB);
        now.push_back(pair);
        if (std::binary_search(touching.begin(), touching.end(), pair))
            continue; // still touching since the last tick: not a new hit
        MatchEvent event;
        event.position = contact.position;
        event.impulse = contact.impulse;
        const Surface other = world->surfaceOf(contact.bodyB);
        // With the ball as bodyA, a car gives BallTouch on Surface::Car and anything else gives
        // BallHit on its own surface; any other pair is a CarHit on bodyB's surface.
        if (world->surfaceOf(contact.bodyA) == Surface::Ball) {
            event.car = world->carIndexOf(contact.bodyB);
            event.type = event.car >= 0 ? EventType::BallTouch : EventType::BallHit;
            event.surface = event.car >= 0 ? Surface::Car : other;
        } else {
            event.type = EventType::CarHit;
            event.car = world->carIndexOf(contact.bodyA);
            event.surface = other;
        }
        events.push_back(event);
    }
    touching = std::move(now); // sorted, as the contacts are
}

void Match::runClock()
{
    if (!gameState.kickoffActive)
        gameState.remainingTicks -= 1;
}

void Match::emit(EventType type, int car, int index)
{
    MatchEvent event;
    event.type = type;
    event.car = car;
    event.index = index;
    event.position = type == EventType::KickoffStart ? ballKickoffPose.p : glm::vec3(0.0f);
    events.push_back(event);
}

double Match::remainingSeconds() const
{
    return static_cast<double>(gameState.remainingTicks) / kTicksPerSecond;
}

int Match::countdown() const
{
    return kickoffCountdown(gameState, tickCount);
}

double Match::kickoffSeconds() const
{
    return ::kickoffSeconds(gameState, tickCount);
}

bool Match::isBottleShown(int k) const
{
    // A bottle taken at tick 100 shows again once tickCount exceeds 100 + kPickupCooldownTicks;
    // any k outside 0..3 is never shown.
    return k >= 0 && k < 4 && tickCount - gameState.pickupTick[k] > kPickupCooldownTicks;
}

BodyState Match::ball() const
{
    return stateOf(*world->ball);
}

BodyState Match::car(int k) const
{
    return stateOf(k == 0 ? *world->blueCar : *world->redCar);
}

namespace {
bool isFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Rejects a non-finite value or a rotation of zero or non-finite length and leaves the body
// untouched; a rotation such as (2, 0, 0, 0) passes.
bool stage(RigidBody& body, const BodyState& state)
{
    const glm::quat& q = state.pose.q;
    const float norm = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(std::isfinite(norm) && norm > 0.0f) || !isFinite(state.pose.p) || !isFinite(state.linearVelocity)
        || !isFinite(state.angularVelocity))
        return false;
    body.setGlobalPose(state.pose); // the world scales the rotation to unit length itself
    body.setLinearVelocity(state.linearVelocity);
    body.setAngularVelocity(state.angularVelocity);
    return true;
}
}

bool Match::setBall(const BodyState& state)
{
    return stage(*world->ball, state);
}

bool Match::setCar(int k, const BodyState& state)
{
    return (k == 0 || k == 1) && stage(carBody(k), state);
}

bool Match::setBoost(int k, float boost)
{
    if ((k != 0 && k != 1) || !std::isfinite(boost))
        return false;
    // Stored within 0..kFullBoost, so -5 becomes 0.
    gameState.boost[k] = std::clamp(boost, 0.0f, kFullBoost);
    return true;
}

RigidBody& Match::carBody(int k)
{
    return k == 0 ? *world->blueCar : *world->redCar;
}

// The rules' part of the state, in snapshot order, for a writer (const fields) or a reader.
template <typename MatchType, typename Transfer>
void Match::transferRules(MatchType& match, Transfer&& transfer)
{
    // One field list serves both save and restore, so reading can never take the fields in another
    // order than writing; MatchType is const for a writer.
    auto& s = match.gameState;
    transfer(match.tickCount);
    transfer(s.blueScore);
    transfer(s.redScore);
    transfer(s.ballInRedGoal);
    transfer(s.ballInBlueGoal);
    transfer(s.pickupTick);
    transfer(s.pickupTaken);
    transfer(s.boost);
    transfer(s.jumpActive);
    transfer(s.jumpTick);
    transfer(s.kickoffActive);
    transfer(s.kickoffStartTick);
    transfer(s.remainingTicks);
    transfer(match.shownCountdown);
    if (match.goalReplays) // only then: a match without them keeps its states and hashes
        transfer(s.goalReplayEndTick);
}

void Match::save(StateWriter& out) const
{
    // Layout: version, the rules' fields, the count and pairs of touching, then the world's own
    // state.
    out.put(kSnapshotVersion);
    transferRules(*this, [&out](const auto& field) { out.put(field); });
    out.put(static_cast<uint32_t>(touching.size()));
    for (const auto& pair : touching) {
        out.put(pair.first);
        out.put(pair.second);
    }
    world->save(out);
}

MatchSnapshot Match::snapshot() const
{
    StateWriter out;
    save(out);
    return {std::move(out.data)};
}

uint64_t Match::stateHash() const
{
    StateWriter out;
    save(out);
    return hashBytes(out.data);
}

bool Match::restore(const MatchSnapshot& snapshot)
{
    StateReader in(snapshot.bytes.data(), snapshot.bytes.size());
    uint32_t version = 0;
    in.get(version);
    if (!in.ok() || version != kSnapshotVersion)
        return false;
    // The current state is kept so that a snapshot failing partway can be undone by restoring it.
    const MatchSnapshot before = this->snapshot();

    transferRules(*this, [&in](auto& field) { in.get(field); });
    uint32_t count = 0;
    in.get(count);
    touching.clear();
    // Every pair is 8 bytes: a count beyond what is left is not a snapshot.
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        std::pair<int, int> pair;
        in.get(pair.first);
        in.get(pair.second);
        touching.push_back(pair);
    }
    world->load(in);
    // Bytes left over after the world count as a failed read too.
    if (in.ok() && in.atEnd())
        return true;
    restore(before);
    return false;
}

bool Match::writeCapture(const std::string& path)
{
    return world->writeCapture(path);
}

// Sixteen lowercase hex digits, zero-padded: 255 gives 00000000000000ff; the seventeenth char
// holds the terminator.
std::string hashText(uint64_t hash)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

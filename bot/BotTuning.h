#pragma once

#include "arena/Arena.h"
#include "sim/MatchTiming.h"

#include <cstdint>

// The computer player's tuning in one place. Lengths in world units, times in seconds or
// ticks (60 a second), angles in radians. The pitch is read from the bot's own end: it
// always attacks +z (the red car's view is turned half round).

// The pitch as a player knows it.
constexpr float kGoalLineZ = arena::kGoalLineZ; // the goal mouths open at |z| = 125
constexpr float kGoalMouthHalfWidth = arena::kGoalHalfWidth;
constexpr float kGoalMouthHeight = arena::kGoalMouthHeight;
constexpr float kSideWallX = arena::kSideWallX;
constexpr float kBallRestHeight = arena::kBallRestY; // ball centre lying on the floor
constexpr float kPitchMarginX = 70.0f;   // waypoints stay this far from the centre line, clear of the side walls
constexpr float kPitchMarginZ = 116.0f;  // ... and of the end walls

// How the car answers its controls (measured on the real match).
constexpr float kYawRatePerSteer = 2.33f; // rad/s one tick of full steering adds
constexpr float kMaxYawRate = 2.4f;       // rad/s the car can turn
constexpr float kTurnGain = 5.0f;         // wanted turn rate per radian of heading error, 1/s
constexpr float kTurnTimeShare = 0.6f;    // the car speeds up while it turns: a turn costs this part of its time
constexpr float kDriveGain = 30.0f;       // units/s^2 a car gains at full throttle on the floor
constexpr float kBoostGain = 60.0f;       // units/s^2 with boost

// Driving to a point. The car slides like a box (it has no wheels to grip), so the bot steers
// its velocity, not just its nose.
constexpr float kDriftCorrection = 3.0f;  // sideways drift is taken away 3 times as fast as the car gains speed
constexpr float kSpeedUp = 20.0f;         // units/s: with no speed wanted, the car asks for this much more
constexpr float kBrakeSpeed = 5.0f;       // units/s too fast before it brakes (reverse thrust)
constexpr float kFullThrottleAngle = 0.3f; // rad of heading error up to which the car drives flat out
constexpr float kSlowTurnAngle = 1.2f;    // rad: from here on it only creeps while it turns
constexpr float kTurningThrottle = 0.3f;
constexpr float kReverseDistance = 18.0f; // units: a target this close behind is backed up to ...
constexpr float kReverseAngle = 2.3f;     // rad: ... when it is this far round

// Reading the ball's flight.
constexpr float kPredictionStep = 1.0f / 30.0f; // s between predicted points
constexpr int kPredictionPoints = 180;          // 6 s ahead: a ball off the ceiling takes that long
constexpr float kBallBounce = 0.7f;             // ball restitution against the floor and walls
constexpr float kBallFloorFriction = 9.0f;      // units/s^2 a sliding ball loses on the floor

// Attacking.
constexpr float kShotAimZ = 130.0f;         // aim inside the goal, past the line
constexpr float kShotAimSideX = 6.0f;       // the alternative aims beside the goal's middle
constexpr float kContactDistance = 5.5f;    // car centre to ball centre when the nose meets the ball
constexpr float kNoseReachHeight = 7.5f;    // ball centre height the car's nose still meets
constexpr float kApproachFactor = 0.45f;    // the waypoint behind the ball, as a part of the way there
constexpr float kApproachMin = 6.0f;        // units behind the ball, at least
constexpr float kApproachMax = 32.0f;       // ... at most
constexpr float kPassBySide = 11.0f;        // units beside the ball when going round it
constexpr float kClearOfBall = 9.0f;        // units a way must keep from the ball's centre not to touch it
constexpr float kBehindCone = 1.0f;         // lateral offset per unit behind the ball that still counts as behind it
constexpr float kLineLookAhead = 10.0f;     // units along the line of the shot the car steers for, beyond its own place
constexpr float kConverge = 2.0f;           // units behind the ball per unit off the line where the car joins the line
constexpr float kLinedUp = 2.0f;            // units off the line of the shot that still count as lined up ...
constexpr float kInLineCone = 0.1f;         // ... growing by this per unit behind the ball
constexpr float kLinedUpLeeway = 1.8f;      // ... and by this factor for a car already lined up
constexpr float kOpenShotMargin = 1.5f;     // units inside the post a shot off the line must cross the goal line
constexpr float kOpenShotMinForward = 0.3f; // ... and it must go this much towards the goal
constexpr float kKeeperClearance = 7.0f;    // units the other car must stand off such a shot's way
constexpr float kThroughBall = 6.0f;        // units past the ball centre a shot aims the car at
constexpr float kTurnRoom = 16.0f;          // units behind the ball: closer, the car hits it as it comes
constexpr float kTurnThrust = 40.0f;        // units/s^2 the car can turn its velocity with, from behind the ball
constexpr float kCreepSpeed = 8.0f;         // units/s: waiting for a ball to come down, the car keeps creeping

// Defending.
constexpr float kGuardFraction = 0.35f;     // the guard point: this part of the way from the own goal to the ball
constexpr float kGoalSideMargin = 4.0f;     // units the car must be nearer its own goal line than the ball
constexpr float kThreatSpeed = 25.0f;       // units/s towards the own goal that make a ball dangerous

// Boost and bottles.
constexpr float kBoostAlignment = 0.25f;    // heading error (rad) below which boost is used
constexpr float kBoostDistance = 30.0f;     // units: boost only for a target at least this far ...
constexpr float kBoostMaxSpeed = 160.0f;    // ... and below this speed
constexpr float kBoostReserve = 8.0f;       // store units kept for a shot
constexpr float kLowBoost = 30.0f;          // below this a bottle on the way is worth taking
constexpr float kBottleDetour = 40.0f;      // units the way through a bottle may add

// Jumping for a high ball.
constexpr float kJumpBallMinHeight = 7.5f;  // ball centre above this: the nose alone cannot reach it
constexpr float kJumpBallMaxHeight = 19.0f; // ... and the jump can
constexpr float kJumpReach = 9.0f;          // units: the ball comes within this of the car's centre ...
constexpr float kJumpLead = 0.35f;          // ... this many seconds from now, in front of the car

// Getting free.
constexpr float kUprightLimit = 0.5f;       // up axis y below this: on its side or roof
constexpr int kTiltedTicks = 30;            // ticks on its side before asking to be put upright
constexpr int kUprightPauseTicks = 90;      // ticks between two such requests
constexpr float kHeldSpeed = 5.0f;          // units/s: a car this slow while driving is held by something
constexpr int kHeldTicks = 30;              // ticks held before backing off
constexpr float kOnFloorHeight = arena::kCarRestY + 1.0f; // car centre below this: on the floor, not in the air
constexpr int kBackOffTicks = 40;           // ticks of reversing and turning away

// Levels: how late the bot sees, how well it aims and whether it rushes a kick-off.
struct BotLevelTuning {
    int reactionTicks;      // it acts on what it saw this many ticks ago
    float aimNoise;         // units: the aim inside the goal wanders this far sideways
    float headingNoise;     // rad: its steering aims off by up to this
    int noiseHoldTicks;     // ticks each new error holds
    int startTicks;         // at a kick-off it sets off up to this many ticks late
    int kickoffCalmTicks;   // and then drives this many ticks without boost
};
constexpr BotLevelTuning kEasyTuning{50, 16.0f, 0.35f, 45, 20, 1000000};
constexpr BotLevelTuning kNormalTuning{20, 7.0f, 0.14f, 50, 14, 60};
constexpr BotLevelTuning kHardTuning{4, 2.0f, 0.03f, 60, 6, 0};
// The learned level sees as late as hard; its network does its own aiming and kick-offs.
constexpr BotLevelTuning kLearnedTuning{4, 0.0f, 0.0f, 60, 0, 0};

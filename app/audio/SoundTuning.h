#pragma once

// How loud each sound plays and how the engines follow the cars, in one place. Gains are at
// full volume, before the player's volume setting. The sound files peak a little below full
// scale, and a mono sound at the listener reaches each speaker at about 0.6 of its level, so
// a goal with both engines, a hit and a beep stays clear of clipping.

// One-shot cues.
constexpr float kGoalGain = 1.0f;
constexpr float kBeepGain = 0.5f;
constexpr float kBeepGoGain = 0.65f;
constexpr float kPickupGain = 0.6f;
constexpr float kJumpGain = 0.5f;

// Hits: the speed change an impact gave the moving body (impulse / mass, units/s), heard on
// a logarithmic scale from `quiet` (a tap, kQuietestHit) to `loud` (full gain).
struct HitScale {
    float quiet; // units/s; slower contacts (settling, rolling) make no sound
    float loud;  // units/s
};
constexpr HitScale kBallHitScale{1.5f, 60.0f};
constexpr HitScale kCarHitScale{2.0f, 35.0f};
constexpr float kQuietestHit = 0.05f;
constexpr float kBallHitGain = 0.7f;
constexpr float kWallHitGain = 0.6f;
constexpr float kLandingPitch = 0.7f;     // a car landing: the board thud, lower and softer
constexpr float kLandingGain = 0.6f;
constexpr float kCarClashPitch = 1.15f;   // crate against crate
constexpr float kBallBouncePitch = 0.85f; // the ball on the floor, softer than a kick
constexpr float kBallBounceGain = 0.5f;
constexpr float kHitPitchSpread = 0.06f; // hits vary by up to this, so a rally is not one sample

// After a goal the horn has the stage: engines and hits play this much quieter for a while.
constexpr float kGoalDuck = 0.5f;
constexpr int kGoalDuckTicks = 90; // 1.5 s

// Voices for one-shots, and how many of them hits may hold at once.
constexpr int kVoices = 12;
constexpr int kMaxHitsAtOnce = 3;

// Engines: pitch and gain of the engine loop (48 firings a second at pitch 1) from the car's
// speed and throttle; boosting adds the boost loop and makes the engine louder.
constexpr float kEngineTopSpeed = 70.0f;      // units/s where pitch and level stop rising
constexpr float kEngineIdlePitch = 0.75f;
constexpr float kEngineSpeedPitch = 1.35f;    // added at top speed
constexpr float kEngineThrottlePitch = 0.25f; // revving, also standing still
constexpr float kEngineBoostPitch = 0.1f;
constexpr float kEngineIdleGain = 0.16f;
constexpr float kEngineSpeedGain = 0.22f;
constexpr float kEngineThrottleGain = 0.1f;
constexpr float kEngineBoostLouder = 1.3f;
constexpr float kBoostLoopGain = 0.45f;
constexpr float kRedEnginePitch = 0.93f;      // the two engines differ a little, so both are heard
constexpr float kEngineFollow = 0.12f;        // share of the way to the target, per tick
constexpr float kBoostAttack = 0.4f;          // per tick
constexpr float kBoostRelease = 0.12f;        // per tick
constexpr double kStallSeconds = 0.2;         // no tick for this long (a replay paused): engines fall silent

// The ticks of one frame, or (where no frame is told) those arriving within this time, are a
// batch; beyond a frame's worth of ticks in a batch (a replay skipping ahead), one-shots are
// not played.
constexpr double kBurstSeconds = 0.05;

// 0 for a contact too slow to hear, else kQuietestHit..1.
float hitLoudness(float speedChange, HitScale scale);

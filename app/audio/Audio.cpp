#include "app/audio/Audio.h"

#include "app/audio/EngineSound.h"
#include "app/audio/SoundBank.h"
#include "app/audio/SoundTuning.h"
#include "app/audio/VoicePool.h"
#include "sim/PhysicsConstants.h"

#include <AL/al.h>
#include <alsa/asoundlib.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {
// The loudest hit of a tick for one sound: several contacts of one tick are one impact.
struct PendingHit {
    float loudness = 0.0f;
    float pitch = 1.0f;

    void consider(float l, float p)
    {
        if (l > loudness) {
            loudness = l;
            pitch = p;
        }
    }
};

// Spreads hits over a small pitch range, the same way on every run of the same match.
float pitchSpread(int64_t tick)
{
    const uint32_t h = static_cast<uint32_t>(tick) * 2654435761u;
    return 1.0f + kHitPitchSpread * (static_cast<float>((h >> 16) % 1000) / 1000.0f - 0.5f);
}

// Without a sound card ALSA and OpenAL Soft each print their own error lines while the
// device is looked for; the game's one line says it better. A log level the player set for
// OpenAL Soft is kept.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...)
{
}

void quietSoundLibraries()
{
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    snd_lib_error_set_handler(ignoreAlsaError);
}
}

float hitLoudness(float speedChange, HitScale scale)
{
    if (!(speedChange >= scale.quiet))
        return 0.0f;
    const float x = std::log(speedChange / scale.quiet) / std::log(scale.loud / scale.quiet);
    return kQuietestHit + (1.0f - kQuietestHit) * std::min(x, 1.0f);
}

Audio::Audio(std::function<double()> gameClock, float v, bool muted, const std::string& soundFolder)
    : clock(std::move(gameClock)), volume(std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f)), isMuted(muted)
{
    quietSoundLibraries();
    device = alcOpenDevice(nullptr);
    if (device)
        context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        std::cout << "Audio: no device, playing without sound" << std::endl;
        if (context)
            alcDestroyContext(context);
        if (device)
            alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        return;
    }
    alDistanceModel(AL_NONE); // every sound plays at the listener: no distance, no pan
    applyVolume();
    bank = std::make_unique<SoundBank>(soundFolder);
    voices = std::make_unique<VoicePool>(kVoices, kMaxHitsAtOnce);
    engines[0] = std::make_unique<EngineSound>(bank->buffer(SoundId::Engine), bank->buffer(SoundId::Boost), 1.0f);
    engines[1] = std::make_unique<EngineSound>(bank->buffer(SoundId::Engine), bank->buffer(SoundId::Boost),
                                               kRedEnginePitch);
}

Audio::~Audio()
{
    if (!context)
        return;
    // Sources before the buffers they play, all before the context goes.
    engines[0].reset();
    engines[1].reset();
    voices.reset();
    bank.reset();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

void Audio::setMuted(bool muted)
{
    isMuted = muted;
    applyVolume();
}

void Audio::setVolume(float gain)
{
    volume = std::clamp(gain, 0.0f, 1.0f);
    applyVolume();
}

void Audio::applyVolume()
{
    if (context)
        alListenerf(AL_GAIN, isMuted || isHushed ? 0.0f : volume);
}

void Audio::setHushed(bool hushed)
{
    if (hushed == isHushed)
        return;
    isHushed = hushed;
    applyVolume();
}

TickListener Audio::tickListener()
{
    return [this](const Match& match, const TickControls& controls, const std::vector<MatchEvent>& events) {
        onTick(match, controls, events);
    };
}

void Audio::onTick(const Match& match, const TickControls& controls, const std::vector<MatchEvent>& events)
{
    if (!context)
        return;
    if (!ticking)
        voices->resume(); // after a pause
    ticking = true;
    const double now = clock();
    lastTick = now;
    // More ticks at once than a frame may run (a replay skipping ahead): only the first
    // frame's worth is heard, not every horn and beep of the skipped stretch at once.
    if (now - burstStart > kBurstSeconds) {
        burstStart = now;
        burstTicks = 0;
    }
    const bool heard = ++burstTicks <= kMaxTicksPerFrame;

    auto cue = [&](SoundId id, float gain, float pitch = 1.0f) {
        if (heard)
            voices->play(bank->buffer(id), bank->seconds(id), gain, pitch, VoiceKind::Cue);
    };
    const bool goal = std::any_of(events.begin(), events.end(), [](const MatchEvent& e) { return e.type == EventType::Goal; });
    PendingHit ballHit, wallHit;
    bool boosted[2] = {false, false};
    for (const MatchEvent& e : events) {
        switch (e.type) {
        case EventType::Goal:
            cue(SoundId::Goal, kGoalGain);
            break;
        case EventType::Countdown:
            if (goal && e.index == 5)
                break; // the horn announces the kick-off that a goal starts
            if (e.index == 0)
                cue(SoundId::BeepGo, kBeepGoGain);
            else
                cue(SoundId::Beep, kBeepGain);
            break;
        case EventType::Pickup:
            cue(SoundId::Pickup, kPickupGain);
            break;
        case EventType::Jump:
            cue(SoundId::Jump, kJumpGain, e.car == 1 ? kRedEnginePitch : 1.0f);
            break;
        case EventType::Boost:
            if (e.car == 0 || e.car == 1)
                boosted[e.car] = true;
            break;
        case EventType::BallTouch:
            ballHit.consider(hitLoudness(e.impulse / kBallMass, kBallHitScale), 1.0f);
            break;
        case EventType::BallHit:
            if (e.surface == Surface::Floor)
                ballHit.consider(kBallBounceGain * hitLoudness(e.impulse / kBallMass, kBallHitScale), kBallBouncePitch);
            else
                wallHit.consider(hitLoudness(e.impulse / kBallMass, kBallHitScale), 1.0f);
            break;
        case EventType::CarHit: {
            const float loudness = hitLoudness(e.impulse / kCarMass, kCarHitScale);
            if (e.surface == Surface::Floor)
                wallHit.consider(kLandingGain * loudness, kLandingPitch);
            else
                wallHit.consider(loudness, e.surface == Surface::Car ? kCarClashPitch : 1.0f);
            break;
        }
        default:
            break;
        }
    }
    if (goal)
        duckTicksLeft = kGoalDuckTicks;
    const float duck = duckTicksLeft > 0 ? kGoalDuck : 1.0f;
    duckTicksLeft = std::max(0, duckTicksLeft - 1);

    const float spread = pitchSpread(match.ticks());
    if (heard && ballHit.loudness > 0.0f)
        voices->play(bank->buffer(SoundId::BallHit), bank->seconds(SoundId::BallHit),
                     duck * kBallHitGain * ballHit.loudness, ballHit.pitch * spread, VoiceKind::Hit);
    if (heard && wallHit.loudness > 0.0f)
        voices->play(bank->buffer(SoundId::WallHit), bank->seconds(SoundId::WallHit),
                     duck * kWallHitGain * wallHit.loudness, wallHit.pitch * spread, VoiceKind::Hit);

    for (int k = 0; k < 2; ++k) {
        if (match.isOver()) {
            engines[k]->silence();
            continue;
        }
        const CarControls& c = k == 0 ? controls.blue : controls.red; // as the match took them
        engines[k]->update(glm::length(match.car(k).linearVelocity), std::fabs(clampedControls(c).throttle),
                           boosted[k], duck);
    }
}

void Audio::onFrame(bool paused)
{
    burstTicks = 0; // each frame's ticks are a batch of their own
    if (!context || !ticking)
        return;
    const double quiet = clock() - lastTick;
    if (paused || quiet > kStallSeconds) {
        engines[0]->silence();
        engines[1]->silence();
        if (paused)
            voices->pause();
        ticking = false;
    }
}

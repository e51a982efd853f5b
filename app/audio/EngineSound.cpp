/*
 * Drives one car's two looping OpenAL sources, engine and boost, whose pitch and gain ease each
 * tick toward targets computed from speed, throttle and boost. update moves the stored values a
 * share of the way, silence zeroes both gains, and apply writes the stored values to the sources.
 * A source that could not be made is 0, and apply skips it.
 */
#include "app/audio/EngineSound.h"

#include "app/audio/SoundTuning.h"

#include <algorithm>

namespace {
ALuint loopingSource(ALuint buffer)
{
    if (buffer == 0)
        return 0;
    ALuint source = 0;
    // Clears any stale error, so the check below sees only the error from alGenSources.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, AL_TRUE);
    // The loop starts playing at gain 0, so later updates only adjust levels and never start it.
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcePlay(source);
    return source;
}

void release(ALuint source)
{
    if (source) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
}

// Example: value 0.75, target 1.5 and share 0.12 give 0.84.
float toward(float value, float target, float share)
{
    return value + (target - value) * share;
}
}

EngineSound::EngineSound(ALuint engineBuffer, ALuint boostBuffer, float scale)
    : engine(loopingSource(engineBuffer)), boost(loopingSource(boostBuffer)), pitchScale(scale),
      pitch(kEngineIdlePitch)
{
}

EngineSound::~EngineSound()
{
    release(engine);
    release(boost);
}

void EngineSound::update(float speed, float throttle, bool boosting, float duck)
{
    const float s = std::clamp(speed / kEngineTopSpeed, 0.0f, 1.0f);
    const float t = std::clamp(throttle, 0.0f, 1.0f);
    // Revving matters less the faster the car already goes.
    float targetPitch = kEngineIdlePitch + kEngineSpeedPitch * s + kEngineThrottlePitch * t * (1.0f - 0.5f * s);
    float targetGain = kEngineIdleGain + kEngineSpeedGain * s + kEngineThrottleGain * t;
    if (boosting) {
        targetPitch += kEngineBoostPitch;
        targetGain *= kEngineBoostLouder;
    }
    pitch = toward(pitch, targetPitch, kEngineFollow);
    gain = toward(gain, duck * targetGain, kEngineFollow);
    // The boost loop fades in at 0.4 of the gap per tick and out at 0.12 per tick.
    boostLevel = toward(boostLevel, boosting ? duck * kBoostLoopGain : 0.0f, boosting ? kBoostAttack : kBoostRelease);
    apply();
}

void EngineSound::silence()
{
    gain = 0.0f;
    boostLevel = 0.0f;
    apply();
}

void EngineSound::apply()
{
    if (engine) {
        alSourcef(engine, AL_PITCH, pitch * pitchScale);
        alSourcef(engine, AL_GAIN, gain);
    }
    if (boost) {
        // Maps engine pitch 0.75 (idle) to 0.9 and 2.1 (idle plus speed pitch) to 1.15, then
        // scales by the car's pitchScale.
        alSourcef(boost, AL_PITCH, pitchScale * (0.9f + 0.25f * (pitch - kEngineIdlePitch) / kEngineSpeedPitch));
        alSourcef(boost, AL_GAIN, boostLevel);
    }
}

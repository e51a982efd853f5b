#pragma once

#include <AL/al.h>

// One car's engine and boost loops, both always looping at the listener; their pitch and
// gain follow the car tick by tick, eased so that nothing jumps.
class EngineSound {
public:
    // Either buffer may be 0 (its sound stays silent). `pitchScale` sets this car's engine apart.
    EngineSound(ALuint engineBuffer, ALuint boostBuffer, float pitchScale);
    ~EngineSound();
    EngineSound(const EngineSound&) = delete;
    EngineSound& operator=(const EngineSound&) = delete;

    // speed in units/s, throttle 0..1 (either direction), boosting: the car spent boost this
    // tick; duck scales the gains (1 normally).
    void update(float speed, float throttle, bool boosting, float duck = 1.0f);
    // At once silent; the next update eases it in again.
    void silence();

    float enginePitch() const { return pitch; }
    float engineGain() const { return gain; }
    float boostGain() const { return boostLevel; }

private:
    void apply();

    ALuint engine = 0, boost = 0;
    float pitchScale;
    float pitch = 0.0f;
    float gain = 0.0f;
    float boostLevel = 0.0f;
};

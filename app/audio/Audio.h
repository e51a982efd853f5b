#pragma once

#include "app/loop/MainLoop.h"

#include <AL/alc.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EngineSound;
class SoundBank;
class VoicePool;

// The game's sound, through OpenAL on the default output device. It hears the match only
// through each tick's events and the cars' motion: a horn and the crowd at a goal, beeps of
// the countdown, the chime of a pick-up, jumps, ball and wall hits as loud as the impact,
// and each car's engine following its speed and throttle, louder with the boost's roar.
// Both players hear one mix, every sound centred.
//
// Without a device it says so on one line and does nothing; the game plays on silently.
class Audio {
public:
    // The game's clock (seconds) times the stalls and bursts of ticks; volume 0..1 (clamped);
    // sounds from `soundFolder`, each file that is missing or broken reported on one line and
    // silent.
    Audio(std::function<double()> clock, float volume, bool muted, const std::string& soundFolder = "assets/sounds");
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool hasDevice() const { return context != nullptr; }
    bool muted() const { return isMuted; }
    void setMuted(bool muted);
    void toggleMute() { setMuted(!isMuted); }
    void setVolume(float volume); // 0..1, clamped
    // Silent while hushed, whatever the volume and the mute say (a replay played faster or
    // slower than it was: its sounds would not match the picture); the player's mute unchanged.
    void setHushed(bool hushed);
    bool hushed() const { return isHushed; }

    // After each tick (a TickListener): the tick's one-shots, then the engines.
    void onTick(const Match& match, const TickControls& controls, const std::vector<MatchEvent>& events);
    // Once a frame, told whether the match is paused: a paused match is silent at once, its
    // sounds held until the next tick; while no tick runs for a while (a replay paused or at
    // its end), the engines fall silent.
    void onFrame(bool paused = false);
    TickListener tickListener();

    const EngineSound* engine(int car) const { return engines[car].get(); }
    const VoicePool* voicePool() const { return voices.get(); }

private:
    void applyVolume();

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::unique_ptr<SoundBank> bank;
    std::unique_ptr<VoicePool> voices;
    std::unique_ptr<EngineSound> engines[2];
    std::function<double()> clock; // the game's, in seconds
    float volume;
    bool isMuted;
    bool isHushed = false;
    bool ticking = false;
    int duckTicksLeft = 0; // of the quieter stretch after a goal
    double lastTick = 0.0;
    double burstStart = -1.0e9; // ticks arriving together; none yet
    int burstTicks = 0;
};

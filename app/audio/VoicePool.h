#pragma once

#include <AL/al.h>

#include <vector>

// What a one-shot is: a hit (limited in number, the quietest gives way), or a cue (goal,
// countdown, pick-up, jump) that always gets a voice.
enum class VoiceKind { Hit, Cue };

// A few OpenAL sources for one-shot sounds, all at the listener (both players hear one
// mix). When every voice is busy, or a hit would exceed the hits allowed at once, the
// quietest voice is taken over: loudness is the gain a sound started with, scaled by how
// much of it is still to play.
class VoicePool {
public:
    VoicePool(int voices, int maxHits);
    ~VoicePool();
    VoicePool(const VoicePool&) = delete;
    VoicePool& operator=(const VoicePool&) = delete;

    // Starts `buffer` (of `seconds` length) at `gain` and `pitch`. Returns false when the sound
    // was dropped: no buffer, or a hit quieter than every hit already sounding.
    bool play(ALuint buffer, float seconds, float gain, float pitch, VoiceKind kind);

    int sounding(VoiceKind kind) const;
    int sounding() const;

    // Holds every sounding voice where it is (a paused match), and lets them sound on.
    void pause();
    void resume();

private:
    struct Voice {
        ALuint source = 0;
        VoiceKind kind = VoiceKind::Cue;
        float gain = 0.0f;
        float seconds = 0.0f;
    };

    bool isSounding(const Voice& voice) const;
    float loudness(const Voice& voice) const;
    Voice* quietest(bool hitsOnly);

    std::vector<Voice> voices;
    int maxHits;
};

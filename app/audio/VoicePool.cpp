/*
 * Keeps a fixed set of OpenAL sources for one-shot sounds and hands each new sound the voice that
 * would be heard least. Every voice records the kind, gain and length it was started with, so
 * loudness() can estimate how much of that sound is left from the playback offset. play() picks a
 * voice through quietest(), which ranks voices by that estimate. pause() and resume() act on the
 * whole pool at once.
 */
#include "app/audio/VoicePool.h"

#include <algorithm>

VoicePool::VoicePool(int count, int hits) : maxHits(hits)
{
    // Clears any pending error so the check after alGenSources reflects only that call.
    alGetError();
    for (int k = 0; k < count; ++k) {
        Voice voice;
        alGenSources(1, &voice.source);
        if (alGetError() != AL_NO_ERROR)
            break; // fewer voices than asked for is still a pool
        // Relative to the listener at the origin, each voice sounds with no panning or distance
        // falloff.
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        voices.push_back(voice);
    }
}

VoicePool::~VoicePool()
{
    for (Voice& voice : voices) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
}

bool VoicePool::isSounding(const Voice& voice) const
{
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float VoicePool::loudness(const Voice& voice) const
{
    if (!isSounding(voice))
        return 0.0f;
    ALfloat offset = 0.0f;
    alGetSourcef(voice.source, AL_SEC_OFFSET, &offset);
    // Gain 0.8, length 2 s, offset 0.5 s: left is 0.75, so loudness is 0.6.
    const float left = voice.seconds > 0.0f ? 1.0f - offset / voice.seconds : 0.0f;
    return voice.gain * std::clamp(left, 0.0f, 1.0f);
}

VoicePool::Voice* VoicePool::quietest(bool hitsOnly)
{
    Voice* best = nullptr;
    float bestLoudness = 0.0f;
    for (Voice& voice : voices) {
        if (hitsOnly && (voice.kind != VoiceKind::Hit || !isSounding(voice)))
            continue;
        const float l = loudness(voice);
        // The first candidate is always taken, and the strict comparison keeps the earliest on
        // ties, so the first stopped voice (loudness 0) wins.
        if (!best || l < bestLoudness) {
            best = &voice;
            bestLoudness = l;
        }
    }
    return best;
}

bool VoicePool::play(ALuint buffer, float seconds, float gain, float pitch, VoiceKind kind)
{
    if (buffer == 0 || voices.empty())
        return false;
    Voice* voice = nullptr;
    // At the hit cap, a hit may only replace another sounding hit, never a cue.
    if (kind == VoiceKind::Hit && sounding(VoiceKind::Hit) >= maxHits) {
        voice = quietest(true);
        if (loudness(*voice) >= gain)
            return false; // the hits already sounding are louder: this one would not be heard
    } else {
        voice = quietest(false); // a free voice is the quietest of all
    }
    // OpenAL rejects a buffer change on a playing or paused source, so the voice is stopped first.
    alSourceStop(voice->source);
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(voice->source, AL_GAIN, gain);
    alSourcef(voice->source, AL_PITCH, pitch);
    alSourcePlay(voice->source);
    voice->kind = kind;
    voice->gain = gain;
    voice->seconds = seconds; // the offset read back counts in the buffer's own time
    return true;
}

void VoicePool::pause()
{
    for (const Voice& voice : voices) {
        if (isSounding(voice))
            alSourcePause(voice.source);
    }
}

void VoicePool::resume()
{
    for (const Voice& voice : voices) {
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        // Only paused voices restart; voices that finished while paused stay stopped.
        if (state == AL_PAUSED)
            alSourcePlay(voice.source);
    }
}

int VoicePool::sounding(VoiceKind kind) const
{
    return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                          [&](const Voice& v) { return v.kind == kind && isSounding(v); }));
}

int VoicePool::sounding() const
{
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [&](const Voice& v) { return isSounding(v); }));
}

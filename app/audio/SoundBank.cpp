/*
 * Decodes sound files through libsndfile into interleaved 16-bit samples and uploads each one to
 * an OpenAL buffer indexed by SoundId. The constructor loads the files in enum order. If reading
 * or uploading fails, it logs one line and leaves that slot's buffer and length at 0, so callers
 * get buffer 0 for a silent sound. The destructor deletes only nonzero buffers.
 */
#include "app/audio/SoundBank.h"

#include <sndfile.h>

#include <algorithm>
#include <iostream>

namespace {
constexpr sf_count_t kReadBlockFrames = 4096;

// Closes the handle on every return path of readSoundFile.
struct SoundFile {
    SNDFILE* handle = nullptr;
    ~SoundFile()
    {
        if (handle)
            sf_close(handle);
    }
};
}

bool readSoundFile(const std::string& path, SoundData& data, std::string& error)
{
    SF_INFO info{};
    SoundFile file;
    file.handle = sf_open(path.c_str(), SFM_READ, &info);
    if (!file.handle) {
        // With a null handle, sf_strerror reports why the last open failed.
        error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2) {
        error = "has " + std::to_string(info.channels) + " channels, not 1 or 2";
        return false;
    }
    if (info.samplerate <= 0) {
        error = "has no sample rate";
        return false;
    }
    // Read block by block up to the end the data really has, whatever the header claims.
    data.channels = info.channels;
    data.sampleRate = info.samplerate;
    data.samples.clear();
    // Holds kReadBlockFrames frames, interleaved, so 4096 × channels samples.
    std::vector<int16_t> block(static_cast<size_t>(kReadBlockFrames * info.channels));
    sf_count_t total = 0;
    while (total < kMaxSoundFrames) {
        // Each read asks for at most what is left below kMaxSoundFrames, so a longer file is cut
        // at that limit. `got` counts frames, and got × channels samples are appended.
        const sf_count_t got = sf_readf_short(file.handle, block.data(), std::min(kReadBlockFrames, kMaxSoundFrames - total));
        if (got <= 0)
            break;
        data.samples.insert(data.samples.end(), block.begin(), block.begin() + got * info.channels);
        total += got;
    }
    // A read error fails the whole file, even after some frames were read.
    if (sf_error(file.handle) != SF_ERR_NO_ERROR) {
        error = sf_strerror(file.handle);
        return false;
    }
    if (total == 0) {
        error = "holds no sound";
        return false;
    }
    return true;
}

const char* SoundBank::fileName(SoundId id)
{
    // The order of these names must follow the SoundId enum, since each name is indexed by its id.
    static const char* const names[kCount] = {"engine.wav", "boost.wav", "jump.wav", "ballhit.wav", "wallhit.wav",
                                              "goal.wav", "beep.wav", "beepgo.wav", "pickup.wav"};
    return names[static_cast<size_t>(id)];
}

SoundBank::SoundBank(const std::string& folder)
{
    for (size_t k = 0; k < kCount; ++k) {
        const std::string path = folder + "/" + fileName(static_cast<SoundId>(k));
        SoundData data;
        std::string error;
        if (!readSoundFile(path, data, error)) {
            std::cout << "Audio: cannot load '" << path << "' (" << error << "), that sound stays silent" << std::endl;
            continue;
        }
        // Clears earlier errors, so the check after alBufferData reports only this upload.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, data.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data.samples.data(),
                     static_cast<ALsizei>(data.samples.size() * sizeof(int16_t)), data.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            std::cout << "Audio: cannot load '" << path << "' (rejected by the sound device), that sound stays silent"
                      << std::endl;
            continue;
        }
        buffers[k] = buffer;
        // Length in seconds is frames divided by rate. Example: 88200 stereo samples at 44100 Hz
        // are 44100 frames, which is 1.0 s.
        lengths[k] = static_cast<float>(data.samples.size() / data.channels) / data.sampleRate;
    }
}

SoundBank::~SoundBank()
{
    // Slots left at 0 by a failed load are skipped.
    for (ALuint buffer : buffers) {
        if (buffer)
            alDeleteBuffers(1, &buffer);
    }
}

#pragma once

#include <AL/al.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The game's sounds, each a file under the sounds folder.
enum class SoundId { Engine, Boost, Jump, BallHit, WallHit, Goal, Beep, BeepGo, Pickup, Count };

// Decoded samples of one sound file: 16-bit, interleaved.
struct SoundData {
    std::vector<int16_t> samples;
    int channels = 0;   // 1 or 2
    int sampleRate = 0; // Hz
};

// Longest sound the game takes from a file; a header claiming more is not believed.
constexpr int64_t kMaxSoundFrames = int64_t(1) << 22; // about 95 s at 44.1 kHz

// Reads a mono or stereo file that libsndfile decodes (WAV, FLAC, Ogg Vorbis, ...). On failure
// returns false with the reason in `error`; a file without a single frame is a failure. A file
// whose data was cut short gives the frames that are there, as libsndfile reads them.
bool readSoundFile(const std::string& path, SoundData& data, std::string& error);

// The OpenAL buffers of every sound, loaded once with a current context. A file that is
// missing or broken is reported on one line and its sound stays silent (buffer 0).
class SoundBank {
public:
    explicit SoundBank(const std::string& folder);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    static const char* fileName(SoundId id);

    ALuint buffer(SoundId id) const { return buffers[static_cast<size_t>(id)]; }
    float seconds(SoundId id) const { return lengths[static_cast<size_t>(id)]; }

private:
    static constexpr size_t kCount = static_cast<size_t>(SoundId::Count);
    std::array<ALuint, kCount> buffers{};
    std::array<float, kCount> lengths{};
};

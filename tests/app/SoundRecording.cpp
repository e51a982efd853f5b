/*
 * Points OpenAL Soft at a wave-driver configuration in a temporary folder, then reads back and
 * measures the stereo float mix it records. The first call to recordingPath() builds a
 * function-local static that makes the folder and sets the environment. Its destructor removes the
 * folder when the process exits. Measurements map seconds to clamped frames through frameAt and
 * scan both interleaved channels.
 */
#include "tests/app/SoundRecording.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
// The configuration and the recording, in a folder of their own that goes when the process ends.
struct RecordingFolder {
    // Both stay empty when the folder could not be made, which leaves the destructor nothing to
    // remove.
    std::string folder, wav;

    RecordingFolder();
    ~RecordingFolder()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};

RecordingFolder::RecordingFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ovu-sound-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so pattern is copied into folder only after
    // it succeeds.
    if (!mkdtemp(pattern.data()))
        return;
    folder = pattern;
    wav = folder + "/out.wav";
    const std::string conf = folder + "/alsoft.conf";
    std::ofstream(conf) << "[general]\n"
                           "drivers = wave\n"
                           "channels = stereo\n"
                           "sample-type = float32\n"
                           "frequency = 44100\n"
                           "period_size = 256\n" // 5.8 ms: the grain of the recording's timing
                           "output-limiter = false\n"
                           "[wave]\n"
                           "file = " << wav << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    unsetenv("ALSOFT_DRIVERS"); // would override the configuration's drivers
}
}

const std::string& recordingPath()
{
    static const RecordingFolder recording;
    return recording.wav;
}

void useWaveRecording()
{
    recordingPath();
}

Recording Recording::read()
{
    Recording recording;
    SF_INFO info{};
    SNDFILE* file = sf_open(recordingPath().c_str(), SFM_READ, &info);
    if (!file)
        return recording;
    // Any channel count other than two leaves the recording empty at the default rate.
    if (info.channels == 2) {
        recording.rate = info.samplerate;
        recording.samples.resize(static_cast<size_t>(info.frames) * 2);
        const sf_count_t got = sf_readf_float(file, recording.samples.data(), info.frames);
        // Keeps only the frames actually read; a negative result counts as none.
        recording.samples.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * 2);
    }
    sf_close(file);
    return recording;
}

size_t Recording::frameAt(double seconds) const
{
    // At 44100 Hz, 0.5 s gives frame 22050, which callers double to sample index 44100; negative
    // times clamp to 0 and late ones to frames().
    return std::min(frames(), static_cast<size_t>(std::max(0.0, seconds) * rate));
}

float Recording::peak(double from, double to) const
{
    float largest = 0.0f;
    for (size_t i = 2 * frameAt(from); i < 2 * frameAt(to); ++i)
        largest = std::max(largest, std::fabs(samples[i]));
    return largest;
}

float Recording::rms(double from, double to) const
{
    const size_t a = 2 * frameAt(from), b = 2 * frameAt(to);
    double sum = 0.0;
    for (size_t i = a; i < b; ++i)
        sum += double(samples[i]) * samples[i];
    // An empty or reversed span returns 0 rather than dividing by zero.
    return b > a ? static_cast<float>(std::sqrt(sum / double(b - a))) : 0.0f;
}

float Recording::brightness(double from, double to) const
{
    const size_t a = frameAt(from), b = frameAt(to);
    double steps = 0.0, magnitude = 0.0;
    for (size_t i = a + 1; i < b; ++i) {
        for (size_t c = 0; c < 2; ++c) {
            // Each channel is compared with its own previous frame: a signal alternating +1, -1
            // gives a ratio of 2, and a constant signal gives 0.
            steps += std::fabs(samples[2 * i + c] - samples[2 * (i - 1) + c]);
            magnitude += std::fabs(samples[2 * i + c]);
        }
    }
    return magnitude > 0.0 ? static_cast<float>(steps / magnitude) : 0.0f;
}

double Recording::firstAbove(float level, double from) const
{
    for (size_t i = 2 * frameAt(from); i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > level)
            return static_cast<double>(i / 2) / rate;
    }
    return -1.0;
}

double Recording::loudestAt(double from, double to, double window) const
{
    double best = -1.0, bestLevel = -1.0;
    // A window longer than the span runs no step and leaves the result at -1.
    for (double t = from; t + window <= to; t += 0.005) {
        const double level = rms(t, t + window);
        if (level > bestLevel) {
            bestLevel = level;
            best = t + window / 2.0;
        }
    }
    return best;
}

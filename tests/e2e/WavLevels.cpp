// ovu_wav_levels FILE: measures a recording of the game's sound (the wave back end's output)
// for the end-to-end tests. Prints one line:
//   seconds S rms R peak P silence Q
// R and P over all channels and the whole file; Q the longest stretch, in seconds, of exact
// silence after the first sound (a muted mix is exactly zero; the idling engines never are).
// Exits with 1 when the file cannot be read.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ovu_wav_levels FILE\n");
        return 2;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(argv[1], SFM_READ, &info);
    if (!file) {
        std::fprintf(stderr, "ovu_wav_levels: %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t frames = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    samples.resize(static_cast<size_t>(std::max<sf_count_t>(frames, 0) * info.channels));

    double sum = 0.0;
    float peak = 0.0f;
    sf_count_t quiet = 0, longestQuiet = 0;
    bool heard = false;
    for (sf_count_t f = 0; f < frames; ++f) {
        bool silent = true;
        for (int c = 0; c < info.channels; ++c) {
            const float x = samples[static_cast<size_t>(f * info.channels + c)];
            sum += double(x) * x;
            peak = std::max(peak, std::fabs(x));
            silent = silent && x == 0.0f;
        }
        heard = heard || !silent;
        quiet = heard && silent ? quiet + 1 : 0;
        longestQuiet = std::max(longestQuiet, quiet);
    }
    const double rms = samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
    std::printf("seconds %.3f rms %.4f peak %.4f silence %.3f\n", double(frames) / info.samplerate, rms, peak,
                double(longestQuiet) / info.samplerate);
    return 0;
}

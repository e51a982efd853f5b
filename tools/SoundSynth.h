#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The small synthesiser behind the game's sounds: oscillators, filters, envelopes and mixing
// on mono float signals, and the WAV writer (through libsndfile). Every sound is built from
// the same deterministic pieces, so every run writes the same bytes.

constexpr int kSoundRate = 22050; // samples/s; mono, 16-bit in the files

using Signal = std::vector<float>;

size_t sampleCount(double seconds);
inline double secondsAt(size_t i) { return static_cast<double>(i) / kSoundRate; }

// One second-order section (the usual cookbook filters), which can be retuned per sample
// for sweeps. Runs from rest unless said otherwise.
class Biquad {
public:
    static Biquad lowPass(double hz, double q = 0.7071);
    static Biquad highPass(double hz, double q = 0.7071);
    static Biquad bandPass(double hz, double q); // unity gain at the centre

    void setBandPass(double hz, double q);
    float step(float x);
    void run(Signal& signal);
    // Filters a signal that will be played as a loop: a first pass over it leaves the state
    // its own end would, so the second, kept pass joins its end to its start without a seam.
    void runLooped(Signal& signal);

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;
};

// A phase that follows a changing frequency, sampled as a sine or as a band-limited
// sawtooth (harmonics up to just below the Nyquist frequency, so a sweep never aliases).
class Oscillator {
public:
    explicit Oscillator(double startPhase = 0.0) : phase(startPhase) {}

    float sine(double hz);
    // harmonic k at 1/k^rolloff: 1 is a sawtooth, 2 a mellow reed.
    float saw(double hz, double rolloff = 1.0, int maxHarmonics = 64);

private:
    double advance(double hz);

    double phase; // cycles
};

// Envelopes of time t in seconds (0 before the start).
// A smooth rise over `attack`, then an exponential fall with time constant `decay`.
float attackDecay(double t, double attack, double decay);
// A smooth rise over `attack`, held until `releaseStart`, then a smooth fall over `release`.
float attackHoldRelease(double t, double attack, double releaseStart, double release);

Signal whiteNoise(size_t samples, unsigned long long seed);
// Adds `source` scaled by `gain` into `target`, starting at sample `offset` (grows the target).
void mixInto(Signal& target, const Signal& source, float gain = 1.0f, size_t offset = 0);
// Scales the signal so that its largest magnitude is `peak`.
void normalise(Signal& signal, float peak);
// Soft saturation, about linear for small values and never beyond +-1.
void saturate(Signal& signal, float drive);
// Short raised-cosine fades at both ends, so a one-shot starts and stops without a click.
void fadeEnds(Signal& signal, double fadeIn, double fadeOut);

// 16-bit mono PCM WAV at kSoundRate; prints the path and returns false when it cannot.
bool writeWav(const std::string& path, const Signal& signal);

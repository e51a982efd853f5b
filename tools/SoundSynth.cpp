/*
 * Provides the synthesiser's building blocks: conversion between seconds and samples, cookbook
 * biquad filters with normalised coefficients, phase-accumulating oscillators, envelopes built on
 * a shared half-cosine rise, in-place helpers for whole signals, and the libsndfile WAV writer.
 * Filters and oscillators keep state between calls, so each instance is stepped through one signal
 * in sample order.
 */
#include "tools/SoundSynth.h"

#include "tools/Noise.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kNyquist = kSoundRate / 2.0;

// Half a cosine from 0 to 1 over [0, 1].
double smoothRise(double x)
{
    // Clamps outside [0, 1] so callers can pass unbounded ratios; the slope is zero at both ends,
    // which keeps attacks and fades free of clicks.
    return x <= 0.0 ? 0.0 : x >= 1.0 ? 1.0 : 0.5 - 0.5 * std::cos(kPi * x);
}
}

size_t sampleCount(double seconds)
{
    // Rounds to the nearest sample rather than truncating: 0.03 s is 661.5 samples and gives 662.
    return static_cast<size_t>(std::lround(seconds * kSoundRate));
}

Biquad Biquad::lowPass(double hz, double q)
{
    // Cookbook coefficients before normalisation; w is the cutoff in radians per sample, so 260 Hz
    // gives about 0.074.
    const double w = 2.0 * kPi * hz / kSoundRate, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    Biquad f;
    f.set((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    return f;
}

Biquad Biquad::highPass(double hz, double q)
{
    const double w = 2.0 * kPi * hz / kSoundRate, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    Biquad f;
    f.set((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    return f;
}

Biquad Biquad::bandPass(double hz, double q)
{
    Biquad f;
    f.setBandPass(hz, q);
    return f;
}

void Biquad::setBandPass(double hz, double q)
{
    // Caps the centre at 95% of Nyquist, about 10474 Hz, so a sweep that overshoots stays below
    // the point where sin(w), and with it alpha, falls to zero.
    const double w = 2.0 * kPi * std::min(hz, kNyquist * 0.95) / kSoundRate;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    set(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void Biquad::set(double nb0, double nb1, double nb2, double a0, double na1, double na2)
{
    // Divides by a0 so step can treat the leading feedback coefficient as 1; retuning changes only
    // the coefficients and leaves z1 and z2 intact.
    b0 = nb0 / a0;
    b1 = nb1 / a0;
    b2 = nb2 / a0;
    a1 = na1 / a0;
    a2 = na2 / a0;
}

float Biquad::step(float x)
{
    // Transposed direct form II: the state stays small and smooth while the filter is retuned.
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
}

void Biquad::run(Signal& signal)
{
    for (float& x : signal)
        x = step(x);
}

void Biquad::runLooped(Signal& signal)
{
    // This pass's output is discarded and the state is not reset, so the kept pass begins as if
    // the signal's end had just played.
    for (float x : signal)
        step(x);
    run(signal);
}

double Oscillator::advance(double hz)
{
    // Returns the phase before advancing, so a fresh oscillator's first sample is at startPhase;
    // the floor keeps the phase in [0, 1), e.g. 0.999 plus a step of 0.0022 wraps to 0.0012.
    const double now = phase;
    phase += hz / kSoundRate;
    phase -= std::floor(phase);
    return now;
}

float Oscillator::sine(double hz)
{
    return static_cast<float>(std::sin(2.0 * kPi * advance(hz)));
}

float Oscillator::saw(double hz, double rolloff, int maxHarmonics)
{
    const double p = 2.0 * kPi * advance(hz);
    // Keeps harmonics below 90% of Nyquist: 49 at 200 Hz, 21 at 460 Hz; max(hz, 1) keeps a zero
    // frequency from dividing by zero.
    const int harmonics = std::min(maxHarmonics, static_cast<int>(kNyquist * 0.9 / std::max(hz, 1.0)));
    double sum = 0.0;
    for (int k = 1; k <= harmonics; ++k)
        sum += std::sin(k * p) / std::pow(k, rolloff);
    return static_cast<float>(sum * 0.6);
}

float attackDecay(double t, double attack, double decay)
{
    // Zero before the start, so a delayed t such as t - 0.01 stays silent until then.
    if (t <= 0.0)
        return 0.0f;
    if (t < attack)
        return static_cast<float>(smoothRise(t / attack));
    // Continuous at t = attack, where the rise ends at 1 and the exponential starts at 1; one
    // decay later it is about 0.37.
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

float attackHoldRelease(double t, double attack, double releaseStart, double release)
{
    if (t <= 0.0)
        return 0.0f;
    // Both ramps clamp through smoothRise: fall is 1 before releaseStart and 0 after releaseStart
    // + release.
    const double rise = smoothRise(t / attack);
    const double fall = 1.0 - smoothRise((t - releaseStart) / release);
    return static_cast<float>(rise * fall);
}

Signal whiteNoise(size_t samples, unsigned long long seed)
{
    Random random(seed);
    Signal noise(samples);
    for (float& x : noise)
        x = random.uniform(-1.0f, 1.0f);
    return noise;
}

void mixInto(Signal& target, const Signal& source, float gain, size_t offset)
{
    if (target.size() < offset + source.size())
        target.resize(offset + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i)
        target[offset + i] += gain * source[i];
}

void normalise(Signal& signal, float peak)
{
    float largest = 0.0f;
    for (float x : signal)
        largest = std::max(largest, std::fabs(x));
    // Leaves an all-zero signal unchanged instead of dividing by zero.
    if (largest > 0.0f) {
        for (float& x : signal)
            x *= peak / largest;
    }
}

void saturate(Signal& signal, float drive)
{
    // Dividing by tanh(drive) maps ±1 back to ±1: with drive 1.6 the scale is about 1.085, and 0.5
    // becomes about 0.72.
    const float scale = 1.0f / std::tanh(drive);
    for (float& x : signal)
        x = std::tanh(drive * x) * scale;
}

void fadeEnds(Signal& signal, double fadeIn, double fadeOut)
{
    // Both lengths are clamped to the signal, and a zero length skips its loop, so the divisions
    // below never see zero.
    const size_t in = std::min(sampleCount(fadeIn), signal.size());
    const size_t out = std::min(sampleCount(fadeOut), signal.size());
    for (size_t i = 0; i < in; ++i)
        signal[i] *= static_cast<float>(smoothRise(static_cast<double>(i) / in));
    // Counts back from the end, so the last sample gets smoothRise(0) and is exactly zero.
    for (size_t i = 0; i < out; ++i)
        signal[signal.size() - 1 - i] *= static_cast<float>(smoothRise(static_cast<double>(i) / out));
}

bool writeWav(const std::string& path, const Signal& signal)
{
    SF_INFO info{};
    info.samplerate = kSoundRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        // A null handle asks libsndfile for the error left by the failed open.
        std::printf("ovu_assetgen: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // Clip rather than wrap, should a sound ever reach full scale.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t written = sf_writef_float(file, signal.data(), static_cast<sf_count_t>(signal.size()));
    // Closes before judging success, so the file is closed even after a short write.
    const bool closed = sf_close(file) == 0;
    const bool ok = written == static_cast<sf_count_t>(signal.size()) && closed;
    if (!ok)
        std::printf("ovu_assetgen: cannot write %s\n", path.c_str());
    return ok;
}

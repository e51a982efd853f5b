#include "tools/GoalSound.h"

#include "tools/Noise.h"

#include <algorithm>
#include <cmath>

// The horn blasts at once and at its loudest: it tells both players "goal" before anything
// else. The crowd rises under it (a roar of many voices, single voices cheering on a rising
// pitch, clapping, two whistles) and carries on after the horn stops, dying away by the time
// the kick-off countdown is under way.

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kLength = 4.2;      // s
constexpr double kHornRelease = 1.4; // s, when the horn starts to fall silent

Signal horn()
{
    const double chord[] = {196.0, 246.94, 293.66}; // G major: the classic three-reed air horn
    Signal tone(sampleCount(kHornRelease + 0.25), 0.0f);
    for (int k = 0; k < 3; ++k) {
        Oscillator reed(0.31 * k);
        for (size_t i = 0; i < tone.size(); ++i) {
            const double t = secondsAt(i);
            // Each reed starts a little flat and blares up to pitch; then a slow, slight waver.
            const double bend = 1.0 - 0.03 * std::exp(-t / 0.03);
            const double vibrato = 1.0 + 0.004 * std::sin(2.0 * kPi * 5.2 * t + 1.7 * k);
            tone[i] += reed.saw(chord[k] * bend * vibrato);
        }
    }
    saturate(tone, 2.0f); // the reeds overdrive the bell: brassy, not pure

    // The bell's resonances.
    Signal low = tone, high = tone;
    Biquad::bandPass(550.0, 1.2).run(low);
    Biquad::bandPass(1400.0, 1.5).run(high);
    Biquad::lowPass(3500.0).run(tone);
    for (size_t i = 0; i < tone.size(); ++i) {
        const double t = secondsAt(i);
        // A punch at the start, settling to a steady blare.
        const float envelope = attackHoldRelease(t, 0.012, kHornRelease, 0.2) *
                               static_cast<float>(0.5 + 0.5 * std::exp(-t / 0.35));
        tone[i] = envelope * (1.0f * low[i] + 0.6f * high[i] + 0.3f * tone[i]);
    }
    normalise(tone, 1.0f);
    return tone;
}

// How excited the crowd is: up over most of a second, held, then dying away, with a restless
// waver. It is at its loudest as the horn stops.
float crowdSwell(double t)
{
    const double rise = std::clamp((t - 0.1) / 0.9, 0.0, 1.0);
    const double fall = t < 2.0 ? 1.0 : std::exp(-(t - 2.0) / 0.8);
    const double waver = 0.85 + 0.3 * (fbm(glm::vec3(static_cast<float>(t * 3.0), 0.5f, 0.5f), 3, 0xc20dU) - 0.5);
    return static_cast<float>((0.5 - 0.5 * std::cos(kPi * rise)) * fall * waver);
}

Signal roar(size_t n)
{
    Signal noise = whiteNoise(n, 0x20a2ULL), vowelA = noise, vowelE = noise;
    Biquad::highPass(180.0).run(noise);
    Biquad::lowPass(2200.0).run(noise);
    Biquad::bandPass(520.0, 1.5).run(vowelA);
    Biquad::bandPass(1150.0, 2.0).run(vowelE);
    for (size_t i = 0; i < n; ++i)
        noise[i] = (0.5f * noise[i] + 1.2f * vowelA[i] + 0.8f * vowelE[i]) * crowdSwell(secondsAt(i));
    normalise(noise, 1.0f);
    return noise;
}

// Single voices: each cheers on a pitch that rises ("wooo!"), through its own vowel.
Signal voices(size_t n)
{
    Random random(0x70ce5ULL);
    Signal out(n, 0.0f);
    for (int v = 0; v < 48; ++v) {
        const bool low = v % 3 != 0;
        const double f0 = low ? random.uniform(110.0f, 180.0f) : random.uniform(220.0f, 420.0f);
        const double start = random.uniform(0.05f, 0.5f), attack = random.uniform(0.1f, 0.3f);
        const double releaseAt = random.uniform(1.2f, 2.6f), release = random.uniform(0.5f, 1.0f);
        const double vibratoHz = random.uniform(4.5f, 7.0f), vibratoDepth = random.uniform(0.01f, 0.02f);
        const float level = random.uniform(0.4f, 1.0f);
        Biquad f1 = Biquad::bandPass(random.uniform(600.0f, 850.0f), 5.0);
        Biquad f2 = Biquad::bandPass(random.uniform(1000.0f, 1400.0f), 6.0);
        Oscillator glottis(random.uniform(0.0f, 1.0f));
        const size_t end = std::min(n, sampleCount(start + releaseAt + release));
        for (size_t i = sampleCount(start); i < end; ++i) {
            const double t = secondsAt(i) - start;
            const double contour = 1.0 + 0.15 * std::min(t / 0.3, 1.0) - 0.06 * std::max(t - 0.6, 0.0);
            const double hz = f0 * contour * (1.0 + vibratoDepth * std::sin(2.0 * kPi * vibratoHz * t));
            const float x = glottis.saw(hz, 1.3, 24);
            out[i] += level * attackHoldRelease(t, attack, releaseAt, release) * (f1.step(x) + 0.6f * f2.step(x));
        }
    }
    normalise(out, 1.0f);
    return out;
}

Signal claps(size_t n)
{
    Random random(0xc1a95ULL);
    Signal out(n, 0.0f);
    const Signal burst = whiteNoise(sampleCount(0.02), 0xc1a9ULL);
    for (int k = 0; k < 260; ++k) {
        const double at = 0.6 + 3.0 * std::pow(random.uniform(0.0f, 1.0f), 1.6f); // thinning out
        const float level = random.uniform(0.3f, 1.0f) * crowdSwell(at);
        Biquad tone = Biquad::bandPass(random.uniform(900.0f, 2000.0f), 1.2);
        for (size_t j = 0; j < burst.size() && sampleCount(at) + j < n; ++j)
            out[sampleCount(at) + j] += level * tone.step(burst[j] * attackDecay(secondsAt(j), 0.0008, 0.006));
    }
    normalise(out, 1.0f);
    return out;
}

// Two fans whistling through their fingers: up, then a falling tail.
Signal whistles(size_t n)
{
    Signal out(n, 0.0f);
    for (double start : {0.7, 1.6}) {
        Oscillator whistle;
        for (size_t i = sampleCount(start); i < std::min(n, sampleCount(start + 0.5)); ++i) {
            const double t = secondsAt(i) - start;
            const double hz = t < 0.2 ? 2700.0 + 600.0 * t / 0.2 : 3300.0 - 900.0 * (t - 0.2) / 0.3;
            out[i] += whistle.sine(hz) * attackHoldRelease(t, 0.02, 0.42, 0.08);
        }
    }
    return out;
}
} // namespace

Signal goalSound()
{
    const size_t n = sampleCount(kLength);
    Signal crowd(n, 0.0f);
    mixInto(crowd, roar(n), 0.55f);
    mixInto(crowd, voices(n), 0.6f);
    mixInto(crowd, claps(n), 0.35f);
    mixInto(crowd, whistles(n), 0.12f);
    normalise(crowd, 1.0f);

    Signal goal(n, 0.0f);
    mixInto(goal, horn(), 1.0f);
    mixInto(goal, crowd, 0.6f);
    fadeEnds(goal, 0.0005, 0.3);
    normalise(goal, 0.92f);
    return goal;
}

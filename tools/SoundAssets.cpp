#include "tools/AssetGenerators.h"
#include "tools/GoalSound.h"
#include "tools/Noise.h"
#include "tools/SoundSynth.h"

#include <cmath>

// The game's sounds, each layered from a few synthesised parts: a body that carries the
// pitch, noise for air and texture, short transients for the attack. The two loops (engine,
// boost) repeat every second with no seam: every tone and modulation runs a whole number of
// cycles per loop, and every filter reaches the state its own end leaves (runLooped). The
// one-shots start and end at silence.

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kLoopSeconds = 1.0;

// A decaying sine partial: frequency, level, decay time constant (s).
struct Partial {
    double ratio;
    float level;
    double decay;
};

// Adds a struck, ringing body: partials of `hz` (up to the Nyquist limit), each falling on its
// own, with a slight downward glide as real strikes have.
void addStrike(Signal& out, double start, double hz, const Partial* partials, int count, float gain,
               double glide = 0.0)
{
    for (int p = 0; p < count; ++p) {
        const double f = hz * partials[p].ratio;
        if (f > kSoundRate * 0.45)
            continue;
        Oscillator osc;
        for (size_t i = sampleCount(start); i < out.size(); ++i) {
            const double t = secondsAt(i) - start;
            out[i] += gain * partials[p].level * attackDecay(t, 0.0015, partials[p].decay) *
                      osc.sine(f * (1.0 - glide * (1.0 - std::exp(-t / 0.05))));
        }
    }
}

// Four cylinders firing 48 times a loop: 48 Hz at pitch 1, a calm 1440 rpm that the game
// raises with the car's speed. Each firing is a pressure pulse; the exhaust's resonances
// colour the pulse train, and a little valve clatter and intake hiss ride on it.
Signal engineLoop()
{
    constexpr int kFirings = 48;
    constexpr float kCylinder[4] = {1.0f, 0.8f, 0.92f, 0.76f}; // uneven cylinders give the lope
    const size_t n = sampleCount(kLoopSeconds);
    Random random(0xe6e1eULL);

    Signal pulses(n, 0.0f);
    for (int k = 0; k < kFirings; ++k) {
        const double onset = kLoopSeconds * k / kFirings;
        const float level = kCylinder[k % 4] * random.uniform(0.95f, 1.05f);
        for (size_t j = 0; j < sampleCount(0.04); ++j) {
            const double t = secondsAt(j);
            const size_t i = (sampleCount(onset) + j) % n; // wraps into the loop's start
            const double fraction = onset * kSoundRate - std::floor(onset * kSoundRate);
            const double tt = t - fraction / kSoundRate;
            pulses[i] += level * attackDecay(tt, 0.0012, 0.006);
        }
    }

    // The exhaust: two resonances of the pipe over the low-passed pulses.
    Signal low = pulses, pipe = pulses, bark = pulses;
    Biquad::lowPass(260.0).runLooped(low);
    Biquad::bandPass(115.0, 2.5).runLooped(pipe);
    Biquad::bandPass(390.0, 3.0).runLooped(bark);
    Signal engine(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
        engine[i] = 1.0f * low[i] + 2.2f * pipe[i] + 1.1f * bark[i];

    // Valve clatter follows the firings; the intake hisses steadily.
    Signal envelope = pulses;
    Biquad::lowPass(40.0).runLooped(envelope);
    Signal clatter = whiteNoise(n, 0xc1a7ULL), intake = whiteNoise(n, 0x1a7aULL);
    Biquad::bandPass(2600.0, 1.2).runLooped(clatter);
    Biquad::lowPass(650.0).runLooped(intake);
    normalise(engine, 1.0f);
    normalise(envelope, 1.0f);
    normalise(clatter, 1.0f);
    normalise(intake, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        const float e = envelope[i];
        engine[i] += 0.06f * clatter[i] * e + 0.1f * intake[i] * (0.6f + 0.4f * e);
    }
    Biquad::lowPass(2200.0).runLooped(engine);
    Biquad::highPass(30.0).runLooped(engine); // the pulses push one way only; drop their offset
    saturate(engine, 1.6f);
    normalise(engine, 0.8f);
    return engine;
}

// A rocket's roar: low-passed noise that flutters, a hiss above it, crackling pops and a
// faint turbine whine.
Signal boostLoop()
{
    const size_t n = sampleCount(kLoopSeconds);
    Signal roar = whiteNoise(n, 0xb005ULL), hiss = whiteNoise(n, 0x4155ULL), pops(n, 0.0f);
    Biquad::lowPass(700.0).runLooped(roar);
    Biquad::lowPass(900.0).runLooped(roar);
    Biquad::highPass(2500.0).runLooped(hiss);
    Biquad::bandPass(4500.0, 0.8).runLooped(hiss);

    Random random(0xc7acULL);
    const Signal popNoise = whiteNoise(sampleCount(0.02), 0x909ULL);
    for (int k = 0; k < 90; ++k) {
        const size_t at = static_cast<size_t>(random.below(static_cast<int>(n)));
        const float level = random.uniform(0.2f, 1.0f);
        for (size_t j = 0; j < popNoise.size(); ++j)
            pops[(at + j) % n] += level * popNoise[j] * attackDecay(secondsAt(j), 0.0003, 0.0015);
    }
    Biquad::bandPass(1800.0, 1.0).runLooped(pops);
    normalise(roar, 1.0f);
    normalise(hiss, 1.0f);
    normalise(pops, 1.0f);

    Signal boost(n, 0.0f);
    Oscillator whine, whine2;
    for (size_t i = 0; i < n; ++i) {
        const double t = secondsAt(i);
        // 9 and 3 flutters a loop: whole cycles, so the loop's end meets its start.
        const float flutter = static_cast<float>(0.82 + 0.18 * std::sin(2.0 * kPi * 9.0 * t));
        const float swell = static_cast<float>(0.8 + 0.2 * std::sin(2.0 * kPi * 3.0 * t));
        boost[i] = roar[i] * flutter + 0.35f * hiss[i] + 0.45f * pops[i] +
                   0.05f * swell * (whine.sine(1320.0) + 0.3f * whine2.sine(2640.0));
    }
    saturate(boost, 1.3f);
    normalise(boost, 0.8f);
    return boost;
}

// A hop on a spring: a low thump, a pneumatic burst sweeping upwards and a rising whoop.
Signal jumpSound()
{
    Signal out(sampleCount(0.5), 0.0f);
    Signal burst = whiteNoise(out.size(), 0x7a3bULL);
    Biquad sweep = Biquad::bandPass(500.0, 1.5);
    Biquad mellow = Biquad::lowPass(2500.0);
    Oscillator thump, whoop;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(i);
        sweep.setBandPass(500.0 * std::pow(6.0, std::min(t / 0.2, 1.0)), 1.5);
        const float body = thump.sine(50.0 + 70.0 * std::exp(-t / 0.04)) * attackDecay(t, 0.003, 0.05);
        const float air = sweep.step(burst[i]) * attackDecay(t, 0.008, 0.09);
        const double rise = std::min((t - 0.01) / 0.2, 1.0);
        const float tone = mellow.step(whoop.saw(200.0 * std::pow(2.3, std::max(rise, 0.0)), 2.0)) *
                           attackDecay(t - 0.01, 0.006, 0.08);
        out[i] = 1.0f * body + 2.5f * air + 0.5f * tone;
    }
    fadeEnds(out, 0.001, 0.03);
    normalise(out, 0.85f);
    return out;
}

// A kick against the big ball: its air-filled body booms, its shell rings briefly, the
// contact slaps.
Signal ballHitSound()
{
    Signal out(sampleCount(0.45), 0.0f);
    const Partial shell[] = {{1.0, 0.35f, 0.05}, {1.613, 0.22f, 0.04}, {2.552, 0.14f, 0.03}, {3.935, 0.07f, 0.02}};
    addStrike(out, 0.0, 230.0, shell, 4, 2.0f, 0.03);
    Signal slap = whiteNoise(out.size(), 0xba11ULL), air = whiteNoise(out.size(), 0xa1eULL);
    Biquad::highPass(900.0).run(slap);
    Biquad::bandPass(2800.0, 0.9).run(slap);
    Biquad::lowPass(350.0).run(air);
    Oscillator body;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(i);
        out[i] += body.sine(95.0 + 110.0 * std::exp(-t / 0.025)) * attackDecay(t, 0.0015, 0.06) +
                  2.5f * slap[i] * attackDecay(t, 0.0004, 0.005) + 2.0f * air[i] * attackDecay(t, 0.002, 0.03);
    }
    saturate(out, 1.2f);
    fadeEnds(out, 0.0005, 0.03);
    normalise(out, 0.9f);
    return out;
}

// Something heavy against the stadium's boards: a low boom, the panels rattling in their
// frame, the frame ringing, and the crack of the impact.
Signal wallHitSound()
{
    Signal out(sampleCount(0.7), 0.0f);
    const Partial frame[] = {{1.0, 0.10f, 0.28}, {1.599, 0.08f, 0.22}, {2.545, 0.06f, 0.18}, {4.021, 0.04f, 0.13},
                             {5.362, 0.03f, 0.10}};
    addStrike(out, 0.0, 431.0, frame, 5, 1.5f);
    Signal panels = whiteNoise(out.size(), 0x9a7eULL), panels2 = panels, crack = whiteNoise(out.size(), 0xc7acc7ULL);
    Biquad::bandPass(650.0, 2.5).run(panels);
    Biquad::bandPass(1150.0, 3.0).run(panels2);
    Biquad::highPass(2000.0).run(crack);
    Oscillator boom;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(i);
        const float rattle = static_cast<float>(0.55 + 0.45 * std::fabs(std::sin(2.0 * kPi * 27.0 * t)));
        out[i] += boom.sine(60.0 + 50.0 * std::exp(-t / 0.03)) * attackDecay(t, 0.002, 0.11) +
                  4.0f * (panels[i] + panels2[i]) * rattle * attackDecay(t, 0.001, 0.08) +
                  1.6f * crack[i] * attackDecay(t, 0.0003, 0.004);
    }
    saturate(out, 1.3f);
    fadeEnds(out, 0.0005, 0.05);
    normalise(out, 0.9f);
    return out;
}

// A countdown pip: a soft bell-like tone, its upper partials dying first.
Signal beep(double hz, double length, double hold, float peak)
{
    Signal out(sampleCount(length), 0.0f);
    Oscillator p1, p2, p3, shimmer;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(i);
        const float envelope = attackHoldRelease(t, 0.004, hold, length - hold - 0.01) *
                               static_cast<float>(0.8 + 0.2 * std::exp(-t / 0.05));
        out[i] = envelope * (p1.sine(hz) + 0.25f * p2.sine(2.0 * hz) * static_cast<float>(std::exp(-t / 0.1)) +
                             0.1f * p3.sine(3.0 * hz) * static_cast<float>(std::exp(-t / 0.06)) +
                             0.03f * shimmer.sine(4.2 * hz) * static_cast<float>(std::exp(-t / 0.03)));
    }
    normalise(out, peak);
    return out;
}

// The higher "go" at zero: an octave up, with a fifth above it and a little vibrato as it holds.
Signal goBeep()
{
    constexpr double kHz = 1760.0, kLength = 0.75, kHold = 0.4;
    Signal out(sampleCount(kLength), 0.0f);
    Oscillator root, fifth, octave;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(i);
        const double vibrato = 1.0 + 0.004 * std::sin(2.0 * kPi * 6.0 * t) * std::min(std::max(t - 0.15, 0.0) / 0.2, 1.0);
        const float envelope = attackHoldRelease(t, 0.004, kHold, kLength - kHold - 0.01) *
                               static_cast<float>(0.8 + 0.2 * std::exp(-t / 0.06));
        out[i] = envelope * (root.sine(kHz * vibrato) + 0.35f * fifth.sine(1.5 * kHz * vibrato) +
                             0.12f * octave.sine(2.0 * kHz * vibrato) * static_cast<float>(std::exp(-t / 0.08)));
    }
    normalise(out, 0.75f);
    return out;
}

// Taking a bottle: the clink of glass, a rising arpeggio of bells and the fizz of the beer.
Signal pickupChime()
{
    Signal out(sampleCount(0.9), 0.0f);
    const Partial glass[] = {{1.0, 0.3f, 0.08}, {1.745, 0.2f, 0.05}, {2.68, 0.12f, 0.03}};
    addStrike(out, 0.0, 2350.0, glass, 3, 1.0f);
    const Partial bell[] = {{1.0, 1.0f, 0.35}, {2.0, 0.3f, 0.18}, {2.76, 0.2f, 0.1}, {5.4, 0.1f, 0.04}};
    const double notes[] = {1318.5, 1661.2, 1975.5, 2637.0}; // E, G sharp, B, E: a major arpeggio
    for (int k = 0; k < 4; ++k)
        addStrike(out, 0.02 + 0.06 * k, notes[k], bell, 4, k == 3 ? 0.6f : 0.8f);

    Random random(0xf155ULL);
    for (int k = 0; k < 70; ++k) {
        const double start = 0.05 + 0.55 * std::pow(random.uniform(0.0f, 1.0f), 1.5f); // thinning out
        const double hz = random.uniform(2500.0f, 6000.0f), length = random.uniform(0.006f, 0.015f);
        const float level = random.uniform(0.02f, 0.06f);
        Oscillator bubble;
        for (size_t i = sampleCount(start); i < std::min(out.size(), sampleCount(start + length)); ++i) {
            const double t = secondsAt(i) - start;
            out[i] += level * bubble.sine(hz * (1.0 + 0.2 * t / length)) * attackHoldRelease(t, 0.001, length - 0.003, 0.003);
        }
    }
    fadeEnds(out, 0.0005, 0.1);
    normalise(out, 0.8f);
    return out;
}
} // namespace

bool generateSounds(const std::string& root)
{
    const std::string dir = root + "/sounds/";
    bool ok = true;
    ok = writeWav(dir + "engine.wav", engineLoop()) && ok;
    ok = writeWav(dir + "boost.wav", boostLoop()) && ok;
    ok = writeWav(dir + "jump.wav", jumpSound()) && ok;
    ok = writeWav(dir + "ballhit.wav", ballHitSound()) && ok;
    ok = writeWav(dir + "wallhit.wav", wallHitSound()) && ok;
    ok = writeWav(dir + "goal.wav", goalSound()) && ok;
    ok = writeWav(dir + "beep.wav", beep(880.0, 0.32, 0.16, 0.7f)) && ok;
    ok = writeWav(dir + "beepgo.wav", goBeep()) && ok;
    ok = writeWav(dir + "pickup.wav", pickupChime()) && ok;
    return ok;
}

/*
 * Integer hashing turns lattice coordinates and a seed into 32-bit values, and the top 24 bits of
 * a hash become a float in [0, 1). valueNoise blends the hashes at a cell's corners with quintic
 * weights. fbm sums octaves of valueNoise and divides by the total amplitude. Random advances a
 * 64-bit state on each call and mixes it into its outputs.
 */
#include "tools/Noise.h"

#include <cmath>

namespace {

// Chris Wellons' lowbias32 integer hash.
std::uint32_t mix(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float quintic(float t)
{
    // 6t^5 - 15t^4 + 10t^3 has zero slope and curvature at t = 0 and 1, so neighbouring cells join
    // smoothly; t = 0.5 gives 0.5.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

int wrap(int i, int period)
{
    if (period <= 0)
        return i;
    // % keeps the dividend's sign, so -1 % 4 is -1 and is shifted to 3.
    int m = i % period;
    return m < 0 ? m + period : m;
}

} // namespace

std::uint32_t hashInts(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed)
{
    std::uint32_t h = mix(seed ^ 0x9e3779b9U);
    h = mix(h ^ std::uint32_t(x));
    h = mix(h ^ std::uint32_t(y) * 0x85ebca6bU);
    return mix(h ^ std::uint32_t(z) * 0xc2b2ae35U);
}

float hashUnit(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    // 24 bits fit a float's mantissa exactly, and the largest value, (2^24 - 1) / 2^24, stays
    // below 1.
    return float(hashInts(x, y, 0, seed) >> 8) * (1.0f / 16777216.0f);
}

float valueNoise(glm::vec2 p, std::uint32_t seed, int period)
{
    glm::vec2 cell = glm::floor(p);
    glm::vec2 f = p - cell;
    int x0 = int(cell.x), y0 = int(cell.y);
    // Corners are wrapped after the +1, so with period 4 cell 3 blends lattice columns 3 and 0.
    int xa = wrap(x0, period), xb = wrap(x0 + 1, period);
    int ya = wrap(y0, period), yb = wrap(y0 + 1, period);
    float u = quintic(f.x), v = quintic(f.y);
    float a = glm::mix(hashUnit(xa, ya, seed), hashUnit(xb, ya, seed), u);
    float b = glm::mix(hashUnit(xa, yb, seed), hashUnit(xb, yb, seed), u);
    return glm::mix(a, b, v);
}

float valueNoise(glm::vec3 p, std::uint32_t seed)
{
    glm::vec3 cell = glm::floor(p);
    glm::vec3 f = p - cell;
    int x = int(cell.x), y = int(cell.y), z = int(cell.z);
    auto corner = [&](int dx, int dy, int dz) {
        return float(hashInts(x + dx, y + dy, z + dz, seed) >> 8) * (1.0f / 16777216.0f);
    };
    float u = quintic(f.x), v = quintic(f.y), w = quintic(f.z);
    float a = glm::mix(glm::mix(corner(0, 0, 0), corner(1, 0, 0), u), glm::mix(corner(0, 1, 0), corner(1, 1, 0), u), v);
    float b = glm::mix(glm::mix(corner(0, 0, 1), corner(1, 0, 1), u), glm::mix(corner(0, 1, 1), corner(1, 1, 1), u), v);
    return glm::mix(a, b, w);
}

float fbm(glm::vec2 p, int octaves, std::uint32_t seed, int period)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(p, seed + std::uint32_t(i) * 101U, period);
        total += amplitude;
        p *= 2.0f;
        // The period doubles with the frequency, so 4 units at the first octave become 8 lattice
        // units at the second, and every octave repeats over the same distance.
        period *= 2;
        amplitude *= 0.5f;
    }
    // With three octaves the weights sum to 0.875, and dividing by it keeps the result in [0, 1].
    return sum / total;
}

float fbm(glm::vec3 p, int octaves, std::uint32_t seed)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(p, seed + std::uint32_t(i) * 101U);
        total += amplitude;
        p *= 2.0f;
        amplitude *= 0.5f;
    }
    return sum / total;
}

std::uint32_t Random::next()
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return std::uint32_t((z ^ (z >> 31)) >> 32);
}

float Random::uniform(float lo, float hi)
{
    return lo + (hi - lo) * float(next() >> 8) * (1.0f / 16777216.0f);
}

int Random::below(int n)
{
    return int(next() % std::uint32_t(n));
}

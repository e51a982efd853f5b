#pragma once

#include <glm/glm.hpp>

#include <cstdint>

// Deterministic randomness for the asset generator: integer hashes, value noise and a seeded
// generator, so that every run writes the same bytes.

std::uint32_t hashInts(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed);
// Uniform in [0, 1) for a lattice point.
float hashUnit(std::int32_t x, std::int32_t y, std::uint32_t seed);

// Smooth value noise in [0, 1]. With period > 0 the 2D noise repeats every `period` units on both
// axes (for tiling textures).
float valueNoise(glm::vec2 p, std::uint32_t seed, int period = 0);
float valueNoise(glm::vec3 p, std::uint32_t seed);

// Sums of octaves, each twice the frequency and half the amplitude, normalised to [0, 1].
float fbm(glm::vec2 p, int octaves, std::uint32_t seed, int period = 0);
float fbm(glm::vec3 p, int octaves, std::uint32_t seed);

// SplitMix64: a tiny, well-mixed generator with a fixed seed per asset.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}

    std::uint32_t next();
    float uniform(float lo, float hi);
    int below(int n);

private:
    std::uint64_t state;
};

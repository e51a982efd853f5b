#pragma once

#include "sim/Controls.h"

#include <memory>
#include <string>
#include <vector>

// A small trained network that drives a car: fully connected layers with tanh between them,
// read from a text file that python/learned/train_learned_bot.py writes. Its input is the first
// `inputs()` values of a row of what the car sees (bot/ObservationRow.h); its four outputs, each
// in (-1, 1), are throttle, steering, boost (pressed above 0) and jump (the same).
//
// The file, in whitespace-separated tokens:
//   ovu-policy 1
//   layer IN OUT        then OUT rows of IN weights, then OUT biases; as many layers as there are
// Lines that begin with '#' are notes (how it was trained, what it reached) and are skipped.
// Every layer's IN is the OUT before it, the first IN at most the observation's size, the last
// OUT 4. Numbers are written with nine significant digits, which read back to the same floats.
class LearnedPolicy {
public:
    // The policy in a file's text; null, with a one-line reason in `error`, for anything that is
    // not such a file (a wrong header, sizes that do not chain, numbers missing or not finite,
    // anything after the last layer).
    static std::unique_ptr<LearnedPolicy> parse(const std::string& text, std::string& error);
    static std::unique_ptr<LearnedPolicy> load(const std::string& path, std::string& error);

    // The shipped policy, assets/learned-bot.txt (from the working folder, else from the source
    // tree's assets), read once for the whole process and never changed; null when it is missing
    // or broken.
    static std::shared_ptr<const LearnedPolicy> shipped();

    int inputs() const;
    // The four outputs for one input row of inputs() values.
    void evaluate(const float* input, float* output) const;
    // The controls for one input row.
    CarControls controls(const float* input) const;

private:
    struct Layer {
        int in = 0, out = 0;
        std::vector<float> weights; // out rows of in
        std::vector<float> biases;
    };
    std::vector<Layer> layers;
};

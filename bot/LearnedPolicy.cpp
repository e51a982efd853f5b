/*
 * Reads a small tanh network from text and runs it. parse drops the '#' lines, checks the
 * "ovu-policy 1" header, then reads layer blocks whose sizes must chain from a prefix of the
 * observation row to four outputs; any mismatch, short or non-finite number, or stray token
 * returns null with a reason. load reads a whole file into parse and puts the path in front of any
 * error. shipped loads once into a function-local static. evaluate feeds one row through every
 * layer in order, and controls turns the four outputs into throttle, steering, and boost and jump
 * pressed when positive.
 */
#include "bot/LearnedPolicy.h"

#include "bot/ObservationRow.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
constexpr int kOutputs = 4;        // throttle, steering, boost, jump
constexpr int kLargestLayer = 1024; // no small policy is wider; bounds what a file can make us allocate
constexpr int kMostLayers = 8;
constexpr const char* kShippedFile = "assets/learned-bot.txt";

// A token counts only when strtof uses all of it and the result is finite, so "1.5x", "nan" or
// "inf" fail.
bool readFloat(std::istream& in, float& value)
{
    std::string token;
    if (!(in >> token))
        return false;
    char* end = nullptr;
    value = std::strtof(token.c_str(), &end);
    return end == token.c_str() + token.size() && std::isfinite(value);
}

bool readFloats(std::istream& in, std::vector<float>& values, int count)
{
    // Sized to exactly count first; on failure the half-filled vector is thrown away with the
    // whole policy.
    values.resize(static_cast<size_t>(count));
    for (float& v : values)
        if (!readFloat(in, v))
            return false;
    return true;
}

// The text without its notes: lines that begin with '#'.
std::string withoutNotes(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, kept;
    // getline drops the newline, so each kept line gets it back and tokens on neighbouring lines
    // stay apart. A '#' later in a line is not a note.
    while (std::getline(lines, line))
        if (line.empty() || line[0] != '#')
            kept += line + "\n";
    return kept;
}
}

std::unique_ptr<LearnedPolicy> LearnedPolicy::parse(const std::string& text, std::string& error)
{
    std::istringstream in(withoutNotes(text));
    std::string word;
    int version = 0;
    if (!(in >> word >> version) || word != "ovu-policy" || version != 1) {
        error = "not a policy file (it must begin with \"ovu-policy 1\")";
        return nullptr;
    }
    auto policy = std::unique_ptr<LearnedPolicy>(new LearnedPolicy());
    // Each pass needs the word "layer", so any other token after the last layer fails here.
    while (in >> word) {
        Layer layer;
        // The first layer may read any prefix of the observation row (1 to kObservationSize
        // values); each later one must read exactly the previous OUT, e.g. "layer 54 64" must be
        // followed by "layer 64 ...".
        const int wanted = policy->layers.empty() ? static_cast<int>(kObservationSize) : policy->layers.back().out;
        if (word != "layer" || !(in >> layer.in >> layer.out)) {
            error = "expected \"layer IN OUT\" after layer " + std::to_string(policy->layers.size());
            return nullptr;
        }
        const bool chains = policy->layers.empty() ? layer.in >= 1 && layer.in <= wanted : layer.in == wanted;
        // Sizes and the layer count are checked before any numbers are read, so a file cannot make
        // this allocate more than kLargestLayer squared weights per layer.
        if (!chains || layer.out < 1 || layer.out > kLargestLayer ||
            static_cast<int>(policy->layers.size()) >= kMostLayers) {
            error = "layer " + std::to_string(policy->layers.size() + 1) + " has sizes " + std::to_string(layer.in) +
                    " " + std::to_string(layer.out) + " that do not fit";
            return nullptr;
        }
        if (!readFloats(in, layer.weights, layer.in * layer.out) || !readFloats(in, layer.biases, layer.out)) {
            error = "layer " + std::to_string(policy->layers.size() + 1) + " has too few numbers or one not finite";
            return nullptr;
        }
        policy->layers.push_back(std::move(layer));
    }
    // Also guards inputs() and evaluate, which read front() and back() and need at least one
    // layer.
    if (policy->layers.empty() || policy->layers.back().out != kOutputs) {
        error = "the last layer must have " + std::to_string(kOutputs) + " outputs";
        return nullptr;
    }
    return policy;
}

std::unique_ptr<LearnedPolicy> LearnedPolicy::load(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto policy = parse(text.str(), error);
    if (!policy)
        error = path + ": " + error;
    return policy;
}

std::shared_ptr<const LearnedPolicy> LearnedPolicy::shipped()
{
    // Read on first use, then shared read-only by every bot on every thread.
    static const std::shared_ptr<const LearnedPolicy> policy = [] {
        std::string error;
        auto found = load(kShippedFile, error);
        if (!found)
            found = load(std::string(OVU_SOURCE_DIR) + "/" + kShippedFile, error);
        return std::shared_ptr<const LearnedPolicy>(std::move(found));
    }();
    return policy;
}

int LearnedPolicy::inputs() const
{
    return layers.front().in;
}

void LearnedPolicy::evaluate(const float* input, float* output) const
{
    // Copies only inputs() values, so a full observation row drives a first layer that reads just
    // its prefix.
    std::vector<float> current(input, input + inputs()), next;
    for (const Layer& layer : layers) {
        next.assign(static_cast<size_t>(layer.out), 0.0f);
        for (int o = 0; o < layer.out; ++o) {
            // Weights are stored row after row: output o's row starts at o * in.
            const float* row = &layer.weights[static_cast<size_t>(o * layer.in)];
            float sum = layer.biases[static_cast<size_t>(o)];
            for (int i = 0; i < layer.in; ++i)
                sum += row[i] * current[static_cast<size_t>(i)];
            // tanh follows every layer, the last included, which keeps each output in (-1, 1).
            next[static_cast<size_t>(o)] = std::tanh(sum);
        }
        current.swap(next);
    }
    for (int o = 0; o < kOutputs; ++o)
        output[o] = current[static_cast<size_t>(o)];
}

CarControls LearnedPolicy::controls(const float* input) const
{
    float out[kOutputs];
    evaluate(input, out);
    CarControls controls;
    controls.throttle = out[0];
    controls.steer = out[1];
    controls.boost = out[2] > 0.0f;
    controls.jump = out[3] > 0.0f;
    return controls;
}

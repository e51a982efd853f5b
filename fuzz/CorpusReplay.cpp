// A main for a fuzz target where libFuzzer is not at hand (g++ builds): runs every file of the
// corpus folders given, then a bounded number of mutations of them from a fixed seed, so that
// the run is the same every time. A broken contract aborts, as under libFuzzer.
//   <target> [--runs N] FOLDER...
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

uint64_t nextRandom(uint64_t& state)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// One of the simple mutations libFuzzer also makes: a byte changed, bytes inserted, erased or
// copied from another input.
std::vector<uint8_t> mutate(std::vector<uint8_t> bytes, const std::vector<uint8_t>& other, uint64_t& state)
{
    const int edits = 1 + static_cast<int>(nextRandom(state) % 4);
    for (int e = 0; e < edits; ++e) {
        const size_t at = bytes.empty() ? 0 : nextRandom(state) % bytes.size();
        switch (nextRandom(state) % 4) {
        case 0:
            if (!bytes.empty())
                bytes[at] = static_cast<uint8_t>(nextRandom(state));
            break;
        case 1: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(nextRandom(state))); break;
        case 2:
            if (!bytes.empty())
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 3:
            if (!other.empty()) {
                const size_t from = nextRandom(state) % other.size();
                const size_t count = std::min<size_t>(1 + nextRandom(state) % 32, other.size() - from);
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                             other.begin() + static_cast<std::ptrdiff_t>(from + count));
            }
            break;
        }
    }
    return bytes;
}

}

int main(int argc, char** argv)
{
    long runs = 0;
    std::vector<std::vector<uint8_t>> corpus;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atol(argv[++i]);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            std::ifstream file(entry.path(), std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no corpus files\n");
        return 2;
    }
    for (const std::vector<uint8_t>& input : corpus)
        LLVMFuzzerTestOneInput(input.data(), input.size());
    uint64_t state = 0x9e3779b97f4a7c15ull;
    for (long r = 0; r < runs; ++r) {
        const std::vector<uint8_t>& base = corpus[nextRandom(state) % corpus.size()];
        const std::vector<uint8_t>& other = corpus[nextRandom(state) % corpus.size()];
        const std::vector<uint8_t> input = mutate(base, other, state);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%zu corpus inputs and %ld mutations ran\n", corpus.size(), runs);
    return 0;
}

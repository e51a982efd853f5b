// Fuzzes the replay reader. Any bytes give either a replay or one line saying what is wrong,
// never a crash, a read outside the bytes or an allocation a count in them asks for (the
// sanitizers and libFuzzer's memory limit watch those). A replay read back encodes to exactly
// the bytes it came from (one encoding per replay), and its controls cover exactly its ticks.
// Each input is read twice: as it is, and sealed with the checksum of its contents, so that
// the fuzzer gets past the checksum to the rest of the format.
#include "fuzz/FuzzSupport.h"
#include "sim/ReplayFile.h"
#include "sim/StateBytes.h"

#include <string>
#include <vector>

namespace {
constexpr size_t kChecksumOffset = 8;
constexpr size_t kCheckedFrom = 16;

void readOnce(const std::vector<uint8_t>& bytes)
{
    Replay replay;
    std::string problem;
    const bool ok = decodeReplay(bytes.data(), bytes.size(), replay, problem);
    check(ok == problem.empty());
    check(problem.find('\n') == std::string::npos);

    // The file reader says the same of the same bytes, on one line naming the file.
    const std::string path = writeScratchFile("fuzzed.ovureplay", bytes.data(), bytes.size());
    Replay fromFile;
    std::string error;
    check(readReplayFile(path, fromFile, error) == ok);
    check(ok ? error.empty() : error == "Cannot read the replay '" + path + "': " + problem);
    if (!ok)
        return;

    check(encodeReplay(replay) == bytes);
    check(replay.ticks() >= 0 && replay.ticks() <= kMaxReplayTicks);
    check(replay.hashes().size() == static_cast<size_t>(replay.ticks() / kReplayHashInterval));
    ReplayCursor cursor(replay);
    int64_t ticks = 0;
    for (; !cursor.done(); ++ticks) {
        const ReplayTick tick = cursor.next();
        check(tick.blue.throttle >= -1.0f && tick.blue.throttle <= 1.0f);
        check(tick.red.steer >= -1.0f && tick.red.steer <= 1.0f);
    }
    check(ticks == replay.ticks());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    readOnce(bytes);
    if (size >= kCheckedFrom) {
        const uint64_t checksum = hashBytes(bytes.data() + kCheckedFrom, size - kCheckedFrom);
        for (size_t i = 0; i < 8; ++i)
            bytes[kChecksumOffset + i] = static_cast<uint8_t>(checksum >> (8 * i));
        readOnce(bytes);
    }
    return 0;
}

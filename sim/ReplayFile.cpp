/*
 * Turns a Replay into the bytes of a replay file and back, and reads and writes such files. The
 * layout is a fixed header (magic, version, checksum, game-time bits, tick count), then for the
 * non-plain version a flags word and the start state, then the stored hashes and the final hash,
 * then the control runs, each a LEB128 length, a change mask and only the fields that differ from
 * the run before. All integers are little-endian. decodeReplay checks each count against the bytes
 * left before allocating, parses the runs through RunReader and checks the checksum last;
 * writeReplayFile writes a temporary file and renames it over the target.
 */
#include "sim/ReplayFile.h"

#include "sim/StateBytes.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr unsigned char kMagic[4] = {'O', 'V', 'U', 'R'};
// The checksum sits after the magic and version and covers neither them nor itself.
constexpr size_t kChecksumOffset = 8;
constexpr size_t kCheckedFrom = 16; // the checksum covers every byte from here
// Four bytes of seven value bits each give 28 bits.
constexpr int kMaxLengthBytes = 4;  // LEB128 bytes of a run length: up to 2^28 - 1 ticks
constexpr int kFields = 6;          // blue throttle, steer, buttons; red throttle, steer, buttons
// One bit per field, 0x3f for six fields; the mask byte's top two bits must be 0.
constexpr unsigned kMaskUsed = (1u << kFields) - 1;

using Fields = std::array<uint8_t, kFields>;

// Axes are stored as the bytes of their signed values: -127 becomes 0x81.
Fields fieldsOf(const ReplayRun& run)
{
    return {static_cast<uint8_t>(run.blue.throttle), static_cast<uint8_t>(run.blue.steer), run.blue.buttons,
            static_cast<uint8_t>(run.red.throttle),  static_cast<uint8_t>(run.red.steer),  run.red.buttons};
}

ReplayRun runOf(uint32_t ticks, const Fields& f)
{
    ReplayRun run;
    run.ticks = ticks;
    run.blue = {static_cast<int8_t>(f[0]), static_cast<int8_t>(f[1]), f[2]};
    run.red = {static_cast<int8_t>(f[3]), static_cast<int8_t>(f[4]), f[5]};
    return run;
}

bool isButtonsField(int field)
{
    return field == 2 || field == 5;
}

// Axes are -127..127 (the byte of -128 never is one); buttons use bits 0-4 only.
bool isValidField(int field, uint8_t value)
{
    // A buttons byte may set only bits inside kButtonsUsed; an axis byte may be anything but 0x80,
    // the -128 that packAxis never gives.
    return isButtonsField(field) ? (value & ~kButtonsUsed) == 0 : value != 0x80;
}

void put64(std::vector<unsigned char>& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// data[7] is shifted in first and ends up in the top byte, so the value is read little-endian.
uint64_t get64(const unsigned char* data)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | data[i];
    return value;
}

void putLength(std::vector<unsigned char>& out, uint32_t value)
{
    // Seven bits per byte, low bits first, the top bit marking that more follow: 300 is written as
    // 0xAC 0x02.
    while (value >= 0x80) {
        out.push_back(static_cast<unsigned char>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<unsigned char>(value));
}

std::string number(uint64_t value)
{
    return std::to_string(value);
}

// Reads the control runs that follow the hashes, checking each byte as it comes.
class RunReader {
public:
    RunReader(const unsigned char* data, size_t size, size_t offset, uint64_t ticks)
        : data(data), size(size), at(offset), ticks(ticks)
    {
    }

    bool read(std::vector<ReplayRun>& runs, std::string& problem)
    {
        Fields previous{};
        // A replay of zero ticks reads no runs at all.
        while (covered < ticks) {
            const size_t start = at;
            uint64_t length = 0;
            if (!readLength(length, problem))
                return false;
            // Runs must add up to exactly the tick count; comparing with the remainder keeps
            // covered from ever passing ticks.
            if (length > ticks - covered)
                return fail(problem, "corrupted: the control run at byte " + number(start) + " goes past tick " +
                                         number(ticks));
            if (at == size)
                return truncated(problem);
            const unsigned mask = data[at++];
            if (mask & ~kMaskUsed)
                return fail(problem, "corrupted: unknown bits in the change mask at byte " + number(at - 1));
            // The encoder sets a bit only for a changed field, so a mask of 0 can only be a first
            // run with all-zero controls; later it would be two equal runs, which recordTick joins
            // into one.
            if (mask == 0 && !runs.empty())
                return fail(problem, "corrupted: the control run at byte " + number(start) + " repeats the one before");
            for (int field = 0; field < kFields; ++field) {
                if (!(mask & (1u << field)))
                    continue;
                if (at == size)
                    return truncated(problem);
                const uint8_t value = data[at++];
                // A field named in the mask must actually change, as the encoder never writes one
                // that stays the same, so each replay has only one valid encoding.
                if (!isValidField(field, value) || value == previous[field])
                    return fail(problem, "corrupted: bad control value at byte " + number(at - 1));
                previous[field] = value;
            }
            // Fields left out of the mask keep the previous run's values, which start as all zero.
            runs.push_back(runOf(static_cast<uint32_t>(length), previous));
            covered += length;
        }
        return true;
    }

    size_t offset() const { return at; }

private:
    // LEB128 in its shortest form, 1 to kMaxLengthBytes bytes, never 0.
    bool readLength(uint64_t& length, std::string& problem)
    {
        const size_t start = at;
        for (int i = 0; i < kMaxLengthBytes; ++i) {
            if (at == size)
                return truncated(problem);
            const uint8_t byte = data[at++];
            // For 0xAC 0x02: 0x2C from the first byte, then 2 << 7 = 256 from the second, 300 in
            // all.
            length |= static_cast<uint64_t>(byte & 0x7f) << (7 * i);
            if (byte & 0x80)
                continue;
            // A length of 0, or a last byte of 0 after the first (as in 0x80 0x00), is not the
            // shortest form and is refused.
            if (length == 0 || (i > 0 && byte == 0))
                break;
            return true;
        }
        // Also reached when all four bytes carry the continuation bit.
        return fail(problem, "corrupted: bad run length at byte " + number(start));
    }

    bool truncated(std::string& problem) const
    {
        return fail(problem, "truncated: the controls end after " + number(covered) + " of " + number(ticks) +
                                 " ticks");
    }

    static bool fail(std::string& problem, std::string text)
    {
        problem = std::move(text);
        return false;
    }

    const unsigned char* data;
    size_t size;
    size_t at;
    uint64_t ticks;
    uint64_t covered = 0;
};

void put32(std::vector<unsigned char>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

uint32_t get32(const unsigned char* data)
{
    // data[3] is widened first because the bytes promote to int, and 0xff << 24 does not fit in an
    // int.
    return data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
}

std::string readProblem(const std::string& path, const std::string& problem)
{
    return "Cannot read the replay '" + path + "': " + problem;
}

}

std::vector<unsigned char> encodeReplay(const Replay& replay)
{
    std::vector<unsigned char> out(kMagic, kMagic + 4);
    // Plain files, for a fresh match without goal replays, carry the other version number and
    // leave out the flags and start state.
    const bool plain = !replay.takenOver() && !replay.settings().goalReplays;
    put32(out, plain ? kPlainReplayFormatVersion : kReplayFormatVersion);
    put64(out, 0); // the checksum, filled in last
    uint64_t minutes = 0;
    static_assert(sizeof minutes == sizeof(double), "a double is 64 bits");
    // The game time is stored as the bit pattern of its double, so it reads back exactly.
    std::memcpy(&minutes, &replay.settings().gameTimeMinutes, sizeof minutes);
    put64(out, minutes);
    put64(out, static_cast<uint64_t>(replay.ticks()));
    if (!plain) {
        const std::vector<unsigned char>& start = replay.start().bytes;
        put32(out, replay.settings().goalReplays ? kReplayFlagGoalReplays : 0);
        put32(out, static_cast<uint32_t>(start.size()));
        out.insert(out.end(), start.begin(), start.end());
    }
    for (uint64_t hash : replay.hashes())
        put64(out, hash);
    put64(out, replay.finalHash());

    // Starts from all zero, as RunReader does, so the first run's mask marks just its nonzero
    // fields.
    Fields previous{};
    for (const ReplayRun& run : replay.runs()) {
        putLength(out, run.ticks);
        const Fields fields = fieldsOf(run);
        unsigned mask = 0;
        for (int field = 0; field < kFields; ++field)
            mask |= fields[field] != previous[field] ? 1u << field : 0u;
        out.push_back(static_cast<unsigned char>(mask));
        for (int field = 0; field < kFields; ++field)
            if (mask & (1u << field))
                out.push_back(fields[field]);
        previous = fields;
    }

    // Hashed after everything is written, over the bytes from kCheckedFrom on, then stored over
    // the placeholder in put64's byte order.
    const uint64_t checksum = hashBytes(out.data() + kCheckedFrom, out.size() - kCheckedFrom);
    for (int i = 0; i < 8; ++i)
        out[kChecksumOffset + i] = static_cast<unsigned char>(checksum >> (8 * i));
    return out;
}

bool decodeReplay(const unsigned char* data, size_t size, Replay& replay, std::string& problem)
{
    auto fail = [&problem](std::string text) {
        problem = std::move(text);
        return false;
    };
    if (size == 0)
        return fail("the file is empty");
    // Only the bytes there are get compared, so a short file with the right beginning is reported
    // as truncated, not as a foreign file.
    if (std::memcmp(data, kMagic, std::min<size_t>(size, sizeof kMagic)) != 0)
        return fail("not a replay file (it does not begin with \"OVUR\")");
    uint32_t version = 0;
    // The version is read as soon as it exists, so an unknown one is named even in a file too
    // short for its header.
    if (size >= 8) {
        version = get32(data + 4);
        // A version below the plain one is told the plain version number, any other version the
        // full one.
        if (version != kReplayFormatVersion && version != kPlainReplayFormatVersion)
            return fail("format version " + number(version) + ", this game reads version " +
                        number(version < kPlainReplayFormatVersion ? kPlainReplayFormatVersion : kReplayFormatVersion));
    }
    if (size < kReplayHeaderBytes)
        return fail("truncated: the header needs " + number(kReplayHeaderBytes) + " bytes, the file has " +
                    number(size));

    const uint64_t checksum = get64(data + kChecksumOffset);
    const uint64_t minutesBits = get64(data + 16);
    const uint64_t ticks = get64(data + 24);
    // Refused before any count derived from it is used.
    if (ticks > static_cast<uint64_t>(kMaxReplayTicks))
        return fail("it claims " + number(ticks) + " ticks, more than the longest replay (" +
                    number(kMaxReplayTicks) + " ticks, 24 hours)");
    // Counts are checked against the bytes there are before anything is made for them.
    size_t at = kReplayHeaderBytes;
    MatchSnapshot start;
    uint32_t flags = 0;
    if (version == kReplayFormatVersion) {
        // Remaining bytes are compared by subtracting at from size, never by adding to at, so no
        // sum can overflow.
        if (size - at < 8)
            return fail("truncated: the start state's header needs 8 bytes, only " + number(size - at) + " follow");
        flags = get32(data + at);
        if (flags & ~kReplayFlagGoalReplays)
            return fail("corrupted: unknown flags at byte " + number(at));
        const uint32_t startBytes = get32(data + at + 4);
        at += 8;
        if (startBytes > kMaxReplayStartBytes)
            return fail("corrupted: a start state of " + number(startBytes) + " bytes");
        if (startBytes > size - at)
            return fail("truncated: the start state needs " + number(startBytes) + " bytes, only " +
                        number(size - at) + " follow");
        start.bytes.assign(data + at, data + at + startBytes);
        at += startBytes;
    }
    // Every stored hash plus the final one: 150 ticks need 2 + 1 hashes, 24 bytes.
    const uint64_t hashCount = ticks / kReplayHashInterval + 1;
    // Dividing the bytes left, rather than multiplying the count, keeps this comparison from
    // overflowing.
    if (hashCount > (size - at) / 8)
        return fail("truncated: " + number(ticks) + " ticks need " + number(hashCount) + " state hashes (" +
                    number(hashCount * 8) + " bytes), only " + number(size - at) + " bytes follow the header");
    std::vector<uint64_t> hashes;
    hashes.reserve(static_cast<size_t>(hashCount - 1));
    for (uint64_t i = 0; i + 1 < hashCount; ++i, at += 8)
        hashes.push_back(get64(data + at));
    const uint64_t finalHash = get64(data + at);
    at += 8;

    std::vector<ReplayRun> runs;
    RunReader reader(data, size, at, ticks);
    if (!reader.read(runs, problem))
        return false;
    // Every byte must belong to the runs; nothing may follow the last one.
    if (reader.offset() != size)
        return fail(number(size - reader.offset()) + " bytes of trailing garbage after the controls");
    // Checked only after parsing, so a structural problem is reported ahead of a checksum
    // mismatch.
    if (hashBytes(data + kCheckedFrom, size - kCheckedFrom) != checksum)
        return fail("corrupted: the checksum does not match the contents");

    MatchSettings settings;
    std::memcpy(&settings.gameTimeMinutes, &minutesBits, sizeof minutesBits);
    settings.goalReplays = (flags & kReplayFlagGoalReplays) != 0;
    // The caller's replay is replaced here, before the start state is tried.
    replay = Replay(settings);
    if (!start.bytes.empty()) {
        // The start state is tried on a throwaway match of these settings; the tick it restores to
        // becomes the replay's start tick.
        Match match(settings);
        if (!match.restore(start))
            return fail("corrupted: the start state is not a match's");
        const int64_t startTick = match.ticks();
        replay.assignStart(std::move(start), startTick);
    }
    replay.assign(static_cast<int64_t>(ticks), std::move(runs), std::move(hashes), finalHash);
    return true;
}

bool readReplayFile(const std::string& path, Replay& replay, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = readProblem(path, errno == ENOENT ? "the file does not exist" : std::strerror(errno));
        return false;
    }
    // Read in pieces, and no further than the largest replay: the path may name a device or
    // a pipe that never ends.
    std::vector<unsigned char> bytes;
    unsigned char piece[65536];
    size_t got = 0;
    // The loop stops once more than the limit has arrived, so at most one piece beyond it is held,
    // and the size check below then refuses the file.
    while (bytes.size() <= kMaxReplayFileBytes && (got = std::fread(piece, 1, sizeof piece, file)) > 0)
        bytes.insert(bytes.end(), piece, piece + got);
    const bool failed = std::ferror(file) != 0;
    // errno is taken before fclose, which could change it.
    const int reason = errno;
    std::fclose(file);
    if (failed) {
        error = readProblem(path, std::string("it cannot be read (") + std::strerror(reason) + ")");
        return false;
    }
    if (bytes.size() > kMaxReplayFileBytes) {
        error = readProblem(path, "larger than any replay (" + number(kMaxReplayFileBytes) + " bytes)");
        return false;
    }
    std::string problem;
    if (!decodeReplay(bytes.data(), bytes.size(), replay, problem)) {
        error = readProblem(path, problem);
        return false;
    }
    return true;
}

bool writeReplayFile(const std::string& path, const Replay& replay, std::string& error)
{
    const std::vector<unsigned char> bytes = encodeReplay(replay);
    // Unique to this process; one left by a crashed game of the same number is replaced.
    const std::string temporary = path + ".tmp-" + number(static_cast<uint64_t>(getpid()));
    auto fail = [&](int reason) {
        error = "Could not write the replay file '" + path + "' (" + std::strerror(reason) + ")";
        return false;
    };
    // O_TRUNC empties a leftover temporary of the same name; the 0666 mode is narrowed by the
    // process umask.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(errno);
    size_t written = 0;
    int reason = 0;
    // write may store fewer bytes than asked, so the loop resumes where it stopped; EINTR is
    // retried and a return of 0 is treated as EIO.
    while (written < bytes.size() && reason == 0) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n > 0)
            written += static_cast<size_t>(n);
        else if (n == 0)
            reason = EIO;
        else if (errno != EINTR)
            reason = errno;
    }
    // On disk before the rename, so that a crash cannot leave a renamed but empty file.
    if (reason == 0 && ::fsync(fd) != 0)
        reason = errno;
    // A close error counts only when nothing failed before, so the first reason is the one
    // reported.
    if (::close(fd) != 0 && reason == 0)
        reason = errno;
    // rename replaces any existing file at path in one step, so readers find either the old file
    // or the complete new one.
    if (reason == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        reason = errno;
    // On any failure after the open the temporary is removed; path itself has not been renamed
    // over.
    if (reason != 0) {
        ::unlink(temporary.c_str());
        return fail(reason);
    }
    return true;
}

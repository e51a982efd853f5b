/*
 * Checks that a match recorded tick by tick can be stored, read back and played again with the
 * same outcome, and that broken files and commands are rejected with one readable message each.
 * recordMatch drives a Match with random drivers and quantised controls and hands each tick to
 * Replay::recordTick, then finish stores the end state. The resulting Replay is encoded, written,
 * read or decoded, and then passed to verifyReplay or ReplayCursor. handMadeReplay builds a fixed
 * 54-byte file whose bytes the corruption cases edit in place. A replay taken over mid-match
 * carries a start snapshot, and its own edits rewrite the checksum so that only the start is
 * judged.
 */
#include "headless/SimCommand.h"
#include "play/RandomDriver.h"
#include "sim/Replay.h"
#include "sim/ReplayFile.h"
#include "sim/StateBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Keeps the live match's end tick and hash next to the replay, so a test can compare what
// re-simulation reaches with what the match itself reached.
struct Recorded {
    Replay replay;
    uint64_t liveHash = 0; // the recorded match's own state hash at its end
    int64_t liveTicks = 0;
};

// A whole short match (or its first `maxTicks`) as the game records one: restless players,
// an analogue stick on the red car, the one-shot commands, every control quantised before
// the match sees it.
Recorded recordMatch(double minutes, int64_t maxTicks = std::numeric_limits<int64_t>::max())
{
    MatchSettings settings;
    settings.gameTimeMinutes = minutes;
    Match match(settings);
    // The replay is built from the same settings as the match, so that verification rebuilds a
    // match with the same game time.
    Recorded recorded{Replay(settings)};
    RandomDriver bluePlayer(11), redPlayer(12);
    // With the default maxTicks only the end of the match stops the loop; a smaller maxTicks cuts
    // the recording short, and finish still stores a final hash there.
    while (!match.isOver() && match.ticks() < maxTicks) {
        const int64_t t = match.ticks();
        CarControls blue = bluePlayer.next(match);
        CarControls red = redPlayer.next(match);
        // The steer changes every tick (0.8·sin(0.05·t)), so consecutive red controls seldom
        // repeat and runs stay one or a few ticks long; the size test relies on this worst case.
        red.steer = 0.8f * std::sin(0.05f * static_cast<float>(t)); // a stick, never still
        // Blue kicks at ticks 400, 900, 1400 and so on, and red asks for upright at 650, 1350 and
        // so on, so every recording longer than these ticks also stores the one-shot commands.
        if (t % 500 == 400)
            blue.ball = BallCommand::KickTowardsRed;
        if (t % 700 == 650)
            red.upright = true;
        // Quantising before the match sees the controls means the match runs on exactly the values
        // a replay can store, so re-simulating from the stored values can reproduce every state
        // hash.
        blue = quantisedControls(blue);
        red = quantisedControls(red);
        match.tick(blue, red);
        // Called after match.tick with the same controls, so the replay can take the hash of the
        // state that tick produced.
        EXPECT_TRUE(recorded.replay.recordTick(match, blue, red));
    }
    EXPECT_TRUE(recorded.replay.finish(match));
    recorded.liveHash = match.stateHash();
    recorded.liveTicks = match.ticks();
    return recorded;
}

void expectSameReplay(const Replay& a, const Replay& b)
{
    EXPECT_EQ(a.ticks(), b.ticks());
    EXPECT_EQ(a.settings().gameTimeMinutes, b.settings().gameTimeMinutes);
    EXPECT_EQ(a.hashes(), b.hashes());
    EXPECT_EQ(a.finalHash(), b.finalHash());
    ASSERT_EQ(a.runs().size(), b.runs().size());
    for (size_t i = 0; i < a.runs().size(); ++i) {
        EXPECT_EQ(a.runs()[i].ticks, b.runs()[i].ticks) << "run " << i;
        // A run matches only if its length and both cars' packed controls are equal.
        EXPECT_TRUE(a.runs()[i].blue == b.runs()[i].blue && a.runs()[i].red == b.runs()[i].red) << "run " << i;
    }
}

// Turns bytes into a string so that byte ranges compare with EXPECT_EQ and print in failure
// messages, and so they can be written with dir.write.
std::string text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(Replay, QuantisedControlsKeepKeysExactAndAreStable)
{
    struct Case {
        float in, out;
    };
    // Stick values are rounded to the nearest of 127 steps: 0.5·127 = 63.5 gives 64, and -0.3·127
    // = -38.1 gives -38.
    const Case cases[] = {
        // in        out
        {1.0f, 1.0f},         // keys give exactly -1, 0 and 1
        {-1.0f, -1.0f},
        {0.0f, 0.0f},
        {0.5f, 64.0f / 127},  // a stick: to the nearest of 127 steps
        {-0.3f, -38.0f / 127},
        {3.0f, 1.0f},         // clamped as the match clamps
        {-7.0f, -1.0f},
        {std::nanf(""), 0.0f}, // not a number counts as 0
    };
    for (const Case& c : cases) {
        CarControls in;
        in.throttle = c.in;
        // Steer gets the negated input, so both signs are checked in each case.
        in.steer = -c.in;
        // Buttons and the ball command pass through quantising untouched, and an unset jump stays
        // false.
        in.boost = in.upright = true;
        in.ball = BallCommand::KickTowardsBlue;
        const CarControls out = quantisedControls(in);
        EXPECT_EQ(out.throttle, c.out) << c.in;
        EXPECT_EQ(out.steer, c.out == 0.0f ? 0.0f : -c.out) << c.in;
        EXPECT_TRUE(out.boost && out.upright && !out.jump);
        EXPECT_EQ(out.ball, BallCommand::KickTowardsBlue);
    }
    // What a replay feeds the match is what the recorder fed it: quantising twice changes nothing.
    for (int i = -1000; i <= 1000; ++i) {
        CarControls in;
        in.throttle = static_cast<float>(i) / 1000.0f;
        const float once = quantisedControls(in).throttle;
        in.throttle = once;
        EXPECT_EQ(quantisedControls(in).throttle, once) << i;
    }
}

TEST(Replay, ARecordedMatchSurvivesTheFileAndVerifies)
{
    // 0.05 minutes: the opening kick-off and 3 s of play, ending on a tick that is no
    // multiple of 60, so the final hash is one of its own.
    const Recorded recorded = recordMatch(0.05);
    // Unless a goal adds a kick-off, the match ends after 180 + 318 = 498 ticks.
    const Replay& replay = recorded.replay;
    ASSERT_EQ(replay.ticks(), recorded.liveTicks);
    // If the end fell on a multiple of the interval, the final hash would only repeat the last
    // stored hash.
    ASSERT_NE(replay.ticks() % kReplayHashInterval, 0);
    // One stored hash per full interval: for 498 ticks at 60 per interval, 498 / 60 gives 8
    // hashes.
    EXPECT_EQ(replay.hashes().size(), static_cast<size_t>(replay.ticks() / kReplayHashInterval));
    EXPECT_EQ(replay.finalHash(), recorded.liveHash);

    const Bytes bytes = encodeReplay(replay);
    Replay decoded;
    std::string problem;
    ASSERT_TRUE(decodeReplay(bytes.data(), bytes.size(), decoded, problem)) << problem;
    expectSameReplay(decoded, replay);
    // Re-encoding the decoded replay must give the same bytes.
    EXPECT_EQ(encodeReplay(decoded), bytes); // one encoding per replay

    TempDir dir;
    const std::string path = dir.path() + "/match.ovureplay";
    std::string error;
    ASSERT_TRUE(writeReplayFile(path, replay, error)) << error;
    Replay read;
    ASSERT_TRUE(readReplayFile(path, read, error)) << error;
    expectSameReplay(read, replay);

    // Re-simulated from the file alone, the match ends where the live one did.
    const ReplayCheck check = verifyReplay(read);
    EXPECT_TRUE(check.ok) << "differs at tick " << check.badTick;
    EXPECT_EQ(check.ticks, recorded.liveTicks);
    EXPECT_EQ(check.hash, recorded.liveHash);

    // The cursor hands out exactly the recorded controls, then neutral ones.
    ReplayCursor cursor(read);
    int64_t n = 0;
    while (!cursor.done()) {
        cursor.next();
        ++n;
    }
    EXPECT_EQ(n, replay.ticks());
    // Asked past the end, the cursor returns neutral controls: throttle 0 and no ball command.
    const ReplayTick beyond = cursor.next();
    EXPECT_EQ(beyond.blue.throttle, 0.0f);
    EXPECT_EQ(beyond.red.ball, BallCommand::None);
}

TEST(Replay, ThreeMinutesOfRestlessPlayStayFarBelow100KB)
{
    // The red stick moves every tick, the worst a player can do to the run-length coding.
    const Recorded recorded = recordMatch(3.0);
    // Three minutes of play is 10800 ticks, and the kick-offs come on top.
    EXPECT_GE(recorded.liveTicks, 3 * 60 * kTicksPerSecond);
    const size_t size = encodeReplay(recorded.replay).size();
    // The limit is 100000 bytes.
    EXPECT_LT(size, 100u * 1000) << recorded.liveTicks << " ticks";
    std::cout << "3-minute replay: " << recorded.liveTicks << " ticks, " << size << " bytes\n";
}

TEST(Replay, VerifyNamesTheFirstTickWhoseHashDiffers)
{
    const Recorded recorded = recordMatch(0.05);
    const Replay& good = recorded.replay;
    // Builds a replay with the good controls but chosen hashes, so that verification is fed known
    // wrong values.
    auto withHashes = [&](std::vector<uint64_t> hashes, uint64_t finalHash) {
        Replay copy(good.settings());
        copy.assign(good.ticks(), good.runs(), std::move(hashes), finalHash);
        return copy;
    };

    std::vector<uint64_t> hashes = good.hashes();
    // hashes[3] is the hash taken after tick 4·60 = 240; check.recorded is the changed stored
    // value, and check.hash is the value the re-simulation computed.
    hashes[3] ^= 1;
    ReplayCheck check = verifyReplay(withHashes(hashes, good.finalHash()));
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.badTick, 4 * kReplayHashInterval);
    EXPECT_EQ(check.recorded, hashes[3]);
    EXPECT_EQ(check.hash, good.hashes()[3]);

    // With every interval hash right, a wrong final hash shows only at the last tick.
    check = verifyReplay(withHashes(good.hashes(), good.finalHash() + 1));
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.badTick, good.ticks());

    // A kick of the ball in play (after the opening kick-off): the next stored hash tells.
    std::vector<ReplayRun> runs = good.runs();
    int64_t start = 0;
    size_t changed = 0;
    // Adds up run lengths until at least kKickoffTicks + 30 ticks are covered; runs[changed] is
    // then the run that begins at tick `start`, after the opening kick-off.
    while (start < kKickoffTicks + 30)
        start += runs[changed++].ticks;
    // XOR toggles the kick bit in the blue buttons of that run, adding or removing a kick.
    runs[changed].blue.buttons ^= static_cast<uint8_t>(BallCommand::KickTowardsRed) << kBallCommandShift;
    Replay other(good.settings());
    other.assign(good.ticks(), runs, good.hashes(), good.finalHash());
    check = verifyReplay(other);
    EXPECT_FALSE(check.ok);
    // The first hash that can show the change is the next multiple of the interval: a run starting
    // at tick 350 is caught by the hash at 360.
    EXPECT_EQ(check.badTick, (start / kReplayHashInterval + 1) * kReplayHashInterval) << "changed from tick " << start;

    // Controls beyond the match's end: the match was over, the replay goes on.
    runs = good.runs();
    // Ten more ticks of blue at full throttle after the recorded end, while the match itself is
    // already over.
    runs.push_back({10, PackedControls{127, 0, 0}, PackedControls{}});
    Replay longer(good.settings());
    hashes = good.hashes();
    // One hash must stay stored per full interval, so an entry is added when the extra ten ticks
    // cross a multiple of 60.
    if ((good.ticks() + 10) / kReplayHashInterval > good.ticks() / kReplayHashInterval)
        hashes.push_back(0);
    longer.assign(good.ticks() + 10, runs, hashes, 0);
    check = verifyReplay(longer);
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.endedEarly);
    // The report names the first tick past the match's end.
    EXPECT_EQ(check.badTick, good.ticks() + 1);
}

// A replay of 100 ticks laid out by hand, so that the table below can point at its bytes:
//   0 "OVUR", 4 version, 8 checksum, 16 minutes, 24 ticks (100),
//   32 hash after tick 60, 40 final hash,
//   48 run: 40 ticks (0x28), mask 0x01, blue throttle 0x7f
//   51 run: 60 ticks (0x3c), mask 0x10, red steer 0x81 (-127); 54 bytes in all.
Bytes handMadeReplay()
{
    Replay replay;
    // The second run repeats blue's throttle and changes only red's steer, so its change mask
    // holds one bit and the run carries a single value.
    ReplayRun first{40, PackedControls{127, 0, 0}, PackedControls{}};
    ReplayRun second{60, PackedControls{127, 0, 0}, PackedControls{0, -127, 0}};
    // 100 ticks hold one full interval, so one stored hash, plus the final hash.
    replay.assign(100, {first, second}, {0x1111}, 0x2222);
    return encodeReplay(replay);
}

TEST(ReplayFile, TheHandMadeReplayIsLaidOutAsTheTableAssumes)
{
    const Bytes bytes = handMadeReplay();
    // 32 header bytes, two 8-byte hashes and two 3-byte runs make 54.
    ASSERT_EQ(bytes.size(), 54u);
    EXPECT_EQ(text(Bytes(bytes.begin(), bytes.begin() + 4)), "OVUR");
    EXPECT_EQ(text(Bytes(bytes.begin() + 48, bytes.end())), text({0x28, 0x01, 0x7f, 0x3c, 0x10, 0x81}));
    Replay replay;
    std::string problem;
    EXPECT_TRUE(decodeReplay(bytes.data(), bytes.size(), replay, problem)) << problem;
}

TEST(ReplayFile, BadFilesAreNamedOnOneLineWithTheirProblem)
{
    using Edit = std::function<void(Bytes&)>;
    // set overwrites bytes at an offset, put64 writes a 64-bit value low byte first, cut
    // truncates, and insert adds bytes, all applied to a fresh copy of the good file.
    auto set = [](size_t at, std::vector<unsigned char> values) -> Edit {
        return [=](Bytes& b) { std::copy(values.begin(), values.end(), b.begin() + static_cast<long>(at)); };
    };
    auto put64 = [](size_t at, uint64_t value) -> Edit {
        return [=](Bytes& b) {
            for (int i = 0; i < 8; ++i)
                b[at + i] = static_cast<unsigned char>(value >> (8 * i));
        };
    };
    auto cut = [](size_t size) -> Edit { return [=](Bytes& b) { b.resize(size); }; };
    auto insert = [](size_t at, std::vector<unsigned char> values) -> Edit {
        return [=](Bytes& b) { b.insert(b.begin() + static_cast<long>(at), values.begin(), values.end()); };
    };
    struct Case {
        const char* name;
        Edit edit;
        std::string problem;
    };
    // Worked numbers: 5184000 ticks need 86400 interval hashes plus the final one, 86401·8 =
    // 691208 bytes, while 54 − 32 = 22 bytes follow the header; cutting to 44 leaves 12 of the 16
    // bytes that 100 ticks need.
    const Case cases[] = {
        // name                   edit of the good file             problem reported
        {"empty", cut(0), "the file is empty"},
        {"three bytes", cut(3), "truncated: the header needs 32 bytes, the file has 3"},
        {"header cut", cut(20), "truncated: the header needs 32 bytes, the file has 20"},
        {"another format", set(0, {'P', 'K', 3, 4}), "not a replay file (it does not begin with \"OVUR\")"},
        {"text", [](Bytes& b) { b.assign({'h', 'e', 'l', 'l', 'o', '\n'}); },
         "not a replay file (it does not begin with \"OVUR\")"},
        {"older version", set(4, {1}), "format version 1, this game reads version 2"},
        {"newer version", set(4, {4}), "format version 4, this game reads version 3"},
        {"version 0", set(4, {0}), "format version 0, this game reads version 2"},
        {"ticks beyond any match", put64(24, ~0ull),
         "it claims 18446744073709551615 ticks, more than the longest replay (5184000 ticks, 24 hours)"},
        {"ticks beyond the hashes", put64(24, 5184000), // within 24 hours, but not in 54 bytes
         "truncated: 5184000 ticks need 86401 state hashes (691208 bytes), only 22 bytes follow the header"},
        {"cut in the hashes", cut(44),
         "truncated: 100 ticks need 2 state hashes (16 bytes), only 12 bytes follow the header"},
        {"no controls", cut(48), "truncated: the controls end after 0 of 100 ticks"},
        {"cut in a run", cut(53), "truncated: the controls end after 40 of 100 ticks"},
        {"run of 0 ticks", set(48, {0x00}), "corrupted: bad run length at byte 48"},
        {"length too long", set(48, {0xff, 0xff, 0xff, 0xff}), "corrupted: bad run length at byte 48"},
        {"length in 2 bytes", insert(48, {0xa8, 0x00}) /* 40, padded */, "corrupted: bad run length at byte 48"},
        {"run past the end", set(48, {0x65}) /* 101 ticks */, "corrupted: the control run at byte 48 goes past tick 100"},
        {"unknown mask bit", set(49, {0x41}), "corrupted: unknown bits in the change mask at byte 49"},
        {"axis of -128", set(50, {0x80}), "corrupted: bad control value at byte 50"},
        {"unknown button", set(52, {0x20}) /* red buttons 0x81 */, "corrupted: bad control value at byte 53"},
        {"value unchanged", set(53, {0x00}) /* red steer stays 0 */, "corrupted: bad control value at byte 53"},
        {"run repeated", set(52, {0x00}), "corrupted: the control run at byte 51 repeats the one before"},
        {"trailing garbage", insert(54, {1, 2, 3, 4, 5}), "5 bytes of trailing garbage after the controls"},
        {"flipped hash bit", set(33, {0x10}), "corrupted: the checksum does not match the contents"},
        {"flipped minutes", set(23, {0xc0}) /* -3 */, "corrupted: the checksum does not match the contents"},
    };

    TempDir dir;
    for (const Case& c : cases) {
        Bytes bytes = handMadeReplay();
        // Each case edits a fresh good file and reads it back through a real file, so the message
        // carries the path prefix.
        c.edit(bytes);
        const std::string path = dir.write(std::string(c.name) + ".ovureplay", text(bytes));
        Replay replay;
        std::string error;
        EXPECT_FALSE(readReplayFile(path, replay, error)) << c.name;
        EXPECT_EQ(error, "Cannot read the replay '" + path + "': " + c.problem) << c.name;
    }

    // Files that are no replay before a byte is read.
    Replay replay;
    std::string error;
    // A missing path, a directory and an oversized file are refused from the file system or the
    // size alone.
    const std::string missing = dir.path() + "/missing.ovureplay";
    EXPECT_FALSE(readReplayFile(missing, replay, error));
    EXPECT_EQ(error, "Cannot read the replay '" + missing + "': the file does not exist");

    fs::create_directory(dir.path() + "/folder");
    EXPECT_FALSE(readReplayFile(dir.path() + "/folder", replay, error));
    EXPECT_EQ(error, "Cannot read the replay '" + dir.path() + "/folder': it cannot be read (Is a directory)");

    // Larger than a 24-hour replay can be: reading stops there (a hole, no disk space used).
    const std::string huge = dir.path() + "/huge.ovureplay";
    dir.write("huge.ovureplay", "");
    // Resizing one byte past the cap makes a file that is too large without writing its contents.
    fs::resize_file(huge, kMaxReplayFileBytes + 1);
    EXPECT_FALSE(readReplayFile(huge, replay, error));
    EXPECT_EQ(error, "Cannot read the replay '" + huge + "': larger than any replay (" +
                         std::to_string(kMaxReplayFileBytes) + " bytes)");
    // /dev/zero reports no size, so only a reader that stops at the cap can fail it; only the
    // phrase is checked.
    EXPECT_FALSE(readReplayFile("/dev/zero", replay, error)); // never ends
    EXPECT_NE(error.find("larger than any replay"), std::string::npos) << error;
}

TEST(ReplayFile, ATakenOverReplayKeepsItsStartAndABrokenStartIsRefused)
{
    // Byte 4 is the format version: 2 for a replay of a fresh match, 3 for one with a start state.
    EXPECT_EQ(handMadeReplay()[4], 2) << "a replay from a fresh match is written as before";
    MatchSettings settings;
    settings.gameTimeMinutes = 0.5;
    Match match(settings);
    RandomDriver blue(3), red(4);
    // Ninety ticks are played before recording starts; startFrom stores the state at tick 90, and
    // 130 recorded ticks end the match at 220.
    for (int t = 0; t < 90; ++t)
        match.tick(quantisedControls(blue.next(match)), quantisedControls(red.next(match)));
    Replay taken(settings);
    taken.startFrom(match);
    for (int t = 0; t < 130; ++t) {
        const CarControls b = quantisedControls(blue.next(match)), r = quantisedControls(red.next(match));
        match.tick(b, r);
        ASSERT_TRUE(taken.recordTick(match, b, r));
    }
    ASSERT_TRUE(taken.finish(match));
    const Bytes bytes = encodeReplay(taken);
    ASSERT_EQ(bytes[4], 3);
    Replay read;
    std::string problem;
    ASSERT_TRUE(decodeReplay(bytes.data(), bytes.size(), read, problem)) << problem;
    EXPECT_EQ(read.startTick(), 90);
    const ReplayCheck check = verifyReplay(read);
    EXPECT_TRUE(check.ok) << check.badTick;
    EXPECT_EQ(check.hash, match.stateHash());
    EXPECT_EQ(check.ticks, 220);

    // The start: u32 flags at 32, u32 length at 36, the snapshot from 40. Edits keep the
    // checksum right, so that the start itself is judged.
    const uint32_t startBytes = static_cast<uint32_t>(taken.start().bytes.size());
    // Copies the good bytes, overwrites at `at`, truncates when cutTo is nonzero, then recomputes
    // the checksum over everything from byte 16 and stores it low byte first at byte 8.
    auto edited = [&](size_t at, std::vector<unsigned char> values, size_t cutTo = 0) {
        Bytes b = bytes;
        std::copy(values.begin(), values.end(), b.begin() + static_cast<long>(at));
        if (cutTo)
            b.resize(cutTo);
        const uint64_t sum = hashBytes(b.data() + 16, b.size() - 16);
        for (int i = 0; i < 8; ++i)
            b[8 + i] = static_cast<unsigned char>(sum >> (8 * i));
        return b;
    };
    const struct {
        Bytes file;
        std::string problem;
    } cases[] = {
        {edited(32, {2}), "corrupted: unknown flags at byte 32"},
        {edited(36, {0, 0, 2}), "corrupted: a start state of 131072 bytes"},
        {edited(0, {}, 38), "truncated: the start state's header needs 8 bytes, only 6 follow"},
        {edited(0, {}, 40 + startBytes - 1),
         "truncated: the start state needs " + std::to_string(startBytes) + " bytes, only " +
             std::to_string(startBytes - 1) + " follow"},
        {edited(40, {0x7f}), "corrupted: the start state is not a match's"}, // its snapshot version
    };
    for (const auto& c : cases) {
        Replay refused;
        EXPECT_FALSE(decodeReplay(c.file.data(), c.file.size(), refused, problem)) << c.problem;
        EXPECT_EQ(problem, c.problem);
    }
}

TEST(ReplayFile, WritingReplacesTheFileWholeOrChangesNothing)
{
    TempDir dir;
    // The two recordings have different lengths, so the read-back length shows which one the file
    // holds.
    const Recorded first = recordMatch(0.05, 200);
    const Recorded second = recordMatch(0.05, 500);
    const std::string path = dir.path() + "/last.ovureplay";
    std::string error;
    ASSERT_TRUE(writeReplayFile(path, first.replay, error)) << error;
    // Writing the second replay over the first must replace the file.
    ASSERT_TRUE(writeReplayFile(path, second.replay, error)) << error;
    Replay read;
    ASSERT_TRUE(readReplayFile(path, read, error)) << error;
    EXPECT_EQ(read.ticks(), 500);

    // A folder that does not exist, and a folder in the file's place: one line each, and no
    // file, no temporary file, no change.
    const std::string nowhere = dir.path() + "/no/such/folder/x.ovureplay";
    EXPECT_FALSE(writeReplayFile(nowhere, first.replay, error));
    EXPECT_EQ(error, "Could not write the replay file '" + nowhere + "' (No such file or directory)");
    fs::create_directory(dir.path() + "/taken");
    EXPECT_FALSE(writeReplayFile(dir.path() + "/taken", first.replay, error));
    EXPECT_EQ(error, "Could not write the replay file '" + dir.path() + "/taken' (Is a directory)");
    EXPECT_TRUE(fs::is_directory(dir.path() + "/taken"));

    // After the failed writes only the good file and the folder remain, so no temporary file is
    // left behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"last.ovureplay", "taken"}));
    // The earlier file still reads back unchanged after the failed writes.
    ASSERT_TRUE(readReplayFile(path, read, error)) << error;
    EXPECT_EQ(read.ticks(), 500);
}

TEST(ReplayFile, OvuSimVerifiesAReplayOrNamesTheProblem)
{
    // Puts the program name first as argv[0], runs the command with captured output and error
    // streams, and returns its exit status.
    auto runSim = [](std::vector<std::string> args, std::string& out, std::string& err) {
        args.insert(args.begin(), "ovu-sim");
        std::vector<const char*> argv;
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        std::ostringstream o, e;
        const int status = runSimCommand(static_cast<int>(argv.size()), argv.data(), o, e);
        out = o.str();
        err = e.str();
        return status;
    };
    TempDir dir;
    const Recorded recorded = recordMatch(0.05);
    const std::string good = dir.path() + "/good.ovureplay";
    std::string out, err;
    ASSERT_TRUE(writeReplayFile(good, recorded.replay, err)) << err;
    // Status 0 on a good replay, with one line that gives the tick count and the final hash.
    EXPECT_EQ(runSim({"--verify-replay", good}, out, err), 0) << err;
    EXPECT_EQ(out, "replay ok ticks " + std::to_string(recorded.liveTicks) + " hash " + hashText(recorded.liveHash) +
                       "\n");
    EXPECT_EQ(err, "");

    std::vector<uint64_t> hashes = recorded.replay.hashes();
    // hashes[1] is the hash after tick 120, so verification reports that tick along with both
    // hashes.
    hashes[1] = 42;
    Replay wrong(recorded.replay.settings());
    wrong.assign(recorded.replay.ticks(), recorded.replay.runs(), hashes, recorded.replay.finalHash());
    const std::string bad = dir.path() + "/bad.ovureplay";
    ASSERT_TRUE(writeReplayFile(bad, wrong, err)) << err;
    EXPECT_EQ(runSim({"--verify-replay", bad}, out, err), 1);
    EXPECT_EQ(out, "replay differs at tick 120: hash " + hashText(recorded.replay.hashes()[1]) +
                       ", recorded 000000000000002a\n");

    const std::string missing = dir.path() + "/missing.ovureplay";
    // An unreadable file gives status 1, nothing on the output stream and the reader's message on
    // the error stream.
    EXPECT_EQ(runSim({"--verify-replay", missing}, out, err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Cannot read the replay '" + missing + "': the file does not exist\n");

    // Bad arguments, whether one is missing or one is extra, give status 2 and a usage text on the
    // error stream.
    EXPECT_EQ(runSim({"--verify-replay"}, out, err), 2);
    EXPECT_EQ(err.rfind("usage: ovu-sim ", 0), 0u) << err;
    EXPECT_NE(err.find("ovu-sim --verify-replay FILE\n"), std::string::npos) << err;
    EXPECT_EQ(runSim({"--verify-replay", good, "--seed", "1"}, out, err), 2);
}

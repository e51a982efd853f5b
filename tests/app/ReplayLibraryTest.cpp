/*
 * Saves replays into a folder under names built from the date, score and an optional mode, then
 * lists them back newest first with their length and mode. Files the name pattern accepts but the
 * reader rejects come back marked damaged, with the reason. The tests also cover trimming to
 * kReplaysKept, deleting, and the errors for a folder that cannot be made and a file already gone.
 */
#include "app/replays/ReplayLibrary.h"

#include "sim/Match.h"
#include "sim/ReplayFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// std::tm counts years from 1900 and months from 0, and every field not set here stays zero.
std::tm at(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// A real recording of `ticks` ticks of an idle match.
Replay recording(int ticks)
{
    // Each tick runs with empty controls and is recorded before finish(). At 60 ticks per second,
    // 120 ticks list as 2.0 s.
    MatchSettings settings;
    Match match(settings);
    Replay replay(settings);
    for (int i = 0; i < ticks; ++i) {
        match.tick({}, {});
        replay.recordTick(match, {}, {});
    }
    replay.finish(match);
    return replay;
}

}

TEST(ReplayLibrary, ListsNewestFirstWithDateScoreModeAndLength)
{
    TempDir dir;
    const std::string folder = dir.path() + "/replays"; // made by the first replay kept
    std::string error;
    // After the time come the blue and red scores. This mode comes out as "computer-hard" in the
    // file name and "Against the computer (hard)" as text.
    ASSERT_TRUE(keepReplay(folder, recording(120), at(2026, 12, 16, 9, 5, 3), 3, 1, error,
                           replayMode(false, true, "hard")))
        << error;
    ASSERT_TRUE(keepReplay(folder, recording(90), at(2026, 12, 16, 21, 30, 5), 0, 12, error, "takenover")) << error;
    // Without a mode, the file name has no suffix and the entry's mode is empty.
    ASSERT_TRUE(keepReplay(folder, recording(60), at(2025, 1, 2, 23, 59, 59), 2, 2, error)) << error;
    dir.write("replays/notes.txt", "not a replay");                        // other files are not ours
    // The name parses, so the date and score come from it, but 4 bytes cannot hold the 32-byte
    // header, so the entry is damaged with a length of 0.
    dir.write("replays/2026-12-16_21-31-00_1-0.ovureplay", "OVUR"); // ours, but damaged

    const std::vector<ReplayEntry> entries = listReplays(folder);
    // Three kept replays plus the damaged file; notes.txt is left out.
    ASSERT_EQ(entries.size(), 4u);
    struct Expected {
        const char* fileName;
        const char* date;
        int blue, red;
        double seconds;
        bool damaged;
        const char* mode; // as shown; files of older games have none
    };
    const Expected expected[] = {
        {"2026-12-16_21-31-00_1-0.ovureplay", "2026-12-16 21:31:00", 1, 0, 0.0, true, ""},
        {"2026-12-16_21-30-05_0-12_takenover.ovureplay", "2026-12-16 21:30:05", 0, 12, 1.5, false, "Taken over"},
        {"2026-12-16_09-05-03_3-1_computer-hard.ovureplay", "2026-12-16 09:05:03", 3, 1, 2.0, false,
         "Against the computer (hard)"},
        {"2025-01-02_23-59-59_2-2.ovureplay", "2025-01-02 23:59:59", 2, 2, 1.0, false, ""},
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].fileName, expected[i].fileName);
        EXPECT_EQ(entries[i].path, folder + "/" + expected[i].fileName);
        EXPECT_EQ(entries[i].date, expected[i].date);
        EXPECT_EQ(entries[i].blueGoals, expected[i].blue);
        EXPECT_EQ(entries[i].redGoals, expected[i].red);
        EXPECT_DOUBLE_EQ(entries[i].lengthSeconds, expected[i].seconds);
        EXPECT_EQ(entries[i].damaged, expected[i].damaged);
        // An empty mode is shown as "".
        EXPECT_EQ(entries[i].mode.empty() ? "" : replayModeText(entries[i].mode), expected[i].mode);
    }
    EXPECT_EQ(replayModeText(replayMode(false, false, "easy")), "Two players");
    EXPECT_EQ(replayModeText(replayMode(true, true, "easy")), "Watching the computer");
    EXPECT_EQ(entries[0].problem, "truncated: the header needs 32 bytes, the file has 4");

    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(listReplays(dir.path() + "/none").empty());
}

TEST(ReplayLibrary, KeepsTheNewestFiftyAndDeletes)
{
    TempDir dir;
    const std::string folder = dir.path() + "/replays";
    const Replay replay = recording(1);
    std::string error;
    for (int i = 0; i < kReplaysKept + 3; ++i)
        ASSERT_TRUE(keepReplay(folder, replay, at(2026, 1, 1 + i / 24, i % 24, 0, 0), i, 0, error)) << error;
    const std::string keep = dir.write("replays/mine.txt", "kept");
    // This save brings the count to kReplaysKept + 4, so the four oldest are deleted while
    // mine.txt is kept.
    ASSERT_TRUE(keepReplay(folder, replay, at(2026, 3, 1, 0, 0, 0), 9, 9, error));

    std::vector<ReplayEntry> entries = listReplays(folder);
    ASSERT_EQ(entries.size(), static_cast<size_t>(kReplaysKept));
    EXPECT_EQ(entries.front().fileName, "2026-03-01_00-00-00_9-9.ovureplay");
    // The four oldest (scores 0 to 3) are gone; the fifth oldest is the oldest left.
    EXPECT_EQ(entries.back().fileName, "2026-01-01_04-00-00_4-0.ovureplay");
    EXPECT_TRUE(fs::exists(keep));

    ASSERT_TRUE(deleteReplay(entries.front(), error)) << error;
    // With the March file deleted, the newest left is i = 52.
    EXPECT_EQ(listReplays(folder).front().fileName, "2026-01-03_04-00-00_52-0.ovureplay");
    // The entry still names the deleted path, so a second delete fails with the error below.
    EXPECT_FALSE(deleteReplay(entries.front(), error));
    EXPECT_EQ(error, "Could not delete the replay '" + entries.front().path + "': it is no longer there");

    // A folder that cannot be made: reported, nothing written.
    const std::string blocked = dir.write("file", "x") + "/replays";
    EXPECT_FALSE(keepReplay(blocked, replay, at(2026, 3, 1, 0, 0, 0), 0, 0, error));
    // rfind from position 0 tests only that the error starts with this prefix.
    EXPECT_EQ(error.rfind("Could not make the replays folder '" + blocked + "': ", 0), 0u) << error;
}

#include "tests/sim/SimFixture.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

}

TEST_F(MatchSimTest, CaptureIsTheWorldInBulletsOwnFormat)
{
    TempDir dir;
    stepTicks(10);
    const std::string path = dir.path() + "/capture.bullet";
    ASSERT_TRUE(match.writeCapture(path));
    const std::string bytes = fileBytes(path);
    EXPECT_EQ(bytes.substr(0, 6), "BULLET");
    EXPECT_GT(bytes.size(), 5000u);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"capture.bullet"}); // nothing half-written left

    // Writing it changes nothing of the match.
    Match untouched;
    for (int t = 0; t < 10; ++t)
        untouched.tick({}, {});
    EXPECT_EQ(match.stateHash(), untouched.stateHash());
}

TEST_F(MatchSimTest, AnOldCaptureIsReplacedWhole)
{
    TempDir dir;
    const std::string path = dir.write("old.bullet", std::string(200000, 'x'));
    ASSERT_TRUE(match.writeCapture(path));
    const std::string bytes = fileBytes(path);
    EXPECT_EQ(bytes.substr(0, 6), "BULLET");
    EXPECT_EQ(bytes.find(std::string(100, 'x')), std::string::npos);
}

TEST_F(MatchSimTest, ACaptureThatCannotBeWrittenLeavesNothing)
{
    TempDir dir;
    fs::create_directory(dir.path() + "/taken");
    for (const std::string& path : {dir.path() + "/missing/capture.bullet", dir.path() + "/taken"})
        EXPECT_FALSE(match.writeCapture(path)) << path;
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"taken"});
}

// A disk that fills up mid-write (here: a file size limit below the snapshot's size) must
// not cost the player the previous capture: the old file stays whole, no part is left.
TEST_F(MatchSimTest, AFailedWriteLeavesThePreviousCaptureWhole)
{
    TempDir dir;
    const std::string old(20000, 'x');
    const std::string path = dir.write("capture.bullet", old);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN); // a failed write instead of a kill
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = match.writeCapture(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"capture.bullet"});
}

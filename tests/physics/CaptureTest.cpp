/*
 * Tests how releasing the physics world writes its Bullet snapshot to the file set by
 * setPhysicsCaptureFile, prints a closing line and clears the global body pointers. The helpers
 * read a file back as raw bytes, run releasePhysicsWorld while collecting what it prints to
 * stdout, and list every file name under a directory. Each test calls setPhysicsCaptureFile before
 * releasing, since the path is read at release time. The cases cover a normal write, replacing an
 * old file, failed writes, an empty path and many create/release rounds in one process.
 */
#include "tests/physics/PhysicsFixture.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file in binary mode, so a snapshot's bytes come back unchanged; a file that
    // cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string releaseAndCaptureOutput()
{
    // Capture must start before the release so that both the error line and the closing line are
    // collected; GetCapturedStdout ends the capture.
    testing::internal::CaptureStdout();
    releasePhysicsWorld();
    return testing::internal::GetCapturedStdout();
}

std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    // Only bare file names are kept, so a stray temporary file, even one in a subdirectory, makes
    // the single-name comparisons below fail.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

}

TEST_F(PhysicsTest, ReleaseWritesTheWorldSnapshotThenSaysDone)
{
    TempDir dir;
    ScopedWorkingDirectory inDir(dir.path());
    setPhysicsCaptureFile("capture.bullet"); // the default, relative to the working directory
    stepTicks(10);
    EXPECT_EQ(releaseAndCaptureOutput(), "SnippetHelloWorld done.\n");

    const std::string bytes = readFile("capture.bullet");
    EXPECT_EQ(bytes.substr(0, 6), "BULLET"); // Bullet's own snapshot format
    EXPECT_GT(bytes.size(), 5000u);
    // Only the capture itself may remain, so any temporary file the write used must have been
    // renamed or removed.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"capture.bullet"}); // nothing half-written left
    // Releasing also resets the fixture's global body pointers, including every pickup trigger.
    EXPECT_EQ(ballBody, nullptr);
    EXPECT_EQ(pickupTriggers[3], nullptr);
}

TEST_F(PhysicsTest, AnOldCaptureIsReplacedWhole)
{
    TempDir dir;
    // The old file is far larger than a snapshot, so if the file were overwritten in place without
    // truncation, its tail of 'x' bytes would survive.
    const std::string path = dir.write("old.bullet", std::string(200000, 'x'));
    setPhysicsCaptureFile(path);
    releaseAndCaptureOutput();
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes.substr(0, 6), "BULLET");
    // 'x' plus 100 more makes a run of 101; none may remain anywhere in the new file.
    EXPECT_EQ(bytes.find('x' + std::string(100, 'x')), std::string::npos);
}

TEST_F(PhysicsTest, CaptureThatCannotBeWrittenIsReportedOnOneLine)
{
    TempDir dir;
    fs::create_directory(dir.path() + "/taken");
    // Two paths that cannot be written: one whose parent directory does not exist, and one that
    // already is a directory.
    for (const std::string& path : {dir.path() + "/missing/capture.bullet", dir.path() + "/taken"}) {
        // The previous round released the world, so it is created again before each release.
        receiver.createPhysicsWorld();
        setPhysicsCaptureFile(path);
        const std::string printed = releaseAndCaptureOutput();
        EXPECT_EQ(printed, "Could not write the physics capture file '" + path + "'\nSnippetHelloWorld done.\n");
        EXPECT_EQ(ballBody, nullptr);
    }
    // Neither failure may create the missing directory or leave a partial file behind.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"taken"});
}

// A disk that fills up mid-write (here: a file size limit below the snapshot's size) must
// not cost the player the previous capture: the old file stays whole, no part is left.
TEST_F(PhysicsTest, AFailedWriteLeavesThePreviousCaptureWhole)
{
    TempDir dir;
    const std::string old(20000, 'x');
    const std::string path = dir.write("capture.bullet", old);
    setPhysicsCaptureFile(path);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    // SIGXFSZ is ignored before the limit is lowered, so writing past 4096 bytes makes the write
    // call fail instead of ending the test process.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN); // a failed write instead of a kill
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string printed = releaseAndCaptureOutput();
    // The limit and the handler are restored straight after the release, so later writes in the
    // test run are not capped.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(printed, "Could not write the physics capture file '" + path + "'\nSnippetHelloWorld done.\n");
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"capture.bullet"});
}

TEST_F(PhysicsTest, EmptyCapturePathWritesNothing)
{
    TempDir dir;
    ScopedWorkingDirectory inDir(dir.path());
    setPhysicsCaptureFile("");
    EXPECT_EQ(releaseAndCaptureOutput(), "SnippetHelloWorld done.\n");
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

// Tests and restarts build many worlds in one process; each starts afresh.
TEST_F(PhysicsTest, WorldsCanBeReleasedAndCreatedAgain)
{
    for (int round = 0; round < 20; ++round) {
        releaseAndCaptureOutput();
        receiver.createPhysicsWorld();
        EXPECT_EQ(ballBody->getGlobalPose().p, glm::vec3(0, 10, 0));
        takeReports();
        place(ballBody, glm::vec3(5, 5, 126)); // inside the red goal volume
        // One to three ticks depending on the round, for example three in round 2; the goal touch
        // must still be reported exactly once.
        stepTicks(1 + round % 3);
        ASSERT_EQ(receiver.reports.size(), 1u);
        EXPECT_EQ(countReports(receiver.reports, redGoalTrigger, ballBody, TriggerStatus::TouchFound), 1);
    }
    // Releasing with no world does nothing.
    releaseAndCaptureOutput();
    // A second release with no world prints nothing, and the step that follows must return without
    // a world to step.
    EXPECT_EQ(releaseAndCaptureOutput(), "");
    stepPhysicsWorld();
}

/*
 * Exercises the foam particle system with real GL programs built from the repository's particle
 * shaders, which are copied into each test's temporary tree along with a generated foam image.
 * Tests read the current set's position and velocity buffers back as vec4 records, write records
 * directly to set up a state, and read the atomic output counter. They check bursts, the steady
 * trickle of spawns, the step that drops expired particles and flips the sets, the capacity limit,
 * the dispatch size, drawing, reset, and missing image or shader files. readTextFile is checked on
 * whole, empty and missing files.
 */
#include "effects/ParticlePrograms.h"
#include "effects/ParticleSystem.h"
#include "tests/effects/EffectsFixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A burst fills half the capacity: 10000 here, and 50 for the 100-particle system below.
constexpr unsigned kCapacity = 20000; // the game's
const std::vector<std::string> kParticleShaders = {"particles.vert", "particles.frag", "particles.comp"};

// Each particle is one vec4 per buffer, and positions keep the seconds left to live in w. Reads
// the first n records and leaves no storage buffer bound.
std::vector<glm::vec4> readRecords(GLuint buffer, unsigned n)
{
    std::vector<glm::vec4> records(n);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, GLsizeiptr(n * sizeof(glm::vec4)), records.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    return records;
}

// Overwrites records from the start of the buffer without touching count, so tests set count
// themselves.
void writeRecords(GLuint buffer, const std::vector<glm::vec4>& records)
{
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, GLsizeiptr(records.size() * sizeof(glm::vec4)), records.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

GLuint counterValue(GLuint counter)
{
    // Starts with all bits set, so a read that fails is not mistaken for a cleared counter.
    GLuint value = 0xFFFFFFFF;
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, counter);
    glGetBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof(value), &value);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);
    return value;
}

// Link status is checked instead of the handle, because a program built without sources still has
// a non-zero handle.
bool linked(GLuint program)
{
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

class ParticleSystemTest : public EffectsGlTest {
protected:
    void SetUp() override
    {
        // The frame size is set before the base SetUp runs.
        width = 160;
        height = 120;
        EffectsGlTest::SetUp();
        if (HasFatalFailure())
            return;
        // The shaders and the foam image must be in the tree before the programs and the system
        // are made, because both are read from fixed relative paths.
        copyRepositoryShaders(kParticleShaders);
        writeFoamImage();
        programs = buildParticlePrograms();
        ASSERT_TRUE(linked(programs.renderProgram));
        ASSERT_TRUE(linked(programs.computeProgram));
        particles = std::make_unique<ParticleSystem>(programs.renderProgram, programs.computeProgram, kCapacity);
    }

    void TearDown() override
    {
        particles.reset();
        programs = ParticlePrograms();
        EffectsGlTest::TearDown();
    }

    // A soft white bubble, opaque in the middle.
    void writeFoamImage()
    {
        constexpr int kSide = 16;
        std::vector<unsigned char> rgba;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // r is the distance of the texel centre from the image centre in units of half a
                // side: 0 in the middle and about 1 at the edge midpoints.
                const float r = std::hypot(x + 0.5f - kSide / 2.0f, y + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
                // Alpha is 255 while r is at most 2/3 and falls linearly to 0 at r = 1; at r = 0.8
                // it is 255 * 0.3, about 76.
                const unsigned char alpha = static_cast<unsigned char>(255.0f * std::clamp(1.5f - 1.5f * r, 0.0f, 1.0f));
                rgba.insert(rgba.end(), {255, 255, 255, alpha});
            }
        }
        writePng(ParticleSystem::kFoamImagePath, kSide, kSide, rgba);
    }

    // Only the first count records of the current set are live.
    std::vector<glm::vec4> livePositions() { return readRecords(particles->positionBuffers[particles->current], particles->count); }
    std::vector<glm::vec4> liveVelocities() { return readRecords(particles->velocityBuffers[particles->current], particles->count); }

    Pose poseAt(const glm::vec3& p)
    {
        Pose pose;
        pose.q = glm::angleAxis(0.7f, glm::vec3(0.0f, 1.0f, 0.0f)); // ignored by the burst
        pose.p = p;
        return pose;
    }

    // A camera 20 units behind and above the point, looking at it.
    Camera cameraLookingAt(const glm::vec3& target)
    {
        Camera camera(glm::perspective(glm::radians(60.0f), float(width) / float(height), 0.1f, 200.0f));
        // The eye sits at target + (0, 4, 20), so the target projects to the middle of the view.
        camera.viewMatrix = glm::lookAt(target + glm::vec3(0.0f, 4.0f, 20.0f), target, glm::vec3(0.0f, 1.0f, 0.0f));
        return camera;
    }

    ParticlePrograms programs;
    std::unique_ptr<ParticleSystem> particles;
};

TEST_F(ParticleSystemTest, StartsEmptyAtTheOrigin)
{
    EXPECT_EQ(particles->count, 0u);
    EXPECT_EQ(particles->maximumCount, kCapacity);
    EXPECT_EQ(particles->current, 0u);
    // Every new particle gets five seconds to live.
    EXPECT_EQ(particles->spawnTTL, 5u);
    EXPECT_EQ(particles->spawnAccumulator, 0.0);
    EXPECT_EQ(particles->startingPoint, glm::vec3(0.0f));
    GLint64 size = 0;
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, particles->velocityBuffers[1]);
    glGetBufferParameteri64v(GL_SHADER_STORAGE_BUFFER, GL_BUFFER_SIZE, &size);
    // Each velocity record is a 16-byte vec4, and the buffers are sized for the full capacity up
    // front.
    EXPECT_EQ(size, GLint64(kCapacity) * 16);
    // The explicit location in the vertex stage wins over the link-time binding to 1.
    EXPECT_EQ(glGetAttribLocation(programs.renderProgram, "position"), 0);
}

TEST_F(ParticleSystemTest, BurstFillsACubeAroundThePosition)
{
    particles->update(0.0); // leaves set 1 current: the burst must start over in set 0
    particles->spawnBurst(poseAt({0.0f, 2.0f, 40.0f}));
    // A burst replaces whatever was live with exactly 10000 particles.
    EXPECT_EQ(particles->count, 10000u);
    EXPECT_EQ(particles->current, 0u);
    EXPECT_EQ(particles->startingPoint, glm::vec3(0.0f, 2.0f, 40.0f));

    const std::vector<glm::vec4> positions = livePositions();
    const std::vector<glm::vec4> velocities = liveVelocities();
    for (unsigned i = 0; i < particles->count; ++i) {
        const glm::vec4& p = positions[i];
        const glm::vec4& v = velocities[i];
        // Positions lie in a 5-unit cube centred on the pose's point: 0 ± 2.5, 2 ± 2.5 and 40 ±
        // 2.5.
        ASSERT_TRUE(p.x >= -2.5f && p.x < 2.5f) << i << ": x " << p.x;
        ASSERT_TRUE(p.y >= -0.5f && p.y < 4.5f) << i << ": y " << p.y;
        ASSERT_TRUE(p.z >= 37.5f && p.z < 42.5f) << i << ": z " << p.z;
        ASSERT_EQ(p.w, 5.0f) << i;
        // The z range [-7, 3) is centred on -2, which is the drift -0.05 * z at z = 40.
        ASSERT_TRUE(v.x >= -6.25f && v.x < 6.25f) << i << ": vx " << v.x;
        ASSERT_TRUE(v.y >= 5.0f && v.y < 15.0f) << i << ": vy " << v.y;
        ASSERT_TRUE(v.z >= -7.0f && v.z < 3.0f) << i << ": vz " << v.z;
        ASSERT_EQ(v.w, 0.0f) << i;
    }
    // MT19937 seeded 5489: its first two outputs make the first draw, -3.6452...
    EXPECT_NEAR(positions[0].x, -1.8226150f, 1e-6f);
}

TEST_F(ParticleSystemTest, EveryBurstIsTheSameCloudAboutItsOwnPosition)
{
    const glm::vec3 first(0.0f, 2.0f, 40.0f);
    const glm::vec3 second(-30.0f, 7.0f, -90.0f);
    particles->spawnBurst(poseAt(first));
    const std::vector<glm::vec4> p1 = livePositions(), v1 = liveVelocities();
    particles->spawnBurst(poseAt(second));
    const std::vector<glm::vec4> p2 = livePositions(), v2 = liveVelocities();
    ASSERT_EQ(p1.size(), p2.size());
    for (size_t i = 0; i < p1.size(); ++i) {
        // Particle i must sit at the same offset from each burst point, so the random draws repeat
        // from burst to burst.
        ASSERT_LT(glm::length(glm::vec3(p1[i]) - first - (glm::vec3(p2[i]) - second)), 1e-4f) << i;
        ASSERT_EQ(v1[i].x, v2[i].x) << i;
        ASSERT_EQ(v1[i].y, v2[i].y) << i;
        // Both drift towards midfield: speed along z relative to -0.05 z is the same.
        ASSERT_NEAR(v1[i].z + 0.05f * first.z, v2[i].z + 0.05f * second.z, 1e-5f) << i;
    }
}

TEST_F(ParticleSystemTest, SpawnAccumulatorAddsTenParticlesASecond)
{
    particles->startingPoint = glm::vec3(3.0f, 1.0f, -2.0f);
    // 0.25 s at ten a second is 2.5 spawns: two particles are made and the half left over stays in
    // the accumulator.
    particles->update(0.25);
    EXPECT_EQ(particles->count, 2u);
    EXPECT_DOUBLE_EQ(particles->spawnAccumulator, 0.5);
    for (const glm::vec4& p : livePositions()) {
        // Spawns are scattered within one unit of the starting point.
        EXPECT_LE(glm::length(glm::vec3(p) - particles->startingPoint), 1.0f); // at the starting point
        EXPECT_EQ(p.w, 5.0f);
    }
    // 0.5 + 0.05 * 10 makes one more particle and empties the accumulator.
    particles->update(0.05);
    EXPECT_EQ(particles->count, 3u);
    EXPECT_DOUBLE_EQ(particles->spawnAccumulator, 0.0);
}

TEST_F(ParticleSystemTest, DispatchesOneGroupPer256ParticlesPlusOne)
{
    // particles  groups
    const std::pair<unsigned, GLuint> cases[] = {
        {0, 1}, {255, 1}, {256, 2}, {10000, 40}, {20000, 79},
    };
    // Groups are count / 256 + 1, so an exact multiple of 256 still gets an extra group; 20000 /
    // 256 = 78, plus one gives 79.
    for (const auto& [count, groups] : cases)
        EXPECT_EQ(ParticleSystem::dispatchGroups(count), groups) << count;

    // With no particles one group is still dispatched.
    particles->update(0.0);
    EXPECT_EQ(particles->lastDispatchGroups, 1u);
    particles->spawnBurst(poseAt({0.0f, 5.0f, 0.0f}));
    particles->update(0.01);
    EXPECT_EQ(particles->lastDispatchGroups, 40u); // from the count before the step
}

TEST_F(ParticleSystemTest, EveryStepFlipsTheSetAndClearsTheCounters)
{
    particles->spawnBurst(poseAt({0.0f, 5.0f, 0.0f}));
    for (unsigned step = 1; step <= 3; ++step) {
        particles->update(1.0 / 60.0);
        // After the burst set 0 is current, so step 1 makes set 1 current, step 2 set 0, and so
        // on.
        EXPECT_EQ(particles->current, step % 2);
        // The output counter reads 0 after every step.
        EXPECT_EQ(counterValue(particles->outputCounter), 0u);
        EXPECT_EQ(particles->count, 10000u); // nobody dies in the first seconds
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ParticleSystemTest, StepAdvancesSurvivorsDropsTheDeadAndSpawnsAtTheStartingPoint)
{
    // position (x, y, z, seconds to live), velocity
    writeRecords(particles->positionBuffers[0], {
        {0.0f, 10.0f, 0.0f, 1.0f},    // survives
        {5.0f, 10.0f, 5.0f, 0.05f},   // dies within the step
        {-5.0f, 10.0f, -5.0f, 0.1f},  // reaches exactly 0: dead
        {2.0f, 0.1f, 2.0f, 3.0f},     // survives, lands on the pitch
    });
    writeRecords(particles->velocityBuffers[0], {
        {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, -5.0f, 0.0f, 0.0f},
    });
    particles->count = 4;
    particles->startingPoint = glm::vec3(0.0f, 3.0f, 0.0f);
    particles->update(0.1); // also spawns one: 0.1 s at 10 a second

    // Two particles die and one spawns, so 4 - 2 + 1 = 3. A lifetime reaching exactly 0 (0.1 -
    // 0.1) counts as dead.
    ASSERT_EQ(particles->count, 3u);
    std::vector<glm::vec4> positions = livePositions();
    std::vector<glm::vec4> velocities = liveVelocities();
    std::vector<size_t> order = {0, 1, 2};
    // Output order is not fixed, so the three are told apart by remaining time: 0.9, 2.9 and the
    // new particle's 5.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return positions[a].w < positions[b].w; });
    const glm::vec4 flying = positions[order[0]], landed = positions[order[1]], fresh = positions[order[2]];

    // 1.0 - 0.1.
    EXPECT_NEAR(flying.w, 0.9f, 1e-6f);
    EXPECT_GT(flying.x, 0.0f); // moved along its velocity...
    EXPECT_LT(flying.x, 0.1f); // ...slowed by drag
    EXPECT_LT(flying.y, 10.0f); // and gravity pulls it down
    EXPECT_NEAR(landed.w, 2.9f, 1e-6f);
    // A velocity of -5 for 0.1 s would take y from 0.1 to -0.4; the step holds it at 0 instead.
    EXPECT_EQ(landed.y, 0.0f); // foam rests on the pitch, never below
    EXPECT_GE(velocities[order[1]].y, 0.0f);
    EXPECT_EQ(fresh.w, 5.0f);
    EXPECT_LE(glm::length(glm::vec3(fresh) - particles->startingPoint), 1.0f);
    EXPECT_GT(velocities[order[2]].y, 0.0f); // new foam rises
}

TEST_F(ParticleSystemTest, NeverHoldsMoreThanTheCapacity)
{
    struct Case {
        unsigned live;
        double dt;
        unsigned expected;
    };
    // live    dt    expected
    const Case cases[] = {
        {20000, 1.0, 20000},  // full buffer: the ten spawns are refused
        {19995, 1.0, 20000},  // five of ten spawns fit
        {19995, 0.3, 19998},  // all three fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.live);
        // Every record has five seconds left, so none dies and the count changes only by spawns.
        const std::vector<glm::vec4> records(c.live, glm::vec4(0.0f, 10.0f, 0.0f, 5.0f));
        writeRecords(particles->positionBuffers[0], records);
        writeRecords(particles->velocityBuffers[0], std::vector<glm::vec4>(c.live, glm::vec4(0.0f)));
        // Each case resets the state, because every update flips current and changes count and the
        // accumulator.
        particles->current = 0;
        particles->count = c.live;
        particles->spawnAccumulator = 0.0;
        particles->update(c.dt);
        EXPECT_EQ(particles->lastCounterValue, c.expected); // the compute program's own count
        EXPECT_EQ(particles->count, c.expected);
    }
}

TEST_F(ParticleSystemTest, FoamRisesThenFallsAroundTheBurstAndFadesAway)
{
    const glm::vec3 ball(10.0f, 5.0f, 60.0f);
    particles->spawnBurst(poseAt(ball));
    auto meanPosition = [&] {
        glm::vec3 sum(0.0f);
        for (const glm::vec4& p : livePositions())
            sum += glm::vec3(p);
        return sum / float(particles->count);
    };
    // The burst's mean position before any step; later means are compared with it.
    const glm::vec3 start = meanPosition();
    constexpr double kStep = 1.0 / 30.0;
    double t = 0.0;
    // Steps by 1/30 s until t reaches end. t carries on from one call to the next, and the small
    // tolerance keeps float error from adding an extra step.
    auto runUntil = [&](double end) {
        for (; t < end - 1e-9; t += kStep)
            particles->update(kStep);
    };

    runUntil(0.5);
    const glm::vec3 rising = meanPosition();
    // Half a second in, the rising velocities (vy at least 5) lift the mean by more than 2 units.
    EXPECT_GT(rising.y, start.y + 2.0f);
    runUntil(3.0);
    const glm::vec3 fallen = meanPosition();
    EXPECT_LT(fallen.y, start.y);
    // No particle goes below the pitch.
    for (const glm::vec4& p : livePositions())
        ASSERT_GE(p.y, 0.0f);
    // The cloud stays about the ball, drifting a little towards midfield.
    EXPECT_NEAR(fallen.x, ball.x, 1.5f);
    EXPECT_LT(fallen.z, ball.z);
    EXPECT_GT(fallen.z, ball.z - 8.0f);

    runUntil(5.1); // the burst's five seconds are over: only the trickle of new foam is left
    // New foam lives five seconds and comes at ten a second, so about 50 remain; the bounds allow
    // for step rounding.
    EXPECT_LE(particles->count, 52u);
    EXPECT_GE(particles->count, 49u);
}

TEST_F(ParticleSystemTest, BurstIsDrawnWithoutAnUpdate)
{
    const glm::vec3 ball(0.0f, 2.0f, 40.0f);
    const Camera camera = cameraLookingAt(ball);
    // Nothing is live before any step or burst, so the cleared frame stays black.
    clearFrame();
    particles->draw(camera);
    EXPECT_EQ(litPixelCount(40), 0);

    // A step before the burst leaves set 1 current. The burst must then show at once, with no step
    // after it.
    particles->update(0.0);
    particles->spawnBurst(poseAt(ball));
    clearFrame();
    particles->draw(camera);
    const PixelBox foam = litBox(40);
    ASSERT_FALSE(foam.empty);
    EXPECT_GT(litPixelCount(40), 400);
    // Centred on the ball in the middle of the view.
    EXPECT_NEAR((foam.minX + foam.maxX) / 2.0, width / 2.0, 3.0);
    const Rgba centre = pixelAt(width / 2, height / 2);
    // The centre pixel is near white: red above 200, and blue above 180.
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.b, 180); // white foam
}

TEST_F(ParticleSystemTest, DrawLeavesBlendingOnAndDepthWritesOn)
{
    // Blending is turned off first, so finding it on afterwards shows that draw turned it on.
    glDisable(GL_BLEND);
    particles->spawnBurst(poseAt({0.0f, 2.0f, 40.0f}));
    particles->draw(cameraLookingAt({0.0f, 2.0f, 40.0f}));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    GLint source = 0, destination = 0, program = -1;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    // draw leaves no program bound.
    EXPECT_EQ(program, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ParticleSystemTest, ResetDiscardsEveryParticle)
{
    particles->spawnBurst(poseAt({0.0f, 2.0f, 40.0f}));
    particles->update(0.1);
    ASSERT_GT(particles->count, 10000u);
    const unsigned before = particles->current;
    particles->reset();
    EXPECT_EQ(particles->count, 0u);
    EXPECT_NE(particles->current, before); // reset runs one step
    EXPECT_EQ(counterValue(particles->outputCounter), 0u);
    clearFrame();
    particles->draw(cameraLookingAt({0.0f, 2.0f, 40.0f}));
    // With every particle discarded, nothing is drawn.
    EXPECT_EQ(litPixelCount(40), 0);
}

TEST_F(ParticleSystemTest, MissingFoamImageIsReported)
{
    // The image is removed before this system is built, so its construction prints the failure
    // line.
    std::remove(ParticleSystem::kFoamImagePath);
    testing::internal::CaptureStdout();
    ParticleSystem withoutImage(programs.renderProgram, programs.computeProgram, 100);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Texture failed to load\n");
    withoutImage.spawnBurst(poseAt({0.0f, 2.0f, 40.0f}));
    // With capacity 100, a burst still fills half: 50.
    EXPECT_EQ(withoutImage.count, 50u);
    withoutImage.draw(cameraLookingAt({0.0f, 2.0f, 40.0f}));
    // Drawing without the texture raises no GL error.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ParticleSystemTest, MissingShaderFilesBuildSilentlyAndSimulateNothing)
{
    // With the three files gone, the programs are built without printing anything. The render
    // program still gets a handle, but the compute program does not link.
    for (const std::string& name : kParticleShaders)
        std::remove(("assets/shader/" + name).c_str());
    testing::internal::CaptureStdout();
    ParticlePrograms broken = buildParticlePrograms();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(broken.renderProgram, 0u);
    EXPECT_FALSE(linked(broken.computeProgram));
    ParticleSystem idle(broken.renderProgram, broken.computeProgram, 100);
    // A full second would normally spawn ten particles, but with the unlinked compute program
    // count stays 0.
    idle.update(1.0);
    EXPECT_EQ(idle.count, 0u);
    glGetError(); // using an unlinked program is a GL error, and nothing more
}

TEST(ReadTextFile, GivesTheWholeTextOrNothing)
{
    TempDir dir;
    const std::string text = "#version 430 core\nvoid main() {}\n";
    // The whole text comes back unchanged.
    EXPECT_EQ(readTextFile(dir.write("shader.comp", text)), text);
    EXPECT_EQ(readTextFile(dir.write("empty.comp", "")), "");
    // A missing file gives the same empty string as an empty file, so the two cases look alike to
    // callers.
    EXPECT_EQ(readTextFile(dir.path() + "/missing.comp"), "");
}

} // namespace

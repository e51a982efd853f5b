#include "tests/app/MatchFixture.h"

#include "app/view/HudNumbers.h"

#include "app/view/MatchRules.h"
#include "app/view/Hud.h"

#include <vector>

namespace {

TEST_F(MatchTest, TicksFollowTheFrameRate)
{
    // frame interval  expected ticks over 12 frames
    struct Case {
        double interval;
        int ticks;
    };
    for (Case c : {Case{1.0 / 60.0, 12}, Case{1.0 / 30.0, 24}, Case{1.0 / 120.0, 6}}) {
        int ticks = 0;
        std::vector<int> perFrame;
        for (int i = 0; i < 12; ++i) {
            perFrame.push_back(frameAt(now + c.interval));
            ticks += perFrame.back();
        }
        // Rounding at tick boundaries may shift one tick into the next frame.
        EXPECT_NEAR(ticks, c.ticks, 1) << "interval " << c.interval;
        if (c.interval < 1.0 / 60.0) {
            for (int t : perFrame)
                EXPECT_LE(t, 1); // at 120 frames/s no frame runs two ticks
        }
    }
}

TEST_F(MatchTest, AStallRunsAtMostFifteenTicks)
{
    frameAt(1.0 / 60.0);
    EXPECT_EQ(frameAt(now + 0.5), 15);                 // not 30: the rest is dropped
    EXPECT_LT(loop().tickAccumulator, 1.0);
    EXPECT_LE(frameAt(now + 1.0 / 60.0), 2);           // and not made up later
}

TEST_F(MatchTest, FrameRateIsZeroForTheFirstSecondThenCountsFrames)
{
    for (int i = 0; i < 30; ++i) {
        frameAt(now + 1.0 / 30.0 - 1e-6);
        EXPECT_EQ(loop().framesPerSecond, 0) << "frame " << i;
    }
    // The frame that closes a window is counted in it.
    playUntil(1.5, 1.0 / 30.0);
    EXPECT_NEAR(loop().framesPerSecond, 30, 1);
    playUntil(3.5, 0.1);
    EXPECT_NEAR(loop().framesPerSecond, 10, 1);
}

// Match timers count ticks, so a match played at 10 frames per second has the same clock,
// kick-off and jump lock as one at 60.
TEST_F(MatchTest, TenFramesASecondPlayLikeSixty)
{
    Match reference;
    heldKeys = {GLFW_KEY_W, GLFW_KEY_H};
    std::vector<std::string> clocks;
    // 0.1 s frames: six ticks each (give or take one at rounding), for 12 s.
    for (int frame = 1; frame <= 120; ++frame) {
        frameAt(frame * 0.1);
        EXPECT_NEAR(loop().ticksThisFrame, 6, 1);
        CarControls blue; // W and H held
        blue.throttle = 1.0f;
        blue.jump = true;
        while (reference.ticks() < match->ticks())
            reference.tick(blue, CarControls{});
        EXPECT_EQ(match->stateHash(), reference.stateHash()) << "frame " << frame;
        EXPECT_EQ(match->countdown(), reference.countdown());
        clocks.push_back(matchClockText(match->remainingSeconds()));
    }
    // The kick-off lasted 5.3 s; play since then took 6.7 s off the clock.
    EXPECT_GE(match->ticks(), 719);
    EXPECT_EQ(clocks.back(), "2:53");
    EXPECT_FALSE(match->state().kickoffActive);
    // Held jump: at the kick-off's end (tick 318), then each time the lock of more than 150
    // ticks has passed: 469, 620.
    EXPECT_TRUE(match->state().jumpActive[0]);
    EXPECT_EQ(match->state().jumpTick[0], 620);
}

TEST_F(MatchTest, LayoutForTheDefaultWindow)
{
    EXPECT_FLOAT_EQ(scene->camera1->aspect, 720.0f / 340.0f);
    EXPECT_FLOAT_EQ(scene->camera2->aspect, 720.0f / 340.0f);

    // The overlay's pieces lie where they lie on a 720 x 680 plane over the window: a texture
    // coordinate (u, v) at (-360 + 720 u, -340 + 680 v) before the overlay's transform.
    const GLint vertices = 4 * GLint(std::size(kOverlayAreas));
    std::vector<glm::vec3> positions(vertices);
    std::vector<glm::vec2> uvs(vertices);
    glBindBuffer(GL_ARRAY_BUFFER, scene->overlay->positionBuffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(positions.size() * sizeof(glm::vec3)), positions.data());
    glBindBuffer(GL_ARRAY_BUFFER, scene->overlay->uvBuffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(uvs.size() * sizeof(glm::vec2)), uvs.data());
    for (GLint i = 0; i < vertices; ++i) {
        EXPECT_NEAR(positions[i].x, -360.0f + 720.0f * uvs[i].x, 1e-3f);
        EXPECT_NEAR(positions[i].z, -340.0f + 680.0f * uvs[i].y, 1e-3f);
    }
    EXPECT_EQ(scene->overlay->indexCount, 6u * std::size(kOverlayAreas));
}

TEST_F(MatchTest, ObjectsFollowThePhysics)
{
    playUntil(6.0); // through the first kick-off
    heldKeys = {GLFW_KEY_W, GLFW_KEY_UP};
    playUntil(8.0);
    heldKeys.clear();

    const Pose ball = match->ball().pose;
    const glm::vec4 ballCentre = scene->ball->transformMatrix * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(ballCentre.x, ball.p.x, 1e-4);
    EXPECT_NEAR(ballCentre.z, ball.p.z, 1e-4);
    const glm::vec4 marker = scene->ballMarker->transformMatrix * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(marker.x, ball.p.x, 1e-4);
    EXPECT_FLOAT_EQ(marker.y, 0.05f);

    // Both cars drove towards the other goal.
    EXPECT_GT(match->car(0).pose.p.z, -90.0f);
    EXPECT_LT(match->car(1).pose.p.z, 90.0f);

    // Each view's camera follows its own car.
    EXPECT_LT(scene->camera1->position.z, match->car(0).pose.p.z);
    EXPECT_GT(scene->camera2->position.z, match->car(1).pose.p.z);

    // Bottles spin 4 degrees a tick about their own axis, hidden or not.
    const double angle = glm::radians(4.0 * totalTicks);
    for (auto& bottle : scene->bottles) {
        ASSERT_FALSE(bottle->geometries.empty());
        const glm::mat4& spin = bottle->geometries[0]->modelMatrix;
        EXPECT_NEAR(spin[0][0], std::cos(angle), 2e-3);
        EXPECT_NEAR(spin[0][2], -std::sin(angle), 2e-3);
        EXPECT_NEAR(spin[1][1], 1.0f, 1e-5);
    }
}

} // namespace

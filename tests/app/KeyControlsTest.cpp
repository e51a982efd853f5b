#include "tests/app/MatchFixture.h"


#include "sim/GameState.h"

namespace {

// A key pressed, repeated and released, then the frame's input acted on (no tick, no drawing).
void tapAndSettle(Game& game, int key)
{
    game.keyboard().record(key, GLFW_PRESS);
    game.keyboard().record(key, GLFW_REPEAT);
    game.keyboard().record(key, GLFW_RELEASE);
    game.update(game.readInput());
}

TEST_F(MatchTest, KeysActOnReleaseOnly)
{
    game->keyboard().record(GLFW_KEY_F2, GLFW_PRESS);
    game->keyboard().record(GLFW_KEY_F2, GLFW_REPEAT);
    game->keyboard().record(GLFW_KEY_F2, GLFW_REPEAT);
    settle();
    EXPECT_TRUE(game->switches().fpsVisible);
    game->keyboard().record(GLFW_KEY_F2, GLFW_RELEASE);
    settle();
    EXPECT_FALSE(game->switches().fpsVisible);

    tapAndSettle(*game, GLFW_KEY_F4);
    EXPECT_FALSE(game->switches().overlayVisible);
    tapAndSettle(*game, GLFW_KEY_ESCAPE);
    EXPECT_EQ(game->flow().state(), FlowState::Menu);
    tapAndSettle(*game, GLFW_KEY_ESCAPE);
    EXPECT_EQ(game->flow().state(), FlowState::Playing);
}

TEST_F(MatchTest, CameraModeKeys)
{
    tapAndSettle(*game, GLFW_KEY_SPACE);
    EXPECT_FALSE(scene->camera1->followBall); // first Space: car view
    tapAndSettle(*game, GLFW_KEY_KP_0);
    EXPECT_TRUE(scene->camera2->followBall);  // first keypad 0: still ball view
    tapAndSettle(*game, GLFW_KEY_KP_0);
    EXPECT_FALSE(scene->camera2->followBall); // second: car view
}

TEST_F(MatchTest, CullingToggles)
{
    tapAndSettle(*game, GLFW_KEY_F8);
    EXPECT_TRUE(scene->camera1->cullingEnabled);
    EXPECT_TRUE(scene->camera2->cullingEnabled);

    tapAndSettle(*game, GLFW_KEY_F9);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // Drawing a wheel (face culling off for its own draw) turns it back on.
    scene->camera1->cullingEnabled = false;
    scene->camera2->cullingEnabled = false;
    testing::internal::CaptureStdout();
    frameAt(1.0 / 60.0);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    tapAndSettle(*game, GLFW_KEY_F3);
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    tapAndSettle(*game, GLFW_KEY_F3);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
}

TEST_F(MatchTest, FrustumCullingReportsCulledObjects)
{
    tapAndSettle(*game, GLFW_KEY_F8);
    testing::internal::CaptureStdout();
    frameAt(1.0 / 60.0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Object culled\n"), std::string::npos);
}

TEST_F(MatchTest, PushAndRecoveryKeys)
{
    playUntil(6.0);
    const float zBefore = match->ball().pose.p.z;
    tapAndSettle(*game, GLFW_KEY_J);
    frameWithATick();
    EXPECT_GT(match->ball().linearVelocity.z, 100.0f); // 10000 N on a mass of 1 for one step
    EXPECT_GT(match->ball().pose.p.z, zBefore);

    // A recovery acts at the start of the next tick; the tick's fall is a fraction of a unit.
    Pose tipped = match->car(0).pose;
    tipped.p = glm::vec3(30.0f, 8.0f, 40.0f);
    tipped.q = glm::angleAxis(2.0f, glm::vec3(0, 0, 1));
    BodyState car = match->car(0);
    car.pose = tipped;
    match->setCar(0, car);
    tapAndSettle(*game, GLFW_KEY_V);
    frameWithATick();
    Pose upright = match->car(0).pose;
    EXPECT_NEAR(upright.p.x, 30.0f, 1e-3);
    EXPECT_NEAR(upright.p.y, 3.0f, 0.01);
    EXPECT_NEAR(upright.q.w, 1.0f, 1e-5);

    tapAndSettle(*game, GLFW_KEY_KP_ENTER);
    frameWithATick();
    Pose red = match->car(1).pose;
    EXPECT_NEAR(red.q.w, 1.0f, 1e-5); // upright facing +z, whichever team
    EXPECT_NEAR(red.p.y, 3.0f, 0.01);
}

} // namespace

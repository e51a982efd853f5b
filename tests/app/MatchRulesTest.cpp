#include "tests/app/MatchFixture.h"

#include "app/view/Hud.h"
#include "app/view/MatchRules.h"
#include "effects/ParticleSystem.h"

#include "sim/KickoffPoses.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <limits>

namespace {

// Back at a kick-off spot at rest; the frame may have run one more tick of falling since.
void expectAt(const BodyState& body, glm::vec3 position, const char* what)
{
    const Pose& pose = body.pose;
    const glm::vec3 velocity = body.linearVelocity;
    EXPECT_NEAR(pose.p.x, position.x, 1e-3) << what;
    EXPECT_NEAR(pose.p.y, position.y, 0.01) << what;
    EXPECT_NEAR(pose.p.z, position.z, 1e-3) << what;
    EXPECT_NEAR(velocity.x, 0.0f, 1e-4) << what;
    EXPECT_NEAR(velocity.z, 0.0f, 1e-4) << what;
    EXPECT_LT(std::abs(velocity.y), 15.81f / 60.0f + 1e-3) << what;
}

Pose poseAt(float x, float y, float z)
{
    Pose pose;
    pose.p = glm::vec3(x, y, z);
    return pose;
}

// The rules themselves are the match's (tested headless); here: what the view makes of them.
TEST_F(MatchTest, AGoalShowsTheScoreAndAFoamBurstWhereTheBallWas)
{
    playUntil(6.0); // the opening kick-off ends
    ASSERT_FALSE(match->state().kickoffActive);
    EXPECT_EQ(scene->particles->count, 0u);

    ASSERT_TRUE(match->setBall({poseAt(3.0f, 5.0f, 123.0f), glm::vec3(0.0f, 0.0f, 30.0f)}));
    for (int i = 0; i < 60 && match->state().blueScore == 0; ++i)
        frameAt(now + 1.0 / 60.0);
    ASSERT_EQ(match->state().blueScore, 1);
    EXPECT_TRUE(match->state().kickoffActive);
    expectAt(match->ball(), {0, 10, 0}, "ball");

    // The foam burst rises where the ball was when the goal counted, and around the kick-off
    // spot where both cameras look: half of it in each place.
    EXPECT_EQ(scene->particles->count, 10000u);
    EXPECT_GT(scene->particles->startingPoint.z, 125.0f);
    EXPECT_NEAR(scene->particles->startingPoint.x, 3.0f, 1.0f);
    std::vector<glm::vec4> positions(10000);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, scene->particles->positionBuffers[scene->particles->current]);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(positions.size() * sizeof(glm::vec4)),
                       positions.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    const auto inGoal = std::count_if(positions.begin(), positions.end(), [](const glm::vec4& p) { return p.z > 110.0f; });
    const auto atCentre = std::count_if(positions.begin(), positions.end(), [](const glm::vec4& p) {
        return std::abs(p.z) < 10.0f && std::abs(p.x) < 10.0f;
    });
    EXPECT_EQ(inGoal, 5000);
    EXPECT_EQ(atCentre, 5000);

    // It lives as long as the kick-off.
    playUntil(now + 5.5);
    EXPECT_FALSE(match->state().kickoffActive);
    EXPECT_EQ(scene->particles->count, 0u);
    EXPECT_EQ(match->state().blueScore, 1);
}

TEST_F(MatchTest, DuringTheKickoffNoKeyDrivesButRecoveryKeysAct)
{
    heldKeys = {GLFW_KEY_W, GLFW_KEY_UP, GLFW_KEY_H};
    playUntil(3.0);
    EXPECT_NEAR(match->car(0).pose.p.z, -100.0f, 0.05f);
    EXPECT_NEAR(match->car(1).pose.p.z, 100.0f, 0.05f);
    EXPECT_FALSE(match->state().jumpActive[0]);
    heldKeys.clear();

    BodyState ball = match->ball();
    ball.pose = poseAt(20.0f, 5.0f, 30.0f);
    match->setBall(ball);
    game->keyboard().record(GLFW_KEY_B, GLFW_PRESS);
    frameWithATick();
    EXPECT_NEAR(match->ball().pose.p.x, 20.0f, 1e-3); // presses do nothing
    game->keyboard().record(GLFW_KEY_B, GLFW_RELEASE);
    frameWithATick();
    expectAt(match->ball(), {0, 10, 0}, "recovered ball");
    EXPECT_TRUE(match->state().kickoffActive);
    EXPECT_EQ(match->state().blueScore + match->state().redScore, 0);

    // V puts the blue car upright where it is, at height 3, facing +z.
    BodyState car = match->car(0);
    car.pose = kickoffPose({30.0f, 2.0f, -50.0f}, glm::angleAxis(3.0f, glm::vec3(0.0f, 0.0f, 1.0f)));
    match->setCar(0, car);
    tap(GLFW_KEY_V);
    frameWithATick();
    EXPECT_NEAR(match->car(0).pose.p.x, 30.0f, 1e-3);
    EXPECT_NEAR(match->car(0).pose.p.z, -50.0f, 1e-3);
    EXPECT_NEAR(match->car(0).pose.q.w, 1.0f, 1e-3);
}

TEST_F(MatchTest, HalfAMinuteMatchLastsThirtySecondsOfPlayPlusTheKickoff)
{
    settings.gameTimeMinutes = 0.5;
    openGame();
    // Ticks as the game runs them, undrawn but for one frame every five seconds: the game
    // looks at the match after every tick, so the match ends at its exact tick.
    while (!match->isOver() && now < 100.0) {
        if (match->ticks() % (5 * 60) == 0) {
            frameAt(now + kTickSeconds);
            continue;
        }
        now += kTickSeconds;
        loop().lastTime = now;
        loop().tickAccumulator += 1.0;
        settle();
    }
    EXPECT_EQ(game->flow().state(), FlowState::Result);
    EXPECT_NEAR(now, 30.0 + 5.3, 0.3);
    EXPECT_TRUE(match->isOver());
    EXPECT_EQ(match->ticks(), 30 * 60 + 318);
}

TEST(MatchText, ClockAndResults)
{
    // remaining seconds   clock text
    EXPECT_EQ(matchClockText(180.0), "3:00");
    EXPECT_EQ(matchClockText(65.0), "1:05");
    EXPECT_EQ(matchClockText(9.9), "0:09");
    EXPECT_EQ(matchClockText(0.5), "0:00");
    EXPECT_EQ(matchClockText(600.0), "10:00");
    EXPECT_EQ(matchClockText(6e11), "35791394:07");     // "gameTime = 1e10": clamped to int's range
    EXPECT_EQ(matchClockText(std::numeric_limits<double>::infinity()), "35791394:07"); // "gameTime = inf"

    EXPECT_EQ(matchResult(0, 0).text, "Unentschieden!");
    EXPECT_FLOAT_EQ(matchResult(0, 0).scale, 3.0f);
    EXPECT_EQ(matchResult(3, 1).text, "Team Blau hat gewonnen!");
    EXPECT_EQ(matchResult(1, 2).text, "Team Rot hat gewonnen!");
    EXPECT_FLOAT_EQ(matchResult(1, 2).scale, 2.0f);

    // blue red  the player's car  verdict
    EXPECT_EQ(playerVerdict(3, 1, Team::Blue), "You won!");
    EXPECT_EQ(playerVerdict(3, 1, Team::Red), "You lost");
    EXPECT_EQ(playerVerdict(0, 2, Team::Red), "You won!");
    EXPECT_EQ(playerVerdict(0, 2, Team::Blue), "You lost");
    EXPECT_EQ(playerVerdict(2, 2, Team::Blue), ""); // the draw's own line says it
}

} // namespace

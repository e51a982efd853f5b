// The game's frame as one function of the input frame: drawing changes nothing, the controls
// help says what the keys and the pad do now, a recorded match plays back exactly, and two
// games live side by side.
#include "app/view/FlowHud.h"
#include "app/input/Gamepads.h"
#include "app/replays/ReplayPlayer.h"
#include "app/settings/SettingsReader.h"
#include "sim/ReplayFile.h"
#include "tests/app/MatchFixture.h"
#include "tests/support/TempDir.h"

#include <GL/glew.h>

#include <vector>

namespace {

std::vector<uint8_t> backBuffer(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// What a frame's update may change and drawing must not.
struct GameView {
    uint64_t matchHash;
    glm::vec3 camera1, camera2;
    unsigned particles;
    double lastTime, accumulator;
    int frameCount, framesPerSecond;
    FlowState flow;

    bool operator==(const GameView& o) const
    {
        return matchHash == o.matchHash && camera1 == o.camera1 && camera2 == o.camera2 &&
               particles == o.particles && lastTime == o.lastTime && accumulator == o.accumulator &&
               frameCount == o.frameCount && framesPerSecond == o.framesPerSecond && flow == o.flow;
    }
};

GameView viewOf(Game& game)
{
    return {game.match().stateHash(), game.scene().camera1->position, game.scene().camera2->position,
            game.scene().particles->count, game.loop().lastTime, game.loop().tickAccumulator,
            game.loop().frameCount, game.loop().framesPerSecond, game.flow().state()};
}

// A kick-off after a goal, its foam rising, the help and a paused sign over it: drawn twice,
// the same picture, and nothing of the game moved.
TEST_F(MatchTest, DrawingAFrameTwiceChangesNothing)
{
    playUntil(6.0);
    BodyState ball = match->ball();
    ball.pose.p = glm::vec3(3.0f, 5.0f, 123.0f);
    ball.linearVelocity = glm::vec3(0.0f, 0.0f, 30.0f);
    match->setBall(ball);
    playUntil(7.0);
    ASSERT_TRUE(match->state().kickoffActive);
    ASSERT_GT(scene->particles->count, 0u);

    for (int key : {0, GLFW_KEY_F1, GLFW_KEY_P}) { // play, the help, paused
        if (key != 0)
            tap(key);
        renderAt(now + 0.1);
        const GameView before = viewOf(*game);
        const std::vector<uint8_t> first = backBuffer(settings.width, settings.height);
        game->draw();
        EXPECT_EQ(backBuffer(settings.width, settings.height), first) << "key " << key;
        EXPECT_TRUE(viewOf(*game) == before) << "key " << key;
        present();
    }
}

// A replay written by the game before its input and screens were redrawn: the game of today
// watches it to its last tick with every stored hash met.
TEST_F(MatchTest, AReplayRecordedBeforePlaysBackExactly)
{
    Replay replay;
    std::string error;
    ASSERT_TRUE(readReplayFile("tests/app/data/recorded-match.ovureplay", replay, error)) << error;
    const int64_t ticks = replay.ticks();
    const uint64_t finalHash = replay.finalHash();
    ASSERT_GT(ticks, 600);

    GameOptions watching;
    watching.replay = std::make_unique<ReplayPlayer>(std::move(replay), "recorded-match.ovureplay");
    openGame(std::move(watching));
    while (!game->replay()->isAtEnd() && now < 60.0)
        frameAt(now + 0.25); // 15 ticks a frame
    EXPECT_EQ(match->ticks(), ticks);
    EXPECT_EQ(match->stateHash(), finalHash);
    EXPECT_FALSE(game->replay()->differs());
}

TEST(ControlsHelp, RowsFollowTheKeysAsBoundAndThePadAsItActs)
{
    TempDir dir;
    SettingsReader remapped(
        dir.write("settings.ini", "[controls]\nblueForward = I\nblueBoost = LEFT_CONTROL\nredCamera = C\n"));
    const std::vector<HelpRow> rows = controlsHelpRows(readGameSettings(remapped).keys);
    // action          blue            red              pad
    const std::vector<HelpRow> expected = {
        {"",             "Blue (top)",   "Red (bottom)",  "Pad"},
        {"Drive / back", "I / S",        "Up / Down",     "RT / LT"},     // remapped forward
        {"Steer",        "A / D",        "Left / Right",  "Left stick"},
        {"Boost",        "Left Ctrl",    "Right Ctrl",    "B"},           // remapped boost
        {"Jump",         "H",            "Right Shift",   "A"},
        {"Upright",      "V",            "Keypad Enter",  "X"},           // X puts the car upright
        {"Camera",       "Space",        "C",             "Y"},           // remapped camera; Y switches
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].action, expected[i].action);
        EXPECT_EQ(rows[i].blue, expected[i].blue) << rows[i].action;
        EXPECT_EQ(rows[i].red, expected[i].red) << rows[i].action;
        EXPECT_EQ(rows[i].pad, expected[i].pad) << rows[i].action;
    }
    EXPECT_EQ(controlsHelpLines().front(), "The first pad drives blue, the second red.    Start  pause");
}

// Two games in one process, each with its own window, keys, flow and match: what one is told
// reaches nobody else.
TEST_F(MatchTest, TwoGamesLiveSideBySide)
{
    GameOptions options;
    options.driveHidden([] { return now; });
    std::string error;
    std::unique_ptr<Game> other = Game::open(settings, std::move(options), error);
    ASSERT_NE(other, nullptr) << error;

    playUntil(6.0); // this game past its kick-off; the other one ran no frame
    heldKeys = {GLFW_KEY_W};
    tap(GLFW_KEY_P); // paused and resumed within a frame: this game plays on
    tap(GLFW_KEY_P);
    other->keyboard().record(GLFW_KEY_ESCAPE, GLFW_PRESS);
    other->keyboard().record(GLFW_KEY_ESCAPE, GLFW_RELEASE);
    other->frame();
    playUntil(8.0);
    heldKeys.clear();
    frameAt(now + 0.1);

    EXPECT_GT(match->car(0).pose.p.z, -95.0f) << "W drove this game's blue car";
    EXPECT_EQ(game->flow().state(), FlowState::Playing);
    EXPECT_EQ(other->flow().state(), FlowState::Menu);
    EXPECT_EQ(other->match().ticks(), 0);
    EXPECT_NE(other->match().stateHash(), match->stateHash());
    EXPECT_TRUE(running());
    other.reset();
    frameAt(now + 0.1); // this game draws on after the other has gone
    EXPECT_TRUE(running());
}

} // namespace

#include "tests/app/MatchFixture.h"

#include "app/screens/ComputerPlayers.h"
#include "bot/Bot.h"
#include "app/settings/SettingsReader.h"
#include "tests/support/TempDir.h"

#include <GL/glew.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

GameSettings settingsFrom(const std::string& gameSection)
{
    TempDir dir;
    const SettingsReader reader(dir.write("settings.ini", "[game]\n" + gameSection));
    return readGameSettings(reader);
}

// A player who holds everything down: full throttle, right, boost, jump, and asks for the
// car upright and the ball back on the centre spot.
TickControls everythingHeld(const Match&, const TickControls& = {})
{
    CarControls held;
    held.throttle = 1.0f;
    held.steer = 1.0f;
    held.boost = true;
    held.jump = true;
    held.upright = true;
    held.ball = BallCommand::ToCentre;
    return {held, held};
}

bool sameDriving(const CarControls& a, const CarControls& b)
{
    return a.throttle == b.throttle && a.steer == b.steer && a.boost == b.boost && a.jump == b.jump &&
           a.upright == b.upright;
}

}

TEST(ComputerPlayers, SettingsNameTheCarsTheLevelAndTheView)
{
    struct Case {
        const char* section;
        bool blue, red;
        BotLevel level;
        bool singleView;
    };
    const Case cases[] = {
        // [game] lines                                         blue   red    level              single
        {"", false, false, BotLevel::Normal, true},                                   // the defaults
        {"computer = red\nlevel = easy\nsingleView = false\n", false, true, BotLevel::Easy, false},
        {"computer = blue\n", true, false, BotLevel::Normal, true},
        {"computer = both\nlevel = normal\n", true, true, BotLevel::Normal, true},
        {"computer = blue\nlevel = hard\n", true, false, BotLevel::Hard, true},
        {"computer = none\n", false, false, BotLevel::Normal, true},
        // unknown values: the defaults
        {"computer = Red\nlevel = expert\nsingleView = maybe\n", false, false, BotLevel::Normal, true},
    };
    for (const Case& c : cases) {
        const GameSettings s = settingsFrom(c.section);
        EXPECT_EQ(s.computerBlue, c.blue) << c.section;
        EXPECT_EQ(s.computerRed, c.red) << c.section;
        EXPECT_EQ(s.level, c.level) << c.section;
        EXPECT_EQ(s.singleView, c.singleView) << c.section;
    }
}

TEST(ComputerPlayers, ABotsCarIgnoresItsPlayersKeys)
{
    GameSettings settings;
    settings.computerRed = true;
    settings.level = BotLevel::Easy;
    const ControlSource source = withComputerPlayers(everythingHeld, settings);

    Match match, mirror;
    Bot reference(1, BotLevel::Easy, 2);
    for (int t = 0; t < 500; ++t) {
        const TickControls controls = source(match, {});
        const CarControls expected = reference.decide(mirror);
        // Blue is the human's: exactly what the keys gave.
        ASSERT_TRUE(sameDriving(controls.blue, everythingHeld(match, {}).blue)) << "tick " << t;
        // Red drives as its bot decides, never jumping or uprighting for the keys ...
        ASSERT_TRUE(sameDriving(controls.red, expected)) << "tick " << t;
        // ... but the ball commands of the keys still act.
        ASSERT_EQ(controls.red.ball, BallCommand::ToCentre);
        match.tick(controls.blue, controls.red);
        CarControls botOnly = expected;
        botOnly.ball = BallCommand::ToCentre;
        mirror.tick(controls.blue, botOnly);
    }
}

TEST(ComputerPlayers, WithoutComputerCarsTheKeysDriveBoth)
{
    const ControlSource source = withComputerPlayers(everythingHeld, GameSettings{});
    Match match;
    const TickControls controls = source(match, {});
    EXPECT_TRUE(sameDriving(controls.blue, everythingHeld(match, {}).blue));
    EXPECT_TRUE(sameDriving(controls.red, everythingHeld(match, {}).red));
}

TEST(ComputerPlayers, ALoneHumanGetsTheWholeWindowUnlessAskingForTheSplit)
{
    struct Case {
        bool blue, red, singleView;
        int soleView;
    };
    const Case cases[] = {
        // computer blue  red   singleView  view drawn alone
        {false, true, true, 0},   // the human drives blue
        {true, false, true, 1},   // the human drives red
        {false, true, false, -1}, // split when asked
        {true, true, true, -1},   // nobody to follow: both bots' views
        {false, false, true, -1}, // two humans
    };
    for (const Case& c : cases) {
        GameSettings settings;
        settings.computerBlue = c.blue;
        settings.computerRed = c.red;
        settings.singleView = c.singleView;
        EXPECT_EQ(soleViewOf(settings), c.soleView) << c.blue << c.red << c.singleView;
    }
}

namespace {

// Pixels of each crate's paint in the lower half of the picture in the back buffer.
struct CratePixels {
    int blue = 0, red = 0;
};

CratePixels crateColoursInTheLowerHalf(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * (height / 2) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height / 2, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    CratePixels count;
    for (size_t i = 0; i < pixels.size(); i += 3) {
        const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
        count.blue += b > 90 && r < 50 && b > 2 * g; // the crates' own paint, deep in shade
        count.red += r > 60 && r > 3 * g && r > 3 * b;
    }
    return count;
}

}

// Split, the lower half is the red car's view, its crate in front; a lone human driving blue
// gets the whole window, with the blue crate in front where the red one was.
TEST_F(MatchTest, ALoneHumansViewFillsTheWindow)
{
    playUntil(6.0);
    renderAt(now);
    const CratePixels split = crateColoursInTheLowerHalf(scene->width, scene->height);
    present();

    // The settings' default: alone against the computer, one view.
    GameSettings lone = settings;
    lone.computerRed = true;
    useComputerPlayers(lone, *scene, loop());
    EXPECT_EQ(loop().soleView, 0);
    EXPECT_FLOAT_EQ(scene->camera1->aspect, static_cast<float>(scene->width) / scene->height);

    now += 1.0 / 60.0;
    renderAt(now);
    const CratePixels sole = crateColoursInTheLowerHalf(scene->width, scene->height);
    present();
    EXPECT_GT(split.red, 5000);
    EXPECT_GT(split.red, 20 * split.blue);
    EXPECT_GT(sole.blue, 2 * split.red); // bigger than a crate in half a window
    EXPECT_GT(sole.blue, 10 * sole.red); // its red tail lights; no red crate

}

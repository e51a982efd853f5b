// Renders the README's pictures from the real match with the shipped settings
// (assets/settings.ini): a scene in play after both players drove off, a car driven against a
// side wall, a goal's banner over its foam, the goal shown again from the stands, the countdown
// in both views, a player against the computer, a result, and that match watched as a replay;
// and the menus: the title over the computer's match, its Against the computer and Settings
// pages, the pause menu. The clock and the keys are scripted, so every run shows the same moment.
//
//   ovu_screenshots <output folder> [WIDTHxHEIGHT]   (run from the repository root, with a display)
//
// With a size, the pictures are taken in a window of that size and named with it
// ("play-1280x720.jpg"; the menus "menu-title-1280.png").

#include "app/shell/Game.h"
#include "app/settings/GameSettings.h"
#include "app/replays/ReplayPlayer.h"
#include "app/settings/SettingsReader.h"
#include "sim/Match.h"
#include "sim/ReplayFile.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
double now = 0.0;

bool savePicture(const std::string& path, int width, int height, int quality = 90)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    stbi_flip_vertically_on_write(1);
    // The menus' text and edges stay sharp in a PNG.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0)
        return stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3) != 0;
    return stbi_write_jpg(path.c_str(), width, height, 3, pixels.data(), quality) != 0;
}

void playUntil(Game& game, double until, double step = 1.0 / 60.0)
{
    while (now + step <= until + 1e-9) {
        now += step;
        game.frame();
    }
}

// One more frame, read back before it is presented.
bool takePicture(Game& game, const std::string& path, int quality = 90)
{
    now += 1.0 / 60.0;
    game.update(game.readInput());
    game.draw();
    const bool saved = savePicture(path, game.settings().width, game.settings().height, quality);
    game.present();
    return saved;
}

void tap(Game& game, int key)
{
    game.keyboard().record(key, GLFW_PRESS);
    game.keyboard().record(key, GLFW_RELEASE);
}

// The game in a hidden window on the script's clock: silent, without pads, recording only where
// the options say.
std::unique_ptr<Game> openGame(const GameSettings& settings, GameOptions options = {})
{
    options.driveHidden([] { return now; });
    std::string error;
    std::unique_ptr<Game> game = Game::open(settings, std::move(options), error);
    if (!game) {
        std::puts(error.c_str());
        return nullptr;
    }
    game->flow().keyPressed(); // no opening help in the pictures
    return game;
}
}

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "docs";
    SettingsReader shipped("assets/settings.ini");
    if (shipped.ParseError() != 0) {
        std::puts("cannot read assets/settings.ini (run from the repository root)");
        return 1;
    }
    GameSettings settings = readGameSettings(shipped);
    std::string suffix;
    if (argc > 2) {
        int width = 0, height = 0;
        if (std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 320 || height < 240) {
            std::puts("the size reads WIDTHxHEIGHT, at least 320x240");
            return 2;
        }
        settings.width = width;
        settings.height = height;
        suffix = std::string("-") + argv[2];
    }
    auto picture = [&](const char* name) { return folder + "/" + name + suffix + ".jpg"; };
    const std::string menuSuffix = argc > 2 ? "-" + std::to_string(settings.width) : "";
    auto menuPicture = [&](const char* name) { return folder + "/menu-" + name + menuSuffix + ".png"; };

    bool saved = true;
    {
        now = 0.0;
        std::unique_ptr<Game> game = openGame(settings);
        if (!game)
            return 1;
        KeyControls& keys = game->keyboard();
        const Match& match = game->match();

        // Both players drive off after the opening kick-off, red with a little boost.
        playUntil(*game, 5.5, 0.25);
        keys.holdOnly({GLFW_KEY_W, GLFW_KEY_UP, GLFW_KEY_RIGHT_CONTROL});
        playUntil(*game, 7.2);
        keys.holdOnly({});
        saved = takePicture(*game, picture("play")) && saved;

        // Played with the keys only: both cars turn off the centre line, B puts the ball back on the
        // centre spot, J kicks it towards the red goal: a goal for blue. Its foam rises in the
        // goal and around the kick-off spot, where both players look; then the countdown runs.
        keys.holdOnly({GLFW_KEY_UP, GLFW_KEY_RIGHT, GLFW_KEY_W, GLFW_KEY_D});
        playUntil(*game, now + 1.0);
        keys.holdOnly({});
        tap(*game, GLFW_KEY_B);
        playUntil(*game, now + 1.5);
        tap(*game, GLFW_KEY_J);
        while (match.state().blueScore == 0 && now < 20.0)
            playUntil(*game, now + 1.0 / 60.0);
        if (match.state().blueScore == 0) {
            std::puts("the kick did not score");
            saved = false;
        }
        playUntil(*game, now + 0.9);
        saved = takePicture(*game, picture("foam")) && saved;
        // After the banner the goal is shown again from the stands; Enter skips to the countdown.
        playUntil(*game, now + 6.0);
        saved = takePicture(*game, picture("goal-replay")) && saved;
        tap(*game, GLFW_KEY_ENTER);
        playUntil(*game, now + 2.0);
        saved = takePicture(*game, picture("kickoff")) && saved;
    }
    {
        // A human (blue, the keys) against the computer (red): the human's view fills the window.
        GameSettings againstBot = settings;
        againstBot.computerRed = true;
        now = 0.0;
        std::unique_ptr<Game> game = openGame(againstBot);
        if (!game)
            return 1;
        playUntil(*game, 5.5, 0.25);
        game->keyboard().holdOnly({GLFW_KEY_W});
        playUntil(*game, 6.9);
        game->keyboard().holdOnly({});
        saved = takePicture(*game, picture("bot"), 75) && saved;
    }
    {
        // Blue steers hard right off the kick-off and drives on into the side wall; its camera
        // slides along the wall instead of entering it.
        now = 0.0;
        std::unique_ptr<Game> game = openGame(settings);
        if (!game)
            return 1;
        playUntil(*game, 5.5, 0.25);
        game->keyboard().holdOnly({GLFW_KEY_W, GLFW_KEY_D});
        playUntil(*game, 6.4);
        game->keyboard().holdOnly({GLFW_KEY_W});
        const Match& match = game->match();
        while (std::abs(match.car(0).pose.p.x) < 68.0f && now < 20.0)
            playUntil(*game, now + 1.0 / 60.0);
        playUntil(*game, now + 1.0); // pressed against it
        saved = takePicture(*game, picture("wall")) && saved;
    }
    const std::string replayFile = folder + "/screenshots.ovureplay";
    {
        // A short match played to its end and recorded: its result on the last picture.
        GameSettings shortMatch = settings;
        shortMatch.gameTimeMinutes = 0.05;
        now = 0.0;
        GameOptions recording;
        recording.replayFile = replayFile;
        std::unique_ptr<Game> game = openGame(shortMatch, std::move(recording));
        if (!game)
            return 1;
        playUntil(*game, 5.5, 0.25);
        game->keyboard().holdOnly({GLFW_KEY_W, GLFW_KEY_UP});
        playUntil(*game, 9.0, 0.25);
        game->keyboard().holdOnly({});
        saved = takePicture(*game, picture("result")) && saved;
    }
    {
        // The same match watched again, paused with P a second into its play.
        Replay replay;
        std::string error;
        if (!readReplayFile(replayFile, replay, error)) {
            std::puts(error.c_str());
            return 1;
        }
        std::remove(replayFile.c_str());
        now = 0.0;
        GameOptions watching;
        watching.replay = std::make_unique<ReplayPlayer>(std::move(replay), replayFile);
        std::unique_ptr<Game> game = openGame(settings, std::move(watching));
        if (!game)
            return 1;
        playUntil(*game, 6.5, 0.25);
        tap(*game, GLFW_KEY_P);
        playUntil(*game, 6.75, 0.25);
        saved = takePicture(*game, picture("replay")) && saved;
    }
    {
        // The title over the computer's match, a few seconds in; its Against the computer page;
        // the Settings page just after a key was changed, its message in the bar at the bottom.
        now = 0.0;
        GameOptions title;
        title.startOnTitle = true;
        title.menuFiles.shippedSettings = "assets/settings.ini"; // nothing is saved: no player file
        std::unique_ptr<Game> game = openGame(settings, std::move(title));
        if (!game)
            return 1;
        playUntil(*game, 7.0, 0.25);
        playUntil(*game, 8.0);
        saved = takePicture(*game, menuPicture("title")) && saved;
        auto keysThen = [&](std::initializer_list<int> keys, double seconds) {
            for (int key : keys)
                tap(*game, key);
            playUntil(*game, now + seconds);
        };
        keysThen({GLFW_KEY_DOWN, GLFW_KEY_ENTER}, 0.5);
        keysThen({GLFW_KEY_RIGHT, GLFW_KEY_RIGHT, GLFW_KEY_ENTER}, 0.5); // the hard level
        saved = takePicture(*game, menuPicture("computer")) && saved;
        keysThen({GLFW_KEY_ESCAPE}, 0.5);
        keysThen({GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_ENTER}, 0.5);
        // Down to red's Jump (past the table's header), Enter, and K as its new key.
        for (int i = 0; i < 16; ++i)
            keysThen({GLFW_KEY_DOWN}, 0.1);
        keysThen({GLFW_KEY_RIGHT, GLFW_KEY_ENTER}, 0.3);
        keysThen({GLFW_KEY_K}, 0.5);
        saved = takePicture(*game, menuPicture("settings")) && saved;
    }
    {
        // Escape in a match: the pause menu over the paused match.
        now = 0.0;
        std::unique_ptr<Game> game = openGame(settings);
        if (!game)
            return 1;
        playUntil(*game, 5.5, 0.25);
        game->keyboard().holdOnly({GLFW_KEY_W, GLFW_KEY_UP});
        playUntil(*game, 7.0);
        game->keyboard().holdOnly({});
        tap(*game, GLFW_KEY_ESCAPE);
        playUntil(*game, now + 0.5);
        saved = takePicture(*game, menuPicture("pause")) && saved;
    }
    if (saved)
        std::printf("wrote play, wall, foam (the goal's banner), goal-replay, kickoff, bot, result and replay "
                    "pictures, and the title, computer, settings and pause menus in %s\n",
                    folder.c_str());
    return saved ? 0 : 1;
}

#include "app/screens/TitleScreen.h"

#include "app/screens/ScreenContext.h"
#include "app/replays/ReplayPlayer.h"
#include "app/view/Scene.h"
#include "sim/ReplayFile.h"

#include <GL/glew.h>

#include <algorithm>

namespace {
// Between events a frame may wait this long: the match behind the menus moves smoothly, and
// no faster frames keep a core busy.
constexpr double kMenuIdleSeconds = 1.0 / 60.0;

// The settings the game takes while it runs (the window's size and mode wait for a start).
bool sameLiveSettings(const GameSettings& a, const GameSettings& b)
{
    return a.volume == b.volume && a.muted == b.muted && a.fovDegrees == b.fovDegrees &&
           a.keys.keys == b.keys.keys && a.gameTimeMinutes == b.gameTimeMinutes && a.level == b.level &&
           a.singleView == b.singleView && a.goalReplays == b.goalReplays;
}
}

TitleScreen::TitleScreen(ScreenContext& game, const MenuFiles& files)
    : game(game), ui(game.scene().width, game.scene().height), pages(ui, game.settings(), files),
      applied(game.settings())
{
}

double TitleScreen::idleSeconds() const
{
    return queue.busy() ? 0.0 : kMenuIdleSeconds;
}

void TitleScreen::showTitle(bool library)
{
    if (library)
        pages.showLibrary();
    else
        pages.showTitle();
}

Transition TitleScreen::update(const InputFrame& input)
{
    liveStadium.update(game.scene(), input.now);
    return act(updateMenus(input));
}

MenuChoice TitleScreen::updateMenus(const InputFrame& input)
{
    const MenuInput menuInput = queue.next(input, pages.waitingForKey());
    const double seconds = lastNow < 0.0 ? 1.0 / 60.0 : std::clamp(input.now - lastNow, 1e-4, 0.25);
    lastNow = input.now;
    const MenuChoice choice = pages.update(menuInput, seconds);
    if (!sameLiveSettings(pages.settings(), applied)) {
        applied = pages.settings();
        game.useSettings(applied);
    }
    return choice;
}

bool TitleScreen::quitKeyPressed(const InputFrame& input, bool openedByEscape) const
{
    if (pages.page() != Menus::Page::Pause || pages.waitingForKey())
        return false;
    // A menu opened in this frame by Escape's release hears only the keys after it.
    bool open = !openedByEscape;
    for (const KeyInput& key : input.keys) {
        if (open && key.key == Key::Q && key.action == KeyAction::Press)
            return true;
        if (key.key == Key::Escape && key.action == KeyAction::Release)
            open = true;
    }
    return false;
}

void TitleScreen::showPause(bool online, const InputFrame& input)
{
    pages.showPause(online);
    settleMenus(input);
}

void TitleScreen::showResult(const InputFrame& input)
{
    pages.showResult();
    settleMenus(input);
}

void TitleScreen::settleMenus(const InputFrame& input)
{
    InputFrame quiet;
    quiet.now = input.now;
    quiet.mouse.x = input.mouse.x;
    quiet.mouse.y = input.mouse.y;
    // Two frames: a panel that sizes itself measures its widgets in its first frame and only
    // then shows them and takes the focus.
    updateMenus(quiet);
    updateMenus(quiet);
}

Transition TitleScreen::act(const MenuChoice& choice)
{
    switch (choice.action) {
    case MenuChoice::Action::Play:
        return Transition::match(choice.computerBlue, choice.computerRed, choice.level);
    case MenuChoice::Action::WatchReplay: {
        Replay replay;
        std::string error;
        if (!readReplayFile(choice.replayFile, replay, error)) {
            pages.tellLibrary(error);
            return Transition::stay();
        }
        auto player = std::make_unique<ReplayPlayer>(std::move(replay), choice.replayFile);
        player->openedFromLibrary = true;
        return Transition::watch(std::move(player));
    }
    case MenuChoice::Action::Online:
        return Transition::online(choice.host, choice.address); // onlineFailed tells what went wrong
    case MenuChoice::Action::Quit:
        return Transition::quit();
    default: // nothing chosen; the menus over a match choose the rest, and their screens act on them
        return Transition::stay();
    }
}

void TitleScreen::draw() const
{
    liveStadium.draw(game.scene());
    glViewport(0, 0, ui.width(), ui.height());
    pages.draw();
}

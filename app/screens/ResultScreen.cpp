#include "app/screens/ResultScreen.h"

#include "app/screens/ScreenContext.h"
#include "app/loop/MatchFlow.h"
#include "app/view/FlowHud.h"
#include "app/view/HudLayout.h"
#include "app/view/HudText.h"
#include "app/view/MatchRules.h"
#include "app/view/MatchView.h"
#include "app/view/Scene.h"
#include "app/screens/TitleScreen.h"

#include <GL/glew.h>

namespace {
const glm::vec4 kDimmed(0.0f, 0.0f, 0.0f, 0.6f); // over the last picture
}

Transition ResultScreen::update(const InputFrame& input)
{
    MatchFlow& flow = game.flow();
    if (input.anyPress)
        flow.keyPressed();
    if (game.replay()) {
        // A replay is watched once: Escape is all its result offers.
        for (const CommandInput& c : input.commands) {
            if ((c.command == Command::Back || c.command == Command::Cancel) && flow.escape())
                return Transition::pop();
        }
        return Transition::stay();
    }
    TitleScreen& menus = game.menus();
    if (!menuOpened || menus.menus().page() != Menus::Page::Result) {
        menuOpened = true;
        // A frame without input first puts the focus on Play again, so that this frame's
        // Enter already plays again.
        menus.showResult(input);
    }
    switch (menus.updateMenus(input).action) {
    case MenuChoice::Action::PlayAgain:
        flow.playAgain();
        return Transition::rematch();
    case MenuChoice::Action::Leave:
        return Transition::title();
    case MenuChoice::Action::Quit:
        return Transition::quit();
    default:
        return Transition::stay();
    }
}

double ResultScreen::idleSeconds() const
{
    // The menu hands over keys a frame at a time: while it has some, the next frame comes at
    // once; otherwise the picture waits for input (a key or the mouse ends the wait).
    const TitleScreen* menus = game.title();
    return menus && !game.replay() && menus->busy() ? 0.0 : kResultRedrawSeconds;
}

void drawResultPicture(const Scene& scene, const Match& match, const LoopState& loop, const ViewSwitches& switches,
                       const std::string& verdict)
{
    // The match's last picture (its state no longer changes), dimmed, with the result on it.
    const GameState& state = match.state();
    drawMatch(scene, match, loop, switches);
    glViewport(0, 0, scene.width, scene.height);
    glDisable(GL_DEPTH_TEST);
    const float w = static_cast<float>(scene.width);
    const float h = static_cast<float>(scene.height);
    scene.shade->draw({0.0f, 0.0f, w, h}, kDimmed, scene.width, scene.height);
    const MatchResult result = matchResult(state.blueScore, state.redScore);
    drawResultTexts(*scene.textRenderer, *scene.textProgram, *scene.shade, result.text, result.scale, verdict,
                    state.blueScore, state.redScore, scene.width, scene.height);
}

void ResultScreen::draw() const
{
    const Scene& scene = game.scene();
    // Alone against the computer the result also says it in the player's words.
    const GameSettings& settings = game.settings();
    std::string verdict;
    if (!game.replay() && settings.computerBlue != settings.computerRed) {
        const GameState& state = game.match().state();
        verdict = playerVerdict(state.blueScore, state.redScore, settings.computerRed ? Team::Blue : Team::Red);
    }
    drawResultPicture(scene, game.match(), game.loop(), game.switches(), verdict);
    const TitleScreen* menus = game.title();
    if (game.replay() || !menus || menus->menus().page() != Menus::Page::Result)
        drawResultKeys(scene, game.replay() != nullptr);
    else
        menus->drawMenus();
    glEnable(GL_DEPTH_TEST);
}

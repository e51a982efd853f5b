/*
 * Runs the screen after a match ends. update turns the frame's commands into match flow changes,
 * and draw shows the last match picture dimmed, with the result and key hints over it. Confirm
 * asks for a rematch only outside a replay. Back leaves a replay, or quits the game, once escape
 * allows it.
 */
#include "app/ResultScreen.h"

#include "app/FlowHud.h"
#include "app/Game.h"
#include "app/HudLayout.h"
#include "app/HudText.h"
#include "app/MatchRules.h"
#include "app/Scene.h"

#include <GL/glew.h>

namespace {
const glm::vec4 kDimmed(0.0f, 0.0f, 0.0f, 0.6f); // over the last picture
}

void ResultScreen::update(const InputFrame& input)
{
    MatchFlow& flow = game.flow();
    // Any press clears the opening help, as it does in play.
    if (input.anyPress)
        flow.keyPressed();
    for (const CommandInput& c : input.commands) {
        if (c.command == Command::Confirm && !game.replay()) // a replay is watched once
            flow.playAgain();
        else if (c.command == Command::Back && flow.escape()) {
            if (game.replay())
                game.leaveReplay();
            else
                game.quit();
        }
        else if (c.command == Command::Pause)
            flow.togglePause();
        else if (c.command == Command::Help)
            flow.toggleHelp();
    }
}

void drawResultPicture(const Scene& scene, const Match& match, const LoopState& loop, const ViewSwitches& switches)
{
    // The match's last picture (its state no longer changes), dimmed, with the result on it.
    const GameState& state = match.state();
    drawMatch(scene, match, loop, switches);
    glViewport(0, 0, scene.width, scene.height);
    // The dimming and texts cover the whole window without a depth test, so the match's depth
    // buffer cannot hide them.
    glDisable(GL_DEPTH_TEST);
    const float w = static_cast<float>(scene.width);
    const float h = static_cast<float>(scene.height);
    // A window-sized black rectangle at 0.6 alpha darkens the picture under the text.
    scene.shade->draw({0.0f, 0.0f, w, h}, kDimmed, scene.width, scene.height);
    const MatchResult result = matchResult(state.blueScore, state.redScore);
    drawResultTexts(*scene.textRenderer, *scene.textProgram, *scene.shade, result.text, result.xFraction, result.scale,
                    state.blueScore, state.redScore, scene.width, scene.height);
}

void ResultScreen::draw() const
{
    const Scene& scene = game.scene();
    drawResultPicture(scene, game.match(), game.loop(), game.switches());
    drawResultKeys(scene, game.replay() != nullptr);
    // Turns the depth test back on after drawResultPicture turned it off, for the next frame's
    // scene.
    glEnable(GL_DEPTH_TEST);
}

#include "app/ResultScreen.h"

#include "app/FlowHud.h"
#include "app/Game.h"
#include "app/HudText.h"
#include "app/MatchRules.h"
#include "app/Scene.h"

#include <GL/glew.h>

void ResultScreen::update(const InputFrame& input)
{
    MatchFlow& flow = game.flow();
    if (input.anyPress)
        flow.keyPressed();
    for (const CommandInput& c : input.commands) {
        if (c.command == Command::Confirm)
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

void ResultScreen::draw() const
{
    const Scene& scene = game.scene();
    const GameState& state = game.match().state();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const MatchResult result = matchResult(state.blueScore, state.redScore);
    drawResultTexts(*scene.textRenderer, *scene.textProgram, result.text, result.xFraction, result.scale,
                    state.blueScore, state.redScore, scene.width, scene.height);
    drawResultKeys(scene);
}

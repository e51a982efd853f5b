#include "app/screens/MatchScreen.h"

#include "app/screens/ScreenContext.h"
#include "app/loop/MainLoop.h"
#include "app/loop/MatchFlow.h"
#include "app/view/FlowHud.h"
#include "app/view/Hud.h"
#include "app/view/HudLayout.h"
#include "app/view/MatchSigns.h"
#include "app/view/MatchObjects.h"
#include "app/view/MatchView.h"
#include "app/replays/ReplayPlayer.h"
#include "app/screens/ReplayPlayerHud.h"
#include "app/view/Scene.h"
#include "app/view/ScreenShade.h"
#include "app/screens/TitleScreen.h"

#include <GL/glew.h>

#include <algorithm>

namespace {
const glm::vec4 kMenuShade(0.0f, 0.0f, 0.0f, 0.35f); // the paused match under its menu
}

void MatchScreen::clearCommands()
{
    uprightPending[0] = uprightPending[1] = false;
    ballPending = BallCommand::None;
    skipPending = false;
}

bool MatchScreen::runsMatch() const
{
    const ReplayPlayer* replay = game.replay();
    return !game.flow().holdsMatch() && !(replay && (replay->isPaused() || replay->isAtEnd()));
}

double MatchScreen::idleSeconds() const
{
    // The pause menu hands over keys a frame at a time: while it has some, no wait.
    const TitleScreen* menus = game.title();
    if (game.flow().menuShown() && menus && menus->busy())
        return 0.0;
    // A match that stands waits for input instead of spinning; a key ends the wait at once.
    return game.flow().holdsMatch() ? kPausedFrameSeconds : 0.0;
}

void MatchScreen::command(const CommandInput& input)
{
    MatchFlow& flow = game.flow();
    switch (input.command) {
    case Command::Pause:
        flow.togglePause();
        break;
    case Command::Help:
        flow.toggleHelp();
        break;
    case Command::Back:
        // Escape opens the pause menu (a replay's leaves at once); see MatchFlow::escape.
        if (flow.escape())
            next = Transition::quit();
        break;
    case Command::Cancel:
        // A pad's B is boost in play; on the pause sign it opens the menu, as Escape does.
        if (flow.state() == FlowState::Paused)
            flow.escape();
        break;
    case Command::CameraSwitch: {
        if (input.player < 0 || input.player > 1)
            break;
        bool& mode = game.switches().cameraMode[input.player];
        mode = !mode;
        Camera& camera = input.player == 0 ? *game.scene().camera1 : *game.scene().camera2;
        camera.followBall = mode;
        break;
    }
    case Command::Upright:
        if (input.player >= 0 && input.player <= 1)
            uprightPending[input.player] = true;
        break;
    case Command::BallToCentre:
        ballPending = BallCommand::ToCentre;
        break;
    case Command::KickTowardsRed:
        ballPending = BallCommand::KickTowardsRed;
        break;
    case Command::KickTowardsBlue:
        ballPending = BallCommand::KickTowardsBlue;
        break;
    case Command::Confirm:
        if (game.match().inGoalReplay())
            skipPending = true;
        break;
    default:
        break;
    }
}

int MatchScreen::runTicks(const InputFrame& input, int ticks)
{
    Scene& scene = game.scene();
    Match& match = game.match();
    LoopState& loop = game.loop();
    const ReplayPlayer* replay = game.replay();
    int tick = 0;
    for (; tick < ticks; ++tick) {
        // The frame's ticks end with the replay's last one: nothing beyond it was recorded.
        if (replay && replay->isAtEnd())
            break;
        TickControls devices;
        if (tick < static_cast<int>(input.controls[0].size()))
            devices.blue = input.controls[0][tick];
        if (tick < static_cast<int>(input.controls[1].size()))
            devices.red = input.controls[1][tick];
        // The one-shot commands go with the first tick that runs; a ball command with the blue
        // car's controls, so it acts once.
        devices.blue.upright = uprightPending[0];
        devices.red.upright = uprightPending[1];
        devices.blue.ball = ballPending;
        devices.blue.skipReplay = skipPending;
        clearCommands();
        const std::vector<MatchEvent>& events = runTick(scene, match, loop, devices);
        goalReplay.noteTick(match, events);
        for (const MatchEvent& event : events) {
            if (event.type == EventType::KickoffEnd)
                game.flow().kickoffOver();
        }
    }
    return tick;
}

bool MatchScreen::pauseMenu(const InputFrame& input)
{
    MatchFlow& flow = game.flow();
    if (flow.helpVisible()) {
        // The controls help opened from the menu: the menu's keys close it.
        for (const CommandInput& c : input.commands) {
            if (c.command == Command::Back || c.command == Command::Cancel || c.command == Command::Confirm ||
                c.command == Command::Help) {
                flow.closeHelp();
                break;
            }
        }
        return false;
    }
    TitleScreen& menus = game.menus();
    if (menus.quitKeyPressed(input)) {
        next = Transition::quit();
        return true;
    }
    // P or a pad's Start resumes, as from the pause sign (Start's Confirm is not the menu's).
    if (input.has(Command::Pause) && !menus.menus().waitingForKey()) {
        flow.togglePause();
        return false;
    }
    switch (menus.updateMenus(input).action) {
    case MenuChoice::Action::Resume:
        flow.resume();
        break;
    case MenuChoice::Action::Controls:
        flow.showControls();
        break;
    case MenuChoice::Action::Leave:
        next = Transition::title(); // the match ends; it is recorded if it was played at all
        return true;
    case MenuChoice::Action::Quit:
        next = Transition::quit();
        return true;
    default:
        break;
    }
    return false;
}

Transition MatchScreen::update(const InputFrame& input)
{
    next = Transition::stay();
    ReplayPlayer* replay = game.replay();
    MatchFlow& flow = game.flow();
    if (flow.state() == FlowState::Menu) {
        // The menu has every key: nothing reaches the cars or the match's commands.
        if (pauseMenu(input))
            return std::move(next);
    } else {
        if (input.anyPress)
            flow.keyPressed();
        if (replay) {
            const ReplayPlayer::Action action =
                replay->update(input, game.match(), game.scene().width, game.scene().height);
            if (action == ReplayPlayer::Action::Leave)
                return Transition::pop(); // the replay is left: this screen's frame is over
            if (action == ReplayPlayer::Action::Jumped)
                updateGameObjects(game.scene(), game.match());
        }
        for (const CommandInput& c : input.commands) {
            // The viewer's keys and buttons of a replay are its own, not the game's.
            if (!(replay && ReplayPlayer::takes(c)))
                command(c);
        }
        if (flow.state() == FlowState::Menu) {
            TitleScreen& menus = game.menus();
            menus.showPause(false, input);
            if (menus.quitKeyPressed(input, true)) // Escape and Q typed within a frame
                return Transition::quit();
        }
    }

    LoopState& loop = game.loop();
    const bool stands = !runsMatch();
    // A replay runs its own speed's share of the frame's ticks.
    loop.ticksThisFrame = stands ? 0 : runTicks(input, replay ? replay->ticksFor(input.ticks) : input.ticks);
    if (replay && (replay->isPaused() || replay->isAtEnd()))
        loop.tickAccumulator = 0.0; // the picture stands still: no time passes for the match

    Scene& scene = game.scene();
    const Match& match = game.match();
    updateCameras(scene, match, game.switches());
    if (goalReplay.showing(match))
        goalReplay.place(scene, match);
    // The foam moves while the kick-off runs and the match does.
    if (match.state().kickoffActive && !loop.paused && !stands)
        scene.particles->update(loop.deltaTime);
    // The clock ran out: the result shows over the match's last picture.
    if (next.stays() && match.isOver())
        return Transition::result();
    return std::move(next);
}

void MatchScreen::draw() const
{
    const Scene& scene = game.scene();
    const Match& match = game.match();
    const bool goalAgain = goalReplay.showing(match);
    if (goalAgain)
        drawMatchFrom(scene, match, goalReplay.camera(), game.loop(), game.switches());
    else
        drawMatch(scene, match, game.loop(), game.switches());
    // A goal's banner first, then the countdown's numbers.
    if (goalBannerShown(match))
        drawGoalBanner(scene, scene.lastScorer);
    else
        drawCountdownHud(scene, match, game.loop());
    const ReplayPlayer* replay = game.replay();
    if (replay || goalAgain)
        drawReplayTags(scene, replay && replay->isPaused());
    if (replay)
        drawReplayControls(scene, *replay, match.ticks());
    drawFlowHud(scene, game.flow(), game.bindings());
    if (game.flow().menuShown()) {
        if (const TitleScreen* menus = game.title()) {
            const float w = static_cast<float>(scene.width), h = static_cast<float>(scene.height);
            glViewport(0, 0, scene.width, scene.height);
            glDisable(GL_DEPTH_TEST);
            scene.shade->draw({0.0f, 0.0f, w, h}, kMenuShade, scene.width, scene.height);
            menus->drawMenus();
            glEnable(GL_DEPTH_TEST);
        }
    }
}

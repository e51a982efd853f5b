#include "app/screens/OnlineScreen.h"

#include "app/screens/ComputerPlayers.h"
#include "app/view/FlowHud.h"
#include "app/shell/Game.h"
#include "app/view/Hud.h"
#include "app/screens/ResultScreen.h"
#include "app/view/Scene.h"
#include "app/screens/TitleScreen.h"
#include "net/NetLink.h"
#include "sim/ReplayFile.h"

#include <GL/glew.h>

#include <iostream>

namespace {
constexpr double kNoPauseSeconds = 2.0;  // how long "No pause in online play" stays
// After a rematch begins, the previous match's last messages may still be on their way; they
// are out of the new match's window and dropped without counting against the other player.
constexpr double kStaleSeconds = 2.0;

constexpr const char* kWaitingForOther = "Waiting for the other player";
constexpr const char* kNoPause = "No pause in online play";
constexpr const char* kOnlineResultKeys = "Enter  play again        Escape  leave";
constexpr const char* kEndedKeys = "Escape  quit";
constexpr const char* kEndedKeysForTitle = "Escape  back to the title";

const char* teamName(int car)
{
    return car == 0 ? "blue" : "red";
}
}

void splitHostAndPort(const std::string& text, uint16_t fallback, std::string& host, uint16_t& port)
{
    const size_t colon = text.rfind(':');
    host = text.substr(0, colon);
    port = fallback;
    if (colon != std::string::npos) {
        const int number = std::atoi(text.c_str() + colon + 1);
        if (number >= 1 && number <= 65535)
            port = static_cast<uint16_t>(number);
    }
}

std::unique_ptr<OnlineScreen> OnlineScreen::open(Game& game, const OnlineRequest& request, std::string& error)
{
    HelloMessage hello;
    hello.simulationBuild = simulationBuild();
    hello.matchMinutes = game.settings().gameTimeMinutes;
    std::unique_ptr<NetLink> link = request.host ? NetLink::host(request.port, false, hello, error)
                                                 : NetLink::join(request.address, request.port, hello, error);
    if (!link)
        return nullptr;
    return std::unique_ptr<OnlineScreen>(new OnlineScreen(game, request, std::move(link)));
}

OnlineScreen::OnlineScreen(Game& gameRef, const OnlineRequest& onlineRequest, std::unique_ptr<NetLink> netLink)
    : game(gameRef), request(onlineRequest), link(std::move(netLink)), car(onlineRequest.host ? 0 : 1)
{
    // Each player sees their own car alone, in the whole window.
    game.loop().soleView = car;
    useSoleViewProjection(game.scene(), game.settings(), car);
    // Port 0 (a test's) becomes the port the system gave.
    connectingLine = request.host ? "Waiting for a player on port " + std::to_string(link->port())
                                  : "Connecting to " + request.address;
    say(connectingLine);
}

OnlineScreen::~OnlineScreen()
{
    leave();
}

void OnlineScreen::say(const std::string& line)
{
    std::cout << line << std::endl;
}

uint16_t OnlineScreen::port() const
{
    return link->port();
}

const Match& OnlineScreen::match() const
{
    return rollback ? rollback->match() : game.match();
}

int OnlineScreen::owedTicks(double now)
{
    if (phase != Phase::Playing || !rollback)
        return 0;
    return rollback->beginFrame(now);
}

void OnlineScreen::leave()
{
    if (left)
        return;
    left = true;
    if (rollback && phase == Phase::Playing && !recorded) {
        recorded = true;
        writeReplay(rollback->replaySoFar());
    }
    link->leave();
}

void OnlineScreen::writeReplay(const Replay& replay)
{
    if (request.replayFile.empty())
        return;
    std::string error;
    if (!writeReplayFile(request.replayFile, replay, error)) {
        std::cout << error << std::endl;
        return;
    }
    if (!request.libraryFolder.empty())
        keepInLibrary(replay, match(), request.libraryFolder);
}

void OnlineScreen::end(const std::string& line, bool isFailure)
{
    if (phase == Phase::Ended)
        return;
    if (rollback && phase == Phase::Playing && !recorded) {
        recorded = true;
        writeReplay(rollback->replaySoFar());
    }
    phase = Phase::Ended;
    endLine = line;
    failure = isFailure;
    say(line);
}

void OnlineScreen::startMatch(double now)
{
    // Both play the host's match length.
    MatchSettings settings;
    settings.gameTimeMinutes = request.host ? game.settings().gameTimeMinutes : link->theirHello().matchMinutes;
    SessionOptions options;
    options.inputDelay = request.inputDelay;
    rollback.reset(); // one world at a time
    rollback = std::make_unique<RollbackSession>(car, settings, options, now);
    readyViewForMatch(game.scene(), rollback->match());
    phase = Phase::Playing;
    ++matchNumber;
    askedAgain = theyAskedAgain = false;
    recorded = false;
    blueGoals = redGoals = 0;
    uprightPending = false;
    ballPending = BallCommand::None;
    staleUntil = matchNumber > 1 ? now + kStaleSeconds : -1.0;
}

void OnlineScreen::command(const CommandInput& input, double now)
{
    switch (input.command) {
    case Command::Back:
        // In a match the menu opens over it (nothing pauses); elsewhere Escape leaves.
        if (phase == Phase::Playing) {
            menuOpen = true;
            InputFrame opening;
            opening.now = now;
            game.menus().showPause(true, opening);
        } else {
            leave();
            leaveScreen();
        }
        break;
    case Command::Pause:
        if (phase == Phase::Playing)
            noPauseUntil = now + kNoPauseSeconds;
        break;
    case Command::Confirm:
        if (phase == Phase::Result && !askedAgain) {
            askedAgain = true;
            link->sendAgain(matchNumber + 1);
            if (!theyAskedAgain)
                say(kWaitingForOther);
        }
        break;
    case Command::CameraSwitch:
        // The local player's keys are the blue car's, whichever car they drive.
        if (input.player == 0) {
            bool& mode = game.switches().cameraMode[car];
            mode = !mode;
            (car == 0 ? *game.scene().camera1 : *game.scene().camera2).followBall = mode;
        }
        break;
    case Command::Upright:
        if (input.player == 0)
            uprightPending = true;
        break;
    default:
        // B, J and N go with this player's controls, so both games see them.
        if (ballCommandOf(input.command) != BallCommand::None)
            ballPending = ballCommandOf(input.command);
        break;
    }
}

void OnlineScreen::receive(double now)
{
    for (const InputMessage& message : link->inbox()) {
        const MessageProblem problem = rollback->receive(message, now);
        if (problem == MessageProblem::None)
            continue;
        if (!(problem == MessageProblem::OutOfWindow && now < staleUntil))
            link->reject(problem);
    }
    link->clearInbox();
}

void OnlineScreen::play(const InputFrame& input)
{
    Scene& scene = game.scene();
    RollbackSession& session = *rollback;
    for (int tick = 0; tick < input.ticks; ++tick) {
        if (!session.canAdvance())
            break; // the other side is too far behind: the frame waits for it
        CarControls local;
        if (tick < static_cast<int>(input.controls[0].size()))
            local = input.controls[0][tick];
        // The one-shot commands go with the first tick that runs.
        local.upright = uprightPending;
        local.ball = ballPending;
        uprightPending = false;
        ballPending = BallCommand::None;
        const int64_t ran = session.match().ticks();
        session.advance(local);

        TickControls controls{session.controlsRan(ran, 0), session.controlsRan(ran, 1)};
        react(session.takeEvents(), controls, true);
        updateGameObjects(scene, session.match());
    }
    // A goal confirmed by a late message, with no tick of its own this frame.
    react(session.takeEvents(), TickControls{}, false);
    session.checkConnection(input.now);
}

void OnlineScreen::react(const std::vector<MatchEvent>& events, const TickControls& controls, bool tickRan)
{
    if (events.empty() && !tickRan)
        return;
    showEvents(game.scene(), events);
    for (const TickListener& listener : game.loop().tickListeners)
        listener(rollback->match(), controls, events);
    for (const MatchEvent& event : events) {
        if (event.type != EventType::Goal)
            continue;
        (event.team == Team::Blue ? blueGoals : redGoals) += 1;
        say(std::string("Goal for ") + (event.team == Team::Blue ? "blue" : "red") + ": " + std::to_string(blueGoals) +
            " : " + std::to_string(redGoals));
    }
}

void OnlineScreen::finishMatch()
{
    phase = Phase::Result;
    if (!recorded) {
        recorded = true;
        writeReplay(rollback->replay());
    }
    const GameState& state = rollback->match().state();
    say("Match over: blue " + std::to_string(state.blueScore) + " : " + std::to_string(state.redScore) + " red");
}

void OnlineScreen::update(const InputFrame& input)
{
    follow(input);
    // The picture follows the match shown: the present, or the arena at kick-off while waiting.
    Scene& scene = game.scene();
    updateCameras(scene, match(), game.switches());
    if (phase == Phase::Playing && match().state().kickoffActive)
        scene.particles->update(game.loop().deltaTime);
}

void OnlineScreen::leaveScreen()
{
    if (request.fromTitle)
        game.leaveOnlineForTitle();
    else
        game.quit();
}

void OnlineScreen::menu(const InputFrame& input)
{
    TitleScreen& menus = game.menus();
    if (menus.quitKeyPressed(input)) {
        leave();
        game.quit();
        return;
    }
    switch (menus.updateMenus(input).action) {
    case MenuChoice::Action::Resume:
        menuOpen = false;
        break;
    case MenuChoice::Action::Leave:
        leave();
        game.leaveOnlineForTitle();
        break;
    case MenuChoice::Action::Quit:
        leave();
        game.quit();
        break;
    default:
        break;
    }
}

void OnlineScreen::follow(const InputFrame& frame)
{
    const double now = frame.now;
    link->poll(now);
    // The menu over the match has the keys; the player's car gets no controls meanwhile.
    InputFrame withMenu;
    const bool menuShown = menuOpen && phase == Phase::Playing;
    if (menuShown) {
        withMenu.now = frame.now;
        withMenu.ticks = frame.ticks;
        menu(frame);
    } else {
        menuOpen = false;
        for (const CommandInput& c : frame.commands)
            command(c, now);
        if (menuOpen && game.menus().quitKeyPressed(frame, true)) { // Escape and Q within a frame
            leave();
            game.quit();
        }
    }
    const InputFrame& input = menuShown ? withMenu : frame;
    if (left)
        return;
    if (phase == Phase::Ended) {
        // After a desync the other game may still need this side's last hash to see it too.
        link->clearInbox();
        if (rollback && link->state() == LinkState::Ready) {
            link->send(rollback->message(), now);
            link->flush(now);
        }
        return;
    }

    const LinkState linkState = link->state();
    if (linkState == LinkState::Connecting)
        return;
    if (linkState != LinkState::Ready) {
        // The other player went away or the games cannot play each other.
        end(link->line(), linkState != LinkState::Left);
        return;
    }
    if (phase == Phase::Connecting) {
        say(link->line());
        std::cout << "You drive the " << teamName(car) << " car" << std::endl;
        startMatch(now);
    }

    receive(now);
    if (phase == Phase::Playing)
        play(input);
    uint32_t number = 0;
    while (link->takeAgain(number)) {
        if (number == matchNumber + 1)
            theyAskedAgain = true;
    }

    switch (rollback->state()) {
    case SessionState::Playing:
        break;
    case SessionState::Finished:
        if (phase == Phase::Playing)
            finishMatch();
        break;
    case SessionState::Desync: {
        std::string error;
        if (!writeDesyncFiles(request.stateFolder, teamName(car), *rollback, error))
            std::cout << error << std::endl;
        recorded = true; // the desync's replay is written beside its snapshot
        end(rollback->problem(), true);
        break;
    }
    case SessionState::ConnectionLost:
        end(rollback->problem(), true);
        break;
    }
    if (phase == Phase::Ended)
        return;

    // The last acknowledgements and hashes still matter after this side's result: the other
    // side may not have confirmed its last ticks yet.
    link->send(rollback->message(), now);
    link->flush(now);

    if (phase == Phase::Result && askedAgain && theyAskedAgain) {
        startMatch(now);
        say("Another match begins");
    }
    // The console hears of each wait once, as it begins.
    const bool waitingNow = phase == Phase::Playing && rollback->waiting(now);
    if (waitingNow && !waitingSaid)
        say(kWaitingForOther);
    waitingSaid = waitingNow;
}

std::vector<std::string> OnlineScreen::noticeLines(double now) const
{
    switch (phase) {
    case Phase::Connecting:
        return {connectingLine, request.fromTitle ? kEndedKeysForTitle : kEndedKeys};
    case Phase::Playing:
        if (rollback && rollback->waiting(now))
            return {kWaitingForOther};
        if (now < noPauseUntil)
            return {kNoPause};
        return {};
    case Phase::Result:
        if (askedAgain)
            return {kWaitingForOther, request.fromTitle ? kEndedKeysForTitle : kEndedKeys};
        return {};
    case Phase::Ended:
        return {endLine, request.fromTitle ? kEndedKeysForTitle : kEndedKeys};
    }
    return {};
}

void OnlineScreen::draw() const
{
    const Scene& scene = game.scene();
    const double now = game.loop().now;
    if (phase == Phase::Result) {
        drawResultPicture(scene, match(), game.loop(), game.switches());
        drawNotice(scene, askedAgain ? noticeLines(now) : std::vector<std::string>{kOnlineResultKeys}, 0.2f);
        glEnable(GL_DEPTH_TEST);
        return;
    }
    drawMatch(scene, match(), game.loop(), game.switches());
    if (phase == Phase::Playing)
        drawCountdownHud(scene, match(), game.loop());
    drawNotice(scene, noticeLines(now));
    if (menuOpen && phase == Phase::Playing) {
        if (const TitleScreen* menus = game.title())
            menus->drawMenus();
    }
}

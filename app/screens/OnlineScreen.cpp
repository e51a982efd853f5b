/*
 * Runs one online match screen from connection to the end, driving an OnlineSession with the local
 * player's controls and showing what it reports. `open` builds the link and the session, and the
 * private constructor sets up the local car's sole view and, for a host, the discovery answer.
 * Each frame the loop asks `owedTicks`, which calls the session's `beginFrame`. Then `update` runs
 * `follow`, which routes the frame's keys to the commands or the pause menu, plays the owed ticks,
 * calls `endFrame`, reacts to events and moves `phase` through Connecting, Playing, Result and
 * Ended. `draw` mixes the predicted cars with the confirmed score and clock, and `leave` closes
 * the session once.
 */
#include "app/screens/OnlineScreen.h"

#include "app/replays/ReplayLibrary.h"
#include "app/screens/ComputerPlayers.h"
#include "app/input/Gamepads.h"
#include "app/screens/ScreenContext.h"
#include "app/view/FlowHud.h"
#include "app/view/Hud.h"
#include "app/view/MatchObjects.h"
#include "app/view/MatchSigns.h"
#include "app/view/MatchView.h"
#include "app/screens/ResultScreen.h"
#include "app/view/Scene.h"
#include "app/screens/TitleScreen.h"
#include "sim/ReplayFile.h"

#include <GL/glew.h>

#include <iostream>

namespace {
constexpr double kNoPauseSeconds = 2.0;  // how long "No pause in online play" stays

constexpr const char* kWaitingForOther = "Waiting for the other player";
constexpr const char* kNoPause = "No pause in online play";
constexpr const char* kOnlineResultKeys = "Enter  play again        Escape  leave";
constexpr const char* kEndedKeys = "Escape  quit";
constexpr const char* kEndedKeysForTitle = "Escape  back to the title";

// Car 0 is blue and any other value is red; used only for the console line naming the local car.
const char* teamName(int car)
{
    return car == 0 ? "blue" : "red";
}
}

// The last colon splits the text. "HOST:7000" gives "HOST" and 7000, and "HOST" alone gives the
// whole text with `fallback`. "HOST:0", "HOST:abc" and "HOST:70000" all fall outside 1..65535 and
// also keep `fallback`.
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

// The constructor is private, so `std::make_unique` cannot reach it and the screen is built with
// `new`. A failed host or join returns null with `error` as the link filled it, and no session is
// made.
std::unique_ptr<OnlineScreen> OnlineScreen::open(ScreenContext& game, const OnlineRequest& request, std::string& error)
{
    HelloMessage hello;
    hello.simulationBuild = simulationBuild();
    hello.matchMinutes = game.settings().gameTimeMinutes;
    std::unique_ptr<NetLink> link = request.host ? NetLink::host(request.port, false, hello, error)
                                                 : NetLink::join(request.address, request.port, hello, error);
    if (!link)
        return nullptr;
    OnlineSession::Options options;
    options.settings.gameTimeMinutes = game.settings().gameTimeMinutes;
    options.session.inputDelay = request.inputDelay;
    options.keepDesyncFiles = true;
    options.desyncFolder = request.stateFolder;
    auto session = std::make_unique<OnlineSession>(std::move(link), request.host, options);
    return std::unique_ptr<OnlineScreen>(new OnlineScreen(game, request, std::move(session)));
}

// The host takes car 0 (blue) and the joiner car 1 (red); `car` indexes the per-car camera
// switches and the pads.
OnlineScreen::OnlineScreen(ScreenContext& gameRef, const OnlineRequest& onlineRequest, std::unique_ptr<OnlineSession> session)
    : game(gameRef), request(onlineRequest), online(std::move(session)), car(onlineRequest.host ? 0 : 1)
{
    // Each player sees their own car alone, in the whole window.
    game.loop().soleView = car;
    useSoleViewProjection(game.scene(), game.settings(), car);
    if (Gamepads* pads = game.pads())
        pads->playOnline(car);
    // Port 0 (a test's) becomes the port the system gave.
    connectingLine = request.host ? "Waiting for a player on port " + std::to_string(online->link().port())
                                  : "Connecting to " + request.address;
    say(connectingLine);
    if (request.host) {
        std::string error;
        // A responder that fails to open does not stop hosting; the announcement is still filled,
        // but `follow` answers only when `responder` exists.
        responder = DiscoveryResponder::open(request.discoveryPort, error);
        if (!responder)
            say(error + ": this game can be joined by its address only");
        announcement.protocol = kProtocolVersion;
        announcement.port = online->link().port();
        announcement.name = request.name.empty() ? machineGameName() : gameName(request.name);
    }
}

// `leave` returns at once when the menu or Escape already left, so destruction never tells the
// other game twice; `playOnline(-1)` gives the pads back.
OnlineScreen::~OnlineScreen()
{
    leave();
    if (Gamepads* pads = game.pads())
        pads->playOnline(-1);
}

void OnlineScreen::say(const std::string& line)
{
    std::cout << line << std::endl;
}

uint16_t OnlineScreen::port() const
{
    return online->link().port();
}

const Match& OnlineScreen::match() const
{
    return online->session() ? online->session()->match() : game.match();
}

// `beginFrame` is called in every phase so messages keep being taken, but only Playing passes its
// count on. After `leave` the session is not touched again.
int OnlineScreen::owedTicks(double now)
{
    // What arrived is taken before the frame's ticks run, whatever the phase.
    if (left)
        return 0;
    const int due = online->beginFrame(now);
    return phase == Phase::Playing ? due : 0;
}

// `left` makes this idempotent. A match still Playing and not yet recorded gets its confirmed
// recording written here, since neither `finishMatch` nor `end` will run for it.
void OnlineScreen::leave()
{
    if (left)
        return;
    left = true;
    if (online->session() && phase == Phase::Playing && !recorded) {
        recorded = true;
        writeReplay(online->recording());
    }
    online->leave();
}

// Writing to nowhere is allowed when `replayFile` is empty. A write failure is printed and also
// skips the library copy, which is tagged "online".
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
        keepInLibrary(replay, match(), request.libraryFolder, "online");
}

// `recorded` becomes true even when nothing is written (desync), so a later `leave` cannot write
// the replay after all.
void OnlineScreen::end()
{
    // A desync's replay is written beside its snapshot; any other end keeps what was confirmed.
    const bool desync = online->session() && online->session()->state() == SessionState::Desync;
    if (online->session() && phase == Phase::Playing && !recorded && !desync)
        writeReplay(online->recording());
    recorded = true;
    if (!online->fileError().empty())
        std::cout << online->fileError() << std::endl;
    phase = Phase::Ended;
    say(online->endLine());
}

// A rematch starts again from zero goals, with no upright held over from the last match and the
// menu closed.
void OnlineScreen::startMatch()
{
    readyViewForMatch(game.scene(), online->session()->match());
    recorded = false;
    blueGoals = redGoals = 0;
    uprightPending = false;
    menuOpen = false;
}

// `now` is passed on for the timed notice and for the frame that opens the pause menu.
void OnlineScreen::command(const CommandInput& input, double now)
{
    switch (input.command) {
    case Command::Back:
        // In a match the menu opens over it (nothing pauses); elsewhere Escape leaves.
        if (phase == Phase::Playing) {
            menuOpen = true;
            // The menu is opened with a frame holding only the time, so this frame's keys are not
            // handed to it twice.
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
        // The waiting line is printed only when the session's `askAgain()` returns true while the
        // other side has not yet asked.
        if (phase == Phase::Result && online->askAgain() && !online->theyAskedAgain())
            say(kWaitingForOther);
        break;
    case Command::CameraSwitch:
        // The local player's keys are the blue car's, whichever car they drive.
        if (input.player == 0) {
            // The toggle lands on the local car's own camera: `camera1` for car 0, `camera2` for
            // car 1.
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
        // B, J and N are practice: online a player's controls move their own car alone.
        break;
    }
}

// Runs at most `input.ticks` ticks and stops early when the session may not advance. Missing
// controls for a tick leave the default `CarControls`.
void OnlineScreen::play(const InputFrame& input)
{
    Scene& scene = game.scene();
    for (int tick = 0; tick < input.ticks; ++tick) {
        if (!online->canAdvance())
            break; // the other side is too far behind: the frame waits for it
        CarControls local;
        if (tick < static_cast<int>(input.controls[0].size()))
            local = input.controls[0][tick];
        // The one-shot command goes with the first tick that runs.
        local.upright = uprightPending;
        local.ball = BallCommand::None;
        uprightPending = false;
        // The tick number is read before `advance`, so `controlsRan(ran, …)` gives both cars'
        // controls for the tick just run.
        const int64_t ran = online->session()->match().ticks();
        online->advance(local);

        const RollbackSession& session = *online->session();
        TickControls controls{session.controlsRan(ran, 0), session.controlsRan(ran, 1)};
        react(online->takeEvents(), controls, true);
        updateGameObjects(scene, session.match());
    }
    // Events confirmed by a late message, with no tick of their own this frame.
    react(online->takeEvents(), TickControls{}, false);
}

// Listeners are called for every tick that ran, even one without events, and for late events with
// empty controls. Only a call with neither returns early.
void OnlineScreen::react(const std::vector<SessionEvent>& heard, const TickControls& controls, bool tickRan)
{
    if (heard.empty() && !tickRan)
        return;
    std::vector<MatchEvent> events;
    events.reserve(heard.size());
    for (const SessionEvent& event : heard)
        events.push_back(event.event);
    showEvents(game.scene(), events);
    for (const TickListener& listener : game.loop().tickListeners)
        listener(online->session()->match(), controls, events);
    for (const MatchEvent& event : events) {
        if (event.type != EventType::Goal)
            continue;
        (event.team == Team::Blue ? blueGoals : redGoals) += 1;
        say(std::string("Goal for ") + (event.team == Team::Blue ? "blue" : "red") + ": " + std::to_string(blueGoals) +
            " : " + std::to_string(redGoals));
    }
}

// Writes the replay at most once per match; the printed score comes from the match state, not from
// the counts above.
void OnlineScreen::finishMatch()
{
    phase = Phase::Result;
    if (!recorded) {
        recorded = true;
        writeReplay(online->recording());
    }
    const GameState& state = online->session()->match().state();
    say("Match over: blue " + std::to_string(state.blueScore) + " : " + std::to_string(state.redScore) + " red");
}

// `next` is reset each frame; `follow` may set it to pop or quit.
Transition OnlineScreen::update(const InputFrame& input)
{
    next = Transition::stay();
    follow(input);
    // The picture follows the match shown: the present, or the arena at kick-off while waiting.
    Scene& scene = game.scene();
    updateCameras(scene, match(), game.switches());
    // The foam of a goal lives through the kick-off both sides confirmed.
    if (phase == Phase::Playing && online->session() && online->session()->confirmedState().kickoffActive)
        scene.particles->update(game.loop().deltaTime);
    return std::move(next);
}

void OnlineScreen::leaveScreen()
{
    next = request.fromTitle ? Transition::pop() : Transition::quit();
}

// The quit key is checked before the menu sees the frame. Each way out calls `leave` first, and
// Leave pops to the previous screen whatever `fromTitle` says.
void OnlineScreen::menu(const InputFrame& input)
{
    TitleScreen& menus = game.menus();
    if (menus.quitKeyPressed(input)) {
        leave();
        next = Transition::quit();
        return;
    }
    switch (menus.updateMenus(input).action) {
    case MenuChoice::Action::Resume:
        menuOpen = false;
        break;
    case MenuChoice::Action::Leave:
        leave();
        next = Transition::pop();
        break;
    case MenuChoice::Action::Quit:
        leave();
        next = Transition::quit();
        break;
    default:
        break;
    }
}

// The order matters: commands, discovery, link line, match begun, ticks, `endFrame`, late events,
// finish, end, then the wait line.
void OnlineScreen::follow(const InputFrame& frame)
{
    const double now = frame.now;
    // The menu over the match has the keys; the player's car gets no controls meanwhile.
    InputFrame withMenu;
    const bool menuShown = menuOpen && phase == Phase::Playing;
    if (menuShown) {
        withMenu.now = frame.now;
        withMenu.ticks = frame.ticks;
        menu(frame);
    } else {
        // Outside a running match the menu cannot stay open.
        menuOpen = false;
        for (const CommandInput& c : frame.commands)
            command(c, now);
        if (menuOpen && game.menus().quitKeyPressed(frame, true)) { // Escape and Q within a frame
            leave();
            next = Transition::quit();
        }
    }
    const InputFrame& input = menuShown ? withMenu : frame;
    // After leaving, the session gets no `endFrame` and no phase change is followed.
    if (left)
        return;
    if (responder) {
        // The host announces itself as full once the session has left Connecting.
        announcement.full = online->phase() != OnlineSession::Phase::Connecting;
        responder->answer(announcement);
    }

    // A host whose player went before the match says so, and waits on.
    if (phase == Phase::Connecting && online->link().line() != lastLinkLine) {
        lastLinkLine = online->link().line();
        if (online->phase() == OnlineSession::Phase::Connecting && !lastLinkLine.empty())
            say(lastLinkLine);
    }
    // The first begin prints the link's line and the local car; later begins are rematches. Both
    // reset per-match state.
    if (online->takeMatchBegun()) {
        if (phase == Phase::Connecting) {
            say(online->link().line());
            std::cout << "You drive the " << teamName(car) << " car" << std::endl;
        } else {
            say("Another match begins");
        }
        phase = Phase::Playing;
        startMatch();
    }
    if (phase == Phase::Playing && online->phase() == OnlineSession::Phase::Playing)
        play(input);
    online->endFrame(now);
    react(online->takeEvents(), TickControls{}, false);
    // A finish seen outside Playing is ignored. `end` runs once, since `phase` then becomes Ended.
    if (online->takeMatchFinished() && phase == Phase::Playing)
        finishMatch();
    if (online->phase() == OnlineSession::Phase::Ended && phase != Phase::Ended)
        end();

    // The console hears of each wait once, as it begins.
    const bool waitingNow = phase == Phase::Playing && online->waiting(now);
    if (waitingNow && !waitingSaid)
        say(kWaitingForOther);
    waitingSaid = waitingNow;
}

// In Playing a wait outranks the no-pause notice. In Result without a rematch request, `draw`
// shows `kOnlineResultKeys` instead.
std::vector<std::string> OnlineScreen::noticeLines(double now) const
{
    switch (phase) {
    case Phase::Connecting:
        return {connectingLine, request.fromTitle ? kEndedKeysForTitle : kEndedKeys};
    case Phase::Playing:
        if (online->waiting(now))
            return {kWaitingForOther};
        if (now < noPauseUntil)
            return {kNoPause};
        return {};
    case Phase::Result:
        if (online->askedAgain())
            return {kWaitingForOther, request.fromTitle ? kEndedKeysForTitle : kEndedKeys};
        return {};
    case Phase::Ended:
        return {online->endLine(), request.fromTitle ? kEndedKeysForTitle : kEndedKeys};
    }
    return {};
}

// The result picture leaves the depth test off, so that branch turns it back on before returning.
void OnlineScreen::draw() const
{
    const Scene& scene = game.scene();
    const double now = game.loop().now;
    if (phase == Phase::Result) {
        drawResultPicture(scene, match(), game.loop(), game.switches());
        drawNotice(scene, online->askedAgain() ? noticeLines(now) : std::vector<std::string>{kOnlineResultKeys}, 0.2f);
        glEnable(GL_DEPTH_TEST);
        return;
    }
    const RollbackSession* session = online->session();
    // Without a session, `match()` falls back to the game's own match.
    if (!session) {
        drawMatch(scene, match(), game.loop(), game.switches());
    } else {
        // The cars and the ball as predicted; the score, the clock, the banner and the
        // countdown as both sides have confirmed them, so a goal undone never shows.
        const GameState& rules = session->confirmedState();
        const int64_t tick = session->confirmedTicks();
        drawMatch(scene, match(), rules, game.loop(), game.switches());
        if (phase == Phase::Playing) {
            // A goal's banner first, then the countdown's numbers.
            if (goalBannerShown(rules, tick))
                drawGoalBanner(scene, scene.lastScorer);
            else
                drawCountdownHud(scene, kickoffCountdown(rules, tick), game.loop());
        }
    }
    drawNotice(scene, noticeLines(now));
    // The menu is drawn last, over the match and the notices.
    if (menuOpen && phase == Phase::Playing) {
        if (const TitleScreen* menus = game.title())
            menus->drawMenus();
    }
}

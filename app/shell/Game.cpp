#include "app/shell/Game.h"

#include "app/audio/Audio.h"
#include "app/shell/CommandLine.h"
#include "app/screens/ComputerPlayers.h"
#include "app/settings/DataPaths.h"
#include "app/input/Gamepads.h"
#include "app/screens/MatchScreen.h"
#include "app/replays/ReplayLibrary.h"
#include "app/replays/ReplayPlayer.h"
#include "app/replays/ReplayRecorder.h"
#include "app/screens/ResultScreen.h"
#include "app/view/MatchObjects.h"
#include "app/view/Scene.h"
#include "app/screens/TitleScreen.h"
#include "effects/Model.h"
#include "app/settings/SettingsReader.h"
#include "app/settings/SettingsWriter.h"
#include "bot/AdaptiveLevel.h"
#include "framework/FatalError.h"
#include "framework/Framework.h"
#include "framework/GlWindow.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <iostream>
#include <malloc.h>

namespace {
int failStartup(const std::string& message)
{
    std::cout << "ERROR: " << message << std::endl;
    waitForKeyIfInteractive();
    return 1;
}

Game& gameOf(GLFWwindow* window)
{
    return *static_cast<Game*>(glfwGetWindowUserPointer(window));
}
}

void preloadGameModels()
{
    Model::preload({"assets/models/jarracerbezaLow.obj", "assets/models/bierkistesmart.obj",
                    "assets/models/wheels.obj", "assets/models/bierkisteGOAL.obj"});
}

void tuneGraphicsDriver()
{
    // The GL driver allocates and frees large buffers every frame; with glibc's default
    // thresholds each of them is a fresh mmap and a trim, thousands of page faults a frame.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);

    // Mesa's software renderer spends most of a frame filtering textures. "brilinear" reads one
    // mip level wherever trilinear filtering would weight the second one near zero, and
    // "rho_approx" estimates the level of detail more cheaply: about 10 % of a frame, with no
    // visible change. Other drivers ignore the variable; a value the player set stays.
    setenv("GALLIVM_PERF", "brilinear,rho_approx", 0);
}

Game::Game(const GameSettings& settings, GameOptions gameOptions)
    : gameSettings(settings), options(std::move(gameOptions)), replayPlayer(std::move(options.replay))
{
}

std::unique_ptr<Game> Game::open(const GameSettings& settings, GameOptions options, std::string& error)
{
    std::unique_ptr<Game> game(new Game(settings, std::move(options)));
    if (!game->start(error))
        return nullptr;
    return game;
}

bool Game::start(std::string& error)
{
    auto stage = [this](const char* name) {
        if (options.stageDone)
            options.stageDone(name);
    };
    if (!glfwInit()) {
        error = "Failed to init GLFW";
        return false;
    }
    stage("settings and window system");
    preloadGameModels();
    if (!windowSizeSupported(gameSettings)) {
        error = "Failed to create window";
        return false;
    }
    GlWindowRequest request;
    request.width = gameSettings.width;
    request.height = gameSettings.height;
    request.title = gameSettings.title;
    request.visible = options.visible;
    request.fullscreen = gameSettings.fullscreen;
    request.resizable = true;
    request.minWidth = kMinWindowWidth;
    request.minHeight = kMinWindowHeight;
    request.refreshRate = gameSettings.refreshRate;
    request.debugContext = true;
    gameWindow = openGlWindow(request, error);
    if (!gameWindow)
        return false;
    stage("window and GL context");
    if (!initFramework()) {
        error = "Failed to init framework";
        return false;
    }
    frameworkReady = true;

    // The window's callbacks only record; the frame reads what they recorded.
    glfwSetWindowUserPointer(gameWindow, this);
    glfwSetKeyCallback(gameWindow, [](GLFWwindow* window, int key, int, int action, int) {
        gameOf(window).keyboard().record(key, action);
    });
    glfwSetCharCallback(gameWindow,
                        [](GLFWwindow* window, unsigned codepoint) { gameOf(window).keyboard().recordText(codepoint); });
    glfwSetCursorPosCallback(gameWindow,
                             [](GLFWwindow* window, double x, double y) { gameOf(window).mouse.recordCursor(x, y); });
    glfwSetCursorEnterCallback(gameWindow, [](GLFWwindow* window, int entered) {
        if (!entered)
            gameOf(window).mouse.recordLeave();
    });
    glfwSetMouseButtonCallback(gameWindow, [](GLFWwindow* window, int button, int action, int) {
        if (button == GLFW_MOUSE_BUTTON_LEFT && action != GLFW_REPEAT)
            gameOf(window).mouse.recordLeftButton(action == GLFW_PRESS);
    });
    glfwSetScrollCallback(gameWindow,
                          [](GLFWwindow* window, double, double y) { gameOf(window).mouse.recordWheel(y); });
    keys.setBindings(gameSettings.keys);

    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_CULL_FACE);
    // Depth test and blending stay on for the whole run, but for short heads-up stretches.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    stage("framework");

    matchSettings.gameTimeMinutes = gameSettings.gameTimeMinutes;
    matchSettings.goalReplays = gameSettings.goalReplays;
    if (replayPlayer)
        matchSettings = replayPlayer->matchSettings();
    currentMatch = std::make_unique<Match>(matchSettings);
    clockAtStart = currentMatch->state().remainingTicks;
    stage("physics world");

    gameScene = std::make_unique<Scene>(gameSettings, options.stageDone);
    // Sound follows the match's ticks; without a device the game plays on silently.
    if (options.sound)
        sound = std::make_unique<Audio>([this] { return clockNow(); }, gameSettings.volume, gameSettings.muted);
    if (options.pads)
        gamepads = std::make_unique<Gamepads>(gameSettings.firstPadCar);
    wireSources();

    matchScreen = std::make_unique<MatchScreen>(*this);
    resultScreen = std::make_unique<ResultScreen>(*this);
    if (options.online.active) {
        onlineScreen = OnlineScreen::open(*this, options.online, error);
        if (!onlineScreen)
            return false;
    }
    if (options.startOnTitle) {
        menus();
        matchFlow.showTitle();
        recorded = true; // no match played yet: nothing to record
    } else {
        matchFlow.matchBegins();
    }
    restartLoopClock(loopState, clockNow());
    return true;
}

void Game::wireSources()
{
    loopState.controls = devicesControls;
    loopState.tickListeners.clear();
    if (gamepads) {
        loopState.tickListeners.push_back(
            [pads = gamepads.get()](const Match&, const TickControls&, const std::vector<MatchEvent>& events) {
                pads->rumbleFor(events);
            });
    }
    // The computer drives its cars before the recorder, which records what the match gets; a
    // replay drives both cars itself and records nothing.
    const bool online = options.online.active;
    loopState.soleView = -1;
    loopState.computerLabels = {};
    gameScene->useSplitProjections(gameSettings);
    if (!replayPlayer && !online)
        useComputerPlayers(gameSettings, *gameScene, loopState);
    matchRecorder = std::make_unique<ReplayRecorder>(matchSettings, replayPlayer ? std::string() : options.replayFile);
    if (replayPlayer) {
        replayPlayer->attach(loopState);
        matchFlow.escapeQuitsAtOnce = true;
        matchFlow.helpOffered = false;
    } else if (online) {
        recorded = true; // online play records the confirmed ticks itself
    } else {
        matchRecorder->attach(loopState);
        matchFlow.escapeQuitsAtOnce = false;
        matchFlow.helpOffered = true;
    }
    if (sound)
        loopState.tickListeners.push_back(sound->tickListener());
}

void Game::playMatch(bool computerBlue, bool computerRed, BotLevel level)
{
    gameSettings.computerBlue = computerBlue;
    gameSettings.computerRed = computerRed;
    gameSettings.level = level;
    replayPlayer.reset();
    matchSettings = MatchSettings{};
    matchSettings.gameTimeMinutes = gameSettings.gameTimeMinutes;
    matchSettings.goalReplays = gameSettings.goalReplays;
    wireSources();
    startNextMatch();
}

void Game::watchReplay(std::unique_ptr<ReplayPlayer> replay)
{
    replayPlayer = std::move(replay);
    matchSettings = replayPlayer->matchSettings();
    wireSources();
    startNextMatch();
}

TitleScreen& Game::menus()
{
    if (!titleScreen)
        titleScreen = std::make_unique<TitleScreen>(*this, options.menuFiles);
    return *titleScreen;
}

bool Game::playOnline(bool host, const std::string& address, std::string& error)
{
    OnlineRequest request = options.online;
    request.active = true;
    request.host = host;
    request.fromTitle = true;
    request.port = static_cast<uint16_t>(gameSettings.networkPort);
    if (!host)
        splitHostAndPort(address, request.port, request.address, request.port);
    replayPlayer.reset();
    const OnlineRequest before = options.online;
    options.online = request;
    wireSources(); // no computer car, no local recording: online play records itself
    onlineScreen = OnlineScreen::open(*this, request, error);
    if (!onlineScreen) {
        options.online = before;
        wireSources();
        return false;
    }
    return true;
}

void Game::showTitle()
{
    writeRecording(); // a match left unfinished is kept as far as it went
    recorded = true;
    const bool toLibrary = replayPlayer && replayPlayer->openedFromLibrary;
    if (replayPlayer) {
        // Nothing may reach the replay's controls once it is gone.
        replayPlayer.reset();
        wireSources();
    }
    menus().showTitle(toLibrary);
    matchFlow.showTitle();
}

void Game::leaveOnline()
{
    // The other player was told in the frame; nothing of online play is used after it.
    onlineScreen.reset();
    options.online.active = false;
    showTitle();
}

void Game::apply(Transition transition)
{
    using Kind = Transition::Kind;
    using To = Transition::Screen;
    switch (transition.kind) {
    case Kind::Stay:
        return;
    case Kind::Quit:
        quit();
        return;
    case Kind::Pop:
        if (onlineScreen)
            leaveOnline();
        else
            leaveReplay();
        return;
    case Kind::Push:
    case Kind::Replace:
        break;
    }
    switch (transition.screen) {
    case To::Title:
        showTitle();
        break;
    case To::Match:
        playMatch(transition.computerBlue, transition.computerRed, transition.level);
        break;
    case To::Rematch:
        // A replay is watched once: its result stays until Escape.
        if (matchFlow.state() == FlowState::Rematch && !replayPlayer)
            startNextMatch();
        break;
    case To::Replay:
        watchReplay(std::move(transition.replay));
        break;
    case To::Online: {
        std::string error;
        if (!playOnline(transition.host, transition.address, error))
            menus().onlineFailed(error);
        break;
    }
    case To::Result:
        endMatch();
        break;
    case To::None:
        break;
    }
}

void Game::leaveReplay()
{
    if (titleScreen)
        showTitle();
    else
        quit();
}

void Game::useSettings(const GameSettings& settings)
{
    const bool viewChanged = settings.fovDegrees != gameSettings.fovDegrees;
    gameSettings.volume = settings.volume;
    gameSettings.muted = settings.muted;
    gameSettings.fovDegrees = settings.fovDegrees;
    gameSettings.keys = settings.keys;
    gameSettings.gameTimeMinutes = settings.gameTimeMinutes;
    gameSettings.level = settings.level;
    gameSettings.singleView = settings.singleView; // from the next match
    gameSettings.goalReplays = settings.goalReplays;
    if (sound) {
        sound->setVolume(settings.volume);
        sound->setMuted(settings.muted);
    }
    keys.setBindings(settings.keys);
    if (viewChanged) {
        gameScene->useSplitProjections(gameSettings);
        useSoleViewProjection(*gameScene, gameSettings, loopState.soleView);
    }
}

Game::~Game()
{
    onlineScreen.reset(); // tells the other player this one left
    titleScreen.reset();
    matchScreen.reset();
    resultScreen.reset();
    sound.reset();
    gameScene.reset();
    if (frameworkReady)
        destroyFramework();
    gamepads.reset();
    if (currentMatch) {
        if (!options.captureFile.empty() && !currentMatch->writeCapture(options.captureFile))
            std::cout << "Could not write the physics capture file '" << options.captureFile << "'" << std::endl;
        currentMatch.reset();
        std::cout << "SnippetHelloWorld done." << std::endl;
    }
    if (gameWindow)
        closeGlWindow(gameWindow);
}

double Game::clockNow() const
{
    return options.clock ? options.clock() : glfwGetTime();
}

bool Game::showsResult() const
{
    return matchFlow.state() == FlowState::Result || matchFlow.state() == FlowState::Rematch;
}

bool Game::showsTitle() const
{
    return matchFlow.state() == FlowState::Title;
}

const Screen& Game::screen() const
{
    if (onlineScreen)
        return *onlineScreen;
    if (showsTitle())
        return *titleScreen;
    if (showsResult())
        return *resultScreen;
    return *matchScreen;
}

bool Game::running() const
{
    return !glfwWindowShouldClose(gameWindow);
}

void Game::quit()
{
    glfwSetWindowShouldClose(gameWindow, GLFW_TRUE);
}

InputFrame Game::readInput()
{
    glfwMakeContextCurrent(gameWindow);
    const double wait = screen().idleSeconds();
    if (wait > 0.0)
        glfwWaitEventsTimeout(wait);
    else
        glfwPollEvents();
    if (gamepads)
        gamepads->poll();

    InputFrame input;
    input.now = clockNow();
    const bool matchRuns = screen().runsMatch();
    input.ticks = owedTicks(loopState, input.now, matchRuns);
    // Online, the rollback session keeps the match's time: it runs a little slower while this
    // side is ahead of the other.
    if (onlineScreen)
        input.ticks = onlineScreen->owedTicks(input.now);
    keys.read(input, matchRuns);
    if (gamepads)
        gamepads->read(input, matchRuns);
    mouse.read(input);
    return input;
}

void Game::keepWindowSize()
{
    // The size the player gave the window last opens the next game, in the player's own file.
    if (chosenWidth <= 0 || options.menuFiles.playerSettings.empty() ||
        (chosenWidth == gameSettings.width && chosenHeight == gameSettings.height))
        return;
    std::string error;
    if (!saveSettings(options.menuFiles.playerSettings, options.menuFiles.shippedSettings,
                      {{"window", "width", std::to_string(chosenWidth)},
                       {"window", "height", std::to_string(chosenHeight)}},
                      error))
        std::cout << error << std::endl;
}

void Game::followWindowSize()
{
    int width = 0, height = 0;
    glfwGetFramebufferSize(gameWindow, &width, &height);
    // A minimised window has no pixels: the picture keeps its size until it comes back.
    if (width <= 0 || height <= 0 || (width == gameScene->width && height == gameScene->height))
        return;
    gameScene->resize(width, height);
    gameScene->useSplitProjections(gameSettings);
    useSoleViewProjection(*gameScene, gameSettings, loopState.soleView);
    if (titleScreen)
        titleScreen->resize(width, height);
    if (!gameSettings.fullscreen)
        glfwGetWindowSize(gameWindow, &chosenWidth, &chosenHeight);
}

InputFrame Game::routeInput(const InputFrame& input)
{
    // The menus have the keys on the title, over a paused match and on a result; online play
    // keeps its own menu.
    const bool menusShown = !onlineScreen && titleScreen &&
                            (showsTitle() || showsResult() || matchFlow.state() == FlowState::Menu);
    const Menus* pages = menusShown ? &titleScreen->menus() : nullptr;
    const auto claimIf = [this](bool on, InputLayer layer, InputClaim (*claim)()) {
        if (on)
            inputStack.claim(layer, claim());
        else
            inputStack.release(layer);
    };
    claimIf(pages && pages->waitingForKey(), InputLayer::KeyCapture, keyCaptureClaim);
    claimIf(pages && showsTitle() && pages->typing(), InputLayer::TextField, textFieldClaim);
    claimIf(pages != nullptr, InputLayer::Menu, menuClaim);
    claimIf(true, InputLayer::Screen, screenClaim);
    claimIf(true, InputLayer::GameKeys, gameKeysClaim);
    return inputStack.share(input, InputLayer::KeyCapture, InputLayer::Screen);
}

void Game::update(const InputFrame& input)
{
    // Every frame is drawn at the framebuffer's current size, whatever the player made it.
    followWindowSize();
    const InputFrame screenInput = routeInput(input);
    for (const CommandInput& c : inputStack.share(input, InputLayer::GameKeys).commands) {
        switch (c.command) {
        case Command::Mute:
            if (sound)
                sound->toggleMute();
            break;
        case Command::ToggleFrameRate:
            viewSwitches.fpsVisible = !viewSwitches.fpsVisible;
            break;
        case Command::ToggleWireframe:
            viewSwitches.wireframeOn = !viewSwitches.wireframeOn;
            glPolygonMode(GL_FRONT_AND_BACK, viewSwitches.wireframeOn ? GL_LINE : GL_FILL);
            break;
        case Command::ToggleOverlay:
            viewSwitches.overlayVisible = !viewSwitches.overlayVisible;
            break;
        case Command::ToggleFrustumCulling:
            viewSwitches.frustumCullingOn = !viewSwitches.frustumCullingOn;
            break;
        case Command::ToggleFaceCulling:
            // Set once, here: drawing a wheel turns culling back on for good, as it always did.
            viewSwitches.faceCullingOn = !viewSwitches.faceCullingOn;
            if (viewSwitches.faceCullingOn)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            break;
        default:
            break;
        }
    }

    if (onlineScreen) {
        Transition next = onlineScreen->update(screenInput);
        if (sound)
            sound->onFrame(false); // online play never pauses
        apply(std::move(next));
    } else if (showsTitle()) {
        if (sound)
            sound->onFrame(true); // no match under the menus: silence
        apply(titleScreen->update(screenInput));
    } else if (!showsResult()) {
        Transition next = matchScreen->update(screenInput);
        // The clock ran out: the recording is written and the result shown, after the sound
        // heard the match's last frame. Anything else happens at once.
        const bool matchOver = next.screen == Transition::Screen::Result;
        if (!matchOver)
            apply(std::move(next));
        // After the frame's commands: a match paused now is silent now, not after the wait
        // of its first paused frame.
        if (sound) {
            sound->onFrame(matchFlow.holdsMatch()); // the help holds a match too
            sound->setHushed(replayPlayer && replayPlayer->silent());
        }
        if (matchOver)
            apply(std::move(next));
    } else {
        apply(resultScreen->update(screenInput));
    }
    countFrame(loopState, input.now);
}

void Game::draw() const
{
    screen().draw();
}

void Game::present()
{
    glfwSwapBuffers(gameWindow);
}

void Game::frame()
{
    const InputFrame input = readInput();
    update(input);
    draw();
    present();
}

int Game::run()
{
    while (running())
        frame();
    // A match left unfinished is recorded as far as it went.
    writeRecording();
    keepWindowSize();
    if (onlineScreen) {
        onlineScreen->leave();
        return onlineScreen->failed() ? 1 : 0;
    }
    return 0;
}

void Game::endMatch()
{
    writeRecording();
    rememberAgainstComputer();
    matchFlow.matchOver();
    resultScreen->resultBegins();
}

// Against the adaptive computer the match's goal difference is kept with the settings, so the
// next match starts where this one left the player, and the result names the level it ended at.
void Game::rememberAgainstComputer()
{
    // Only a title that exists is told: making one here would turn a replay's Escape from
    // quitting into going to a title the player never opened.
    if (titleScreen)
        titleScreen->noteResult("");
    if (replayPlayer || gameSettings.level != BotLevel::Adaptive || gameSettings.computerBlue == gameSettings.computerRed)
        return;
    const GameState& state = currentMatch->state();
    const int lead = (state.blueScore - state.redScore) * (gameSettings.computerRed ? 1 : -1);
    const BotLevel ended = nearestLevel(adaptiveStrength(gameSettings.adaptiveHistory, lead));
    menus().noteResult(std::string("The computer played adaptive and ended at ") + botLevelName(ended) + ".");
    rememberMatch(gameSettings.adaptiveHistory, lead);
    const std::string& file = options.menuFiles.playerSettings;
    std::string error;
    if (!file.empty() &&
        !saveSettings(file, options.menuFiles.shippedSettings,
                      {{"game", "adaptiveHistory", adaptiveHistoryText(gameSettings.adaptiveHistory)}}, error))
        std::cout << error << std::endl;
}

void Game::writeRecording()
{
    if (replayPlayer || recorded)
        return;
    recorded = true;
    // A match left before its clock ran (in its first kick-off) holds no play: it must not
    // replace the last match's replay.
    if (currentMatch->state().remainingTicks == clockAtStart)
        return;
    // The library keeps a copy of every match recorded (an empty replayFile records none).
    if (!options.replayFile.empty() && matchRecorder->write(*currentMatch) && !options.libraryFolder.empty())
        keepInLibrary(matchRecorder->replay(), *currentMatch, options.libraryFolder,
                      replayMode(gameSettings.computerBlue, gameSettings.computerRed, botLevelName(gameSettings.level)));
}

void Game::startNextMatch()
{
    currentMatch.reset(); // one world at a time
    currentMatch = std::make_unique<Match>(matchSettings);
    clockAtStart = currentMatch->state().remainingTicks;
    readyViewForMatch(*gameScene, *currentMatch);
    keys.clearTaps();
    if (gamepads)
        gamepads->clearTaps();
    matchScreen->clearCommands();
    matchRecorder->restart(matchSettings);
    recorded = false;
    matchFlow.matchBegins();
    restartLoopClock(loopState, clockNow());
}

int runGame(int argc, const char* const* argv)
{
    // The command line is answered before anything else: a wrong one opens no window.
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (const int status = answerCommandLine(commandLine); status >= 0)
        return status;

    tuneGraphicsDriver();

    // Work from the data folder so that every "assets/..." path resolves; the player's
    // settings and the files the game writes live in the XDG folders (app/settings/DataPaths.h).
    DataPaths paths;
    std::string dataError;
    if (!enterDataDirectory(paths, dataError))
        return failStartup(dataError);

    SettingsReader settingsReader(paths.settingsFile);
    if (settingsReader.ParseError() < 0)
        return failStartup("Failed to load 'settings.ini'");
    const GameSettings settings = readGameSettings(settingsReader);

    // A replay to watch is read before any window opens, so a bad file ends the game here.
    GameOptions options;
    if (!commandLine.replayFile.empty()) {
        if (const int status = openReplayFromArguments(commandLine.replayFile, paths, options.replay); status >= 0)
            return status;
    }
    if (!settings.replayFile.empty()) {
        options.replayFile = writtenFilePath(paths, settings.replayFile);
        options.libraryFolder = replayLibraryFolder(paths);
    }
    options.captureFile = writtenFilePath(paths, settingsReader.Get("physics", "captureFile", "capture.bullet"));
    // The title menu, unless a replay or --match says what to do.
    options.startOnTitle = !options.replay && !commandLine.startMatch && settings.startOnTitle;
    options.menuFiles.playerSettings = playerSettingsFile(currentPathEnvironment());
    options.menuFiles.shippedSettings = "assets/settings.ini";
    options.menuFiles.replayFolder = replayLibraryFolder(paths);
    // Online play, from the command line now or from the title's Online page later.
    OnlineRequest& online = options.online;
    const auto settingsPort = static_cast<uint16_t>(settings.networkPort);
    online.port = settingsPort;
    online.inputDelay = settings.inputDelay;
    online.name = settings.networkName;
    online.discoveryPort = static_cast<uint16_t>(settings.discoveryPort);
    online.replayFile = options.replayFile;
    online.libraryFolder = options.libraryFolder;
    online.stateFolder = paths.stateDirectory.empty() ? startRelativePath(paths, ".") : paths.stateDirectory;
    options.menuFiles.recentAddresses = online.stateFolder + "/recent-addresses.txt";
    if (commandLine.host || !commandLine.joinAddress.empty()) {
        online.active = true;
        options.startOnTitle = false; // straight into online play
        online.host = commandLine.host;
        if (commandLine.hostPort > 0)
            online.port = static_cast<uint16_t>(commandLine.hostPort);
        if (!online.host)
            splitHostAndPort(commandLine.joinAddress, settingsPort, online.address, online.port);
    }

    // GLFW tells why it fails (no display, no GL 4.3 driver) only through this callback.
    glfwSetErrorCallback([](int code, const char* description) {
        std::cout << "GLFW error " << code << ": " << description << std::endl;
    });
    std::string error;
    std::unique_ptr<Game> game = Game::open(settings, std::move(options), error);
    if (!game)
        return failStartup(error);

    // One match after another until the player quits (from the pause menu, or Escape on a
    // result) or closes the window. A replay is watched once; its result stays until Escape.
    return game->run();
}

#include "app/Game.h"

#include "app/Audio.h"
#include "app/CommandLine.h"
#include "app/ComputerPlayers.h"
#include "app/DataPaths.h"
#include "app/GameSettings.h"
#include "app/Gamepads.h"
#include "app/KeyControls.h"
#include "app/MainLoop.h"
#include "app/MatchFlow.h"
#include "app/MatchRules.h"
#include "app/ReplayLibrary.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/Scene.h"
#include "app/TitleLoop.h"
#include "effects/Model.h"
#include "effects/SettingsReader.h"
#include "framework/FatalError.h"
#include "framework/Framework.h"
#include "framework/Keyboard.h"
#include "sim/Match.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <malloc.h>

GLFWwindow* gameWindow = nullptr;

namespace {
int failStartup(const char* message)
{
    std::cout << "ERROR: " << message << std::endl;
    waitForKeyIfInteractive();
    return 1;
}
}

std::string replayLibraryFolder(const DataPaths& paths)
{
    if (paths.stateDirectory.empty())
        return startRelativePath(paths, "replays");
    return paths.stateDirectory + "/replays";
}

void keepInLibrary(const Replay& replay, const Match& match, const DataPaths& paths)
{
    if (replay.ticks() == 0)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::string error;
    if (!keepReplay(replayLibraryFolder(paths), replay, local, match.state().blueScore, match.state().redScore, error))
        std::cout << error << std::endl;
}

void releaseMatch(std::unique_ptr<Match> match, const std::string& captureFile)
{
    if (!captureFile.empty() && !match->writeCapture(captureFile))
        std::cout << "Could not write the physics capture file '" << captureFile << "'" << std::endl;
    match.reset();
    std::cout << "SnippetHelloWorld done." << std::endl;
}

void startNextMatch(std::unique_ptr<Match>& match, const MatchSettings& settings, Scene& scene, LoopState& loop)
{
    match.reset(); // one world at a time
    match = std::make_unique<Match>(settings);
    readyViewForMatch(scene, loop, *match);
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

GLFWwindow* createGameWindow(const GameSettings& settings)
{
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_REFRESH_RATE, settings.refreshRate);

    if (!windowSizeSupported(settings))
        return nullptr;
    GLFWmonitor* monitor = settings.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    return glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), monitor, nullptr);
}

int runGame(int argc, const char* const* argv)
{
    // The command line is answered before anything else: a wrong one opens no window.
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (const int status = answerCommandLine(commandLine); status >= 0)
        return status;
    if (commandLine.host || !commandLine.joinAddress.empty()) {
        std::cerr << "ovu: network play is not available in this build" << std::endl;
        return 1;
    }

    tuneGraphicsDriver();

    // Work from the data folder so that every "assets/..." path resolves; the player's
    // settings and the files the game writes live in the XDG folders (app/DataPaths.h).
    DataPaths paths;
    std::string dataError;
    if (!enterDataDirectory(paths, dataError))
        return failStartup(dataError.c_str());

    SettingsReader settingsReader(paths.settingsFile);
    if (settingsReader.ParseError() < 0)
        return failStartup("Failed to load 'settings.ini'");
    GameSettings settings = readGameSettings(settingsReader);

    // Replay: one to watch is read before any window opens, so a bad file ends the game here.
    std::unique_ptr<ReplayPlayer> player;
    if (!commandLine.replayFile.empty())
        if (const int status = openReplayFromArguments(commandLine.replayFile, paths, player); status >= 0)
            return status;
    // End replay.

    // GLFW tells why it fails (no display, no GL 4.3 driver) only through this callback.
    glfwSetErrorCallback([](int code, const char* description) {
        std::cout << "GLFW error " << code << ": " << description << std::endl;
    });
    if (!glfwInit())
        return failStartup("Failed to init GLFW");

    preloadGameModels();
    gameWindow = createGameWindow(settings);
    if (!gameWindow) {
        glfwTerminate();
        return failStartup("Failed to create window");
    }

    glfwMakeContextCurrent(gameWindow);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        glfwTerminate();
        return failStartup("Failed to init GLEW");
    }
    // GLEW's experimental loading can leave a harmless GL_INVALID_ENUM behind.
    glGetError();

    if (!initFramework()) {
        glfwTerminate();
        return failStartup("Failed to init framework");
    }

    setKeyboardWindow(gameWindow);
    setKeyBindings(settings.keys);
    glfwSetKeyCallback(gameWindow, keyCallback);
    Gamepads gamepads;

    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_CULL_FACE);

    // The title menu, unless a replay or --match says what to do.
    if (!player && !commandLine.startMatch && settings.startOnTitle) {
        MenuFiles files{playerSettingsFile(currentPathEnvironment()), "assets/settings.ini", replayLibraryFolder(paths)};
        const MenuChoice choice = runTitleScreen(gameWindow, gamepads, settings, files);
        if (choice.action == MenuChoice::Action::Quit) {
            destroyFramework();
            glfwTerminate();
            gameWindow = nullptr;
            return 0;
        }
        if (choice.action == MenuChoice::Action::WatchReplay) {
            if (const int status = openReplayFromArguments(choice.replayFile, paths, player); status >= 0) {
                destroyFramework();
                glfwTerminate();
                gameWindow = nullptr;
                return status;
            }
        } else {
            settings.computerBlue = choice.computerBlue;
            settings.computerRed = choice.computerRed;
            settings.level = choice.level;
        }
        setKeyBindings(settings.keys);
        glfwSetKeyCallback(gameWindow, keyCallback);
        glEnable(GL_CULL_FACE);
    }

    MatchSettings matchSettings;
    matchSettings.gameTimeMinutes = settings.gameTimeMinutes;
    if (player) // replay
        matchSettings = player->matchSettings();
    auto match = std::make_unique<Match>(matchSettings);
    const std::string captureFile =
        writtenFilePath(paths, settingsReader.Get("physics", "captureFile", "capture.bullet"));

    auto scene = std::make_unique<Scene>(settings);
    attachKeyCameras(scene->camera1.get(), scene->camera2.get());

    // Sound follows the match's ticks; without a device the game plays on silently.
    auto audio = std::make_unique<Audio>(settings.volume, settings.muted);
    attachKeyAudio(audio.get());

    MatchFlow flow;
    attachMatchFlow(&flow);
    LoopState loop = startMatch(*scene);
    gamepads.attach(loop); // before the recorder, which records what the pads give
    // The computer drives its cars before the recorder too; a replay drives both itself.
    if (!player)
        useComputerPlayers(settings, *scene, loop);
    // Replay: the replay drives the match being watched; every match played is recorded.
    ReplayRecorder recorder(matchSettings, player ? std::string() : writtenFilePath(paths, settings.replayFile));
    if (player) {
        player->attach(loop);
        flow.escapeQuitsAtOnce = true;
    } else {
        recorder.attach(loop);
    }
    // End replay.
    loop.tickListeners.push_back(audio->tickListener());

    // One match after another, each a new match with the same settings, until the player
    // quits (Escape twice in a match, once on its result) or closes the window. A replay is
    // watched once; its result stays until Escape.
    for (;;) {
        flow.matchBegins();
        while (loopShouldContinue(loop, *match)) {
            audio->onFrame(flow.isPaused()); // before the frame, which waits while paused
            if (player)
                player->frame(*scene, *match, loop);
            else
                runFrame(*scene, *match, loop);
        }
        // The library keeps a copy of every match recorded (an empty replayFile records none).
        if (!player && !settings.replayFile.empty() && recorder.write(*match))
            keepInLibrary(recorder.replay(), *match, paths);
        if (glfwWindowShouldClose(gameWindow))
            break;
        flow.matchOver();
        runEndOfMatchScreen(*scene, *match, [&] { return player || flow.state() == FlowState::Result; });
        if (glfwWindowShouldClose(gameWindow))
            break;
        startNextMatch(match, matchSettings, *scene, loop);
        recorder.restart(matchSettings);
    }
    attachMatchFlow(nullptr);

    attachKeyAudio(nullptr);
    audio.reset();
    attachKeyCameras(nullptr, nullptr);
    scene.reset();
    destroyFramework();
    releaseMatch(std::move(match), captureFile);
    glfwTerminate();
    gameWindow = nullptr;
    return 0;
}

#pragma once

// The game as one object. A Game owns everything a run needs: the window and its GL context,
// the scene, the sound, the devices (keyboard, pads) and their bindings, the flow between
// screens, the match and the loop's timing. Nothing of it is process-wide, so two games (two
// hidden windows, say) live side by side in one process.
//
// One frame, the same for every screen:
//   readInput()  the devices' recorded events and states -> one InputFrame (app/input/InputFrame.h)
//   update()     the global commands (sound, display switches), then the current screen's
//                update (flow, ticks, cameras, effects, sound), then the transition it returned
//   draw()       the current screen into the back buffer; changes nothing else
//   present()    the buffer swap
// frame() runs the four; tests and tools run them apart (draw twice, update without drawing).

#include "app/settings/GameSettings.h"
#include "app/input/InputFrame.h"
#include "app/input/InputStack.h"
#include "app/input/KeyControls.h"
#include "app/loop/MainLoop.h"
#include "app/loop/MatchFlow.h"
#include "app/view/MatchView.h"
#include "app/screens/OnlineScreen.h"
#include "app/screens/ScreenContext.h"
#include "app/screens/Transition.h"
#include "app/menus/Menus.h"
#include "app/input/MouseControls.h"
#include "app/replays/ReplayPlayer.h"
#include "sim/Match.h"

#include <functional>
#include <memory>
#include <string>

class Audio;
class Gamepads;
class Replay;
struct DataPaths;
class MatchScreen;
class ReplayRecorder;
class ResultScreen;
class TitleScreen;
class Scene;
class Screen;
struct GLFWwindow;

struct GameOptions {
    bool visible = true;             // tests and tools draw into a hidden window
    std::function<double()> clock;   // seconds; the window system's clock when empty
    bool sound = true;               // an OpenAL device (none: silent, as without a device)
    bool pads = true;                // SDL's game controllers
    std::string replayFile;          // where every match played is recorded; empty: nowhere
    std::string libraryFolder;       // where a copy of each recording is kept; empty: nowhere
    std::unique_ptr<ReplayPlayer> replay; // a recorded match to watch instead of playing
    std::string captureFile;         // the physics capture written at the end; empty: none
    std::function<void(const char* stage)> stageDone; // told as each start-up stage is done
    OnlineRequest online;            // a match against a player on another machine (when active);
                                     // otherwise what the title's Online page starts from
    bool startOnTitle = false;       // open on the title menu instead of a match
    MenuFiles menuFiles;             // the files the menus read and write

    // A game that tests and tools drive themselves: a hidden window, no sound, no pads, and
    // their own clock.
    void driveHidden(std::function<double()> ownClock)
    {
        visible = false;
        clock = std::move(ownClock);
        sound = false;
        pads = false;
    }
};

class Game : public ScreenContext {
public:
    // Opens the window, GL, the framework, the scene, sound and pads, and readies the first
    // match. Null on failure, with `error` the line to print ("Failed to create window", ...).
    static std::unique_ptr<Game> open(const GameSettings& settings, GameOptions options, std::string& error);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Frames until the player quits or closes the window; a match left unfinished is recorded.
    // The exit status: 0, or 1 when online play ended in a failure (refused, lost, desync).
    int run();
    void frame();

    InputFrame readInput();
    void update(const InputFrame& input);
    void draw() const;
    void present();

    bool running() const;
    void quit();

    // The match's clock ran out: its recording is written, its result and the result's menu
    // show.
    void endMatch();
    void rememberAgainstComputer();
    // One match after the last (a rematch): the same settings, the view readied for its
    // first kick-off, a new recording.
    void startNextMatch();

    // What a screen returned, carried out: the title, a match of two players or against or
    // between computer cars, a rematch, a replay to watch, online play, the result; Pop leaves
    // a replay or online play for the title (or ends the game when nothing was under it).
    // Each readies the view for what follows; a match left unfinished is recorded.
    void apply(Transition transition);
    void useSettings(const GameSettings& settings) override;

    const GameSettings& settings() const override { return gameSettings; }
    GLFWwindow* window() const { return gameWindow; }
    Scene& scene() override { return *gameScene; }
    const Scene& scene() const override { return *gameScene; }
    Match& match() override { return *currentMatch; }
    const Match& match() const override { return *currentMatch; }
    MatchFlow& flow() override { return matchFlow; }
    const MatchFlow& flow() const override { return matchFlow; }
    LoopState& loop() override { return loopState; }
    const LoopState& loop() const override { return loopState; }
    ViewSwitches& switches() override { return viewSwitches; }
    const ViewSwitches& switches() const override { return viewSwitches; }
    KeyControls& keyboard() { return keys; }
    const KeyControls& keyboard() const { return keys; }
    const KeyBindings& bindings() const override { return keys.bindings(); }
    Gamepads* pads() override { return gamepads.get(); }
    Audio* audio() { return sound.get(); }
    ReplayPlayer* replay() override { return replayPlayer.get(); }
    const ReplayPlayer* replay() const override { return replayPlayer.get(); }
    ReplayRecorder& recorder() { return *matchRecorder; }
    const Screen& screen() const;
    // Online play, while the game hosts or joins one; null otherwise.
    OnlineScreen* online() { return onlineScreen.get(); }
    bool showsResult() const;
    bool showsTitle() const;
    // The title screen; null until the game opens on it or a menu is first shown over a match.
    const TitleScreen* title() const override { return titleScreen.get(); }
    // The menus (the title's, the pause menu, the result's), made when first needed.
    TitleScreen& menus() override;
    // The game's clock (the options' seam), in seconds.
    double clockNow() const override;

private:
    Game(const GameSettings& settings, GameOptions options);
    bool start(std::string& error);
    // The scene, cameras and menus follow the framebuffer's size when it changed.
    void followWindowSize();
    // Who takes the frame's keys as the game stands now (app/input/InputStack.h); the
    // screen's share of the frame.
    InputFrame routeInput(const InputFrame& input);
    // Writes the window size the player chose into their settings file, when they chose one.
    void keepWindowSize();
    // The match's recording, once: written to its file and kept in the library.
    void writeRecording();
    // Where the match's controls come from and who hears its ticks, for the match to come:
    // pads' rumble, computer cars or the replay, the recorder, the sound.
    void wireSources();
    void playMatch(bool computerBlue, bool computerRed, BotLevel level);
    void watchReplay(std::unique_ptr<ReplayPlayer> replay);
    // Host on the settings' port, or join `address` (HOST or HOST:PORT), as --host and --join
    // do; leaving it returns to the title. False with a one-line `error` when the network
    // cannot be opened.
    bool playOnline(bool host, const std::string& address, std::string& error);
    void showTitle();
    // Online play is over for the title (the player left it); nothing of it is used after.
    void leaveOnline();
    // The end of watching a replay: back to the title when it was chosen there, otherwise
    // the end of the game (a replay named on the command line).
    void leaveReplay();

    GameSettings gameSettings;
    GameOptions options;
    MatchSettings matchSettings;
    GLFWwindow* gameWindow = nullptr;
    bool frameworkReady = false;
    std::unique_ptr<Scene> gameScene;
    std::unique_ptr<Audio> sound;
    std::unique_ptr<Gamepads> gamepads;
    std::unique_ptr<ReplayPlayer> replayPlayer;
    std::unique_ptr<ReplayRecorder> matchRecorder;
    KeyControls keys;
    MouseControls mouse;
    InputStack inputStack;
    ViewSwitches viewSwitches;
    MatchFlow matchFlow;
    LoopState loopState;
    std::unique_ptr<Match> currentMatch;
    std::unique_ptr<MatchScreen> matchScreen;
    std::unique_ptr<ResultScreen> resultScreen;
    std::unique_ptr<OnlineScreen> onlineScreen;
    std::unique_ptr<TitleScreen> titleScreen;
    bool recorded = false; // the current match's recording is written
    int chosenWidth = 0, chosenHeight = 0; // the window's size after the player resized it
    int64_t clockAtStart = 0; // the current match's remaining ticks when it began
};

// The whole run: command line, settings, the game, shutdown. The arguments are main's
// (app/shell/CommandLine.h). Returns the process exit status: 0 after a normal end, --help or
// --version, 1 after a fatal start-up failure or a replay that cannot be played, 2 for a bad
// command line.
int runGame(int argc, const char* const* argv);

// Tunes the process for the GL driver: glibc's mmap and trim thresholds, and the software
// renderer's texture filtering shortcuts. Call once, before the window system starts.
void tuneGraphicsDriver();

// Starts importing the scene's models on a worker thread, so they are ready when the scene is
// built after the window, the context and the textures. Game::open calls it before its window.
void preloadGameModels();

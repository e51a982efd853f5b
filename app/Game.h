#pragma once

#include <memory>
#include <string>

class Match;
class Replay;
struct DataPaths;
class Scene;
struct GLFWwindow;
struct LoopState;
struct MatchSettings;
struct GameSettings;

// The game window, valid from its creation until shutdown.
extern GLFWwindow* gameWindow;

// The whole run: settings, window, framework, physics, scene, play, end screen, shutdown.
// The arguments are main's (app/CommandLine.h). Returns the process exit status: 0 after a
// normal end, --help or --version, 1 after a fatal start-up failure or a replay that cannot
// be played, 2 for a bad command line.
int runGame(int argc, const char* const* argv);

// Starts importing the scene's models on a worker thread, so they are ready when the scene is
// built after the window, the context and the textures. Call once, before the window opens.
void preloadGameModels();

// Tunes the process for the GL driver: glibc's mmap and trim thresholds, and the software
// renderer's texture filtering shortcuts. Call once, before the window system starts.
void tuneGraphicsDriver();

// The game window with its OpenGL 4.3 core context, as the settings ask; null on failure.
GLFWwindow* createGameWindow(const GameSettings& settings);

// A new match with the given settings in place of the last one (whose world is released
// first, silently), the view readied for its first kick-off (readyViewForMatch).
void startNextMatch(std::unique_ptr<Match>& match, const MatchSettings& settings, Scene& scene, LoopState& loop);

// The folder of the replay library (app/ReplayLibrary.h): replays/ in the state folder.
std::string replayLibraryFolder(const DataPaths& paths);

// Adds a finished recording to the library, named by the match's score; a recording without
// a tick is not kept. A file that cannot be written is reported on one line.
void keepInLibrary(const Replay& replay, const Match& match, const DataPaths& paths);

// Ends a match's physics: writes its capture file (unless the path is empty; a file that
// cannot be written is reported on one line), releases the world and prints the release line.
void releaseMatch(std::unique_ptr<Match> match, const std::string& captureFile);

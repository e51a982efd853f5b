#pragma once

#include "app/settings/KeyBindings.h"
#include "bot/BotLevel.h"

#include <string>
#include <vector>

class SettingsReader;

// What the game reads from assets/settings.ini at start-up, with the defaults a missing
// key falls back to.
struct GameSettings {
    int width = 720;             // pixels
    int height = 680;            // pixels
    std::string title = "Ovu";
    float fovDegrees = 60.0f;    // vertical, both player views
    float nearDistance = 0.1f;
    float farDistance = 200.0f;
    double gameTimeMinutes = 3.0;
    bool fullscreen = false;
    int refreshRate = 60;        // Hz, a hint to the window system
    float brightness = 1.0f;     // ambient brightness of the scene
    // Where each match is recorded (a relative name goes below the state folder; empty
    // records nothing).
    std::string replayFile = "last-match.ovureplay";
    KeyBindings keys = defaultKeyBindings(); // section `controls`
    float volume = 0.8f;         // of all sound, 0 silent .. 1 full
    bool muted = false;          // start without sound (M toggles it during play)
    // The computer opponent (section game): the cars it drives, how well it plays, and
    // whether a lone human gets the whole window.
    bool computerBlue = false;
    bool computerRed = false;
    BotLevel level = BotLevel::Adaptive;
    std::vector<int> adaptiveHistory; // the last matches' goal differences, the player's lead (bot/AdaptiveLevel.h)
    bool singleView = true;      // against the computer: the player's view fills the window
    bool goalReplays = true;     // after each goal's banner, the goal again from the stands
    // Online play (section network): the port a host waits on and a joiner connects to when
    // the command line names none, and the ticks before local controls take effect.
    int networkPort = 7470;
    int firstPadCar = 0; // the car the first pad plugged in drives (0 blue, 1 red); the second, the other
    int inputDelay = 2; // ticks, 0..8
    // Finding games on the local network: the name a hosting game announces ("": the machine's
    // host name), the UDP port games answer on, and one address to ask instead of broadcasting.
    std::string networkName;
    int discoveryPort = 7471;
    std::string discoveryAddress;
    // The first screen: the title menu ("title"), or straight into a match ("match", also
    // for a value the game does not know).
    bool startOnTitle = false;
};

// The smallest window a player can resize the game to: every screen still reads there.
constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 300;

// Reads the keys in their fixed order; never fails.
GameSettings readGameSettings(const SettingsReader& settings);

// A width and height of 1 to kMaxWindowSide pixels. Anything else is a window the game
// cannot have (GLFW asserts on a negative size, and Mesa's software path overflows on a
// window of more than 2 GiB of pixels), so start-up fails as for any window not created.
bool windowSizeSupported(const GameSettings& settings);

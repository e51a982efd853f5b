/*
 * Turns the parsed settings file into a GameSettings value, every key falling back to the value
 * the struct already holds, and tells whether a window size is one the game will try to open.
 */
#include "app/GameSettings.h"

#include "effects/SettingsReader.h"

#include <algorithm>
#include <cmath>

GameSettings readGameSettings(const SettingsReader& settings)
{
    GameSettings s;
    s.width = settings.GetInteger("window", "width", s.width);
    s.height = settings.GetInteger("window", "height", s.height);
    s.title = settings.Get("window", "title", s.title);
    s.fovDegrees = static_cast<float>(settings.GetReal("camera", "fov", s.fovDegrees));
    s.nearDistance = static_cast<float>(settings.GetReal("camera", "near", s.nearDistance));
    s.farDistance = static_cast<float>(settings.GetReal("camera", "far", s.farDistance));
    s.gameTimeMinutes = settings.GetReal("game", "gameTime", s.gameTimeMinutes);
    s.fullscreen = settings.GetBoolean("window", "fullscreen", s.fullscreen);
    s.refreshRate = settings.GetInteger("window", "refresh rate", s.refreshRate);
    s.brightness = static_cast<float>(settings.GetReal("window", "brightness", s.brightness));
    s.replayFile = settings.Get("game", "replayFile", s.replayFile);
    s.keys = readKeyBindings(settings);
    const double volume = settings.GetReal("audio", "volume", s.volume);
    // A NaN volume keeps the default; any other value is clamped into 0..1, so 1.5 becomes 1.0 and
    // -0.2 becomes 0.0.
    if (!std::isnan(volume))
        s.volume = static_cast<float>(std::clamp(volume, 0.0, 1.0));
    s.muted = settings.GetBoolean("audio", "muted", s.muted);
    // "none", "blue", "red" or "both"; anything else leaves both cars to the players.
    const std::string computer = settings.Get("game", "computer", "none");
    s.computerBlue = computer == "blue" || computer == "both";
    s.computerRed = computer == "red" || computer == "both";
    // The level text and s.level go to parseBotLevel, which fills in the level from it.
    parseBotLevel(settings.Get("game", "level", "normal"), s.level);
    s.singleView = settings.GetBoolean("game", "singleView", s.singleView);
    // Only the exact text "title" opens the title menu; any other value, the default "match"
    // included, starts a match at once.
    s.startOnTitle = settings.Get("game", "startScreen", "match") == "title";
    return s;
}

bool windowSizeSupported(const GameSettings& settings)
{
    // Both sides must be positive and at most kMaxWindowSide; createGameWindow opens no window
    // otherwise.
    return settings.width > 0 && settings.height > 0 && settings.width <= kMaxWindowSide &&
           settings.height <= kMaxWindowSide;
}

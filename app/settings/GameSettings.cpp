/*
 * Builds the game's settings from a settings reader: values come through a CheckedSettings given
 * standard output, are converted to the field types, and the key bindings are read from the reader
 * itself. The one cross-check is the camera's far distance against the near one;
 * windowSizeSupported checks a size read here against kMaxWindowSide.
 */
#include "app/settings/GameSettings.h"

#include "app/settings/SettingsTable.h"
#include "app/settings/SettingsReader.h"
#include "bot/AdaptiveLevel.h"

#include <iostream>

GameSettings readGameSettings(const SettingsReader& reader)
{
    const CheckedSettings settings(reader, std::cout);
    GameSettings s;
    s.width = settings.integer("window", "width");
    s.height = settings.integer("window", "height");
    s.title = settings.text("window", "title");
    s.fovDegrees = static_cast<float>(settings.real("camera", "fov"));
    s.nearDistance = static_cast<float>(settings.real("camera", "near"));
    s.farDistance = static_cast<float>(settings.real("camera", "far"));
    // Each is in its range, but the far distance must lie beyond the near one too; the
    // default far distance lies beyond every near one the table allows.
    if (!(s.farDistance > s.nearDistance)) {
        const char* nearText = settings.text("camera", "near").c_str();
        const SettingKey* far = findSettingKey("camera", "far");
        // The warning shows the far value as written and the table's default for it; the fallback
        // is GameSettings' own default far distance.
        std::cout << settingWarning("camera", "far", settings.text("camera", "far"),
                                    std::string("is not above camera.near (") + nearText + ")", far->defaultValue)
                  << std::endl;
        s.farDistance = GameSettings{}.farDistance;
    }
    s.gameTimeMinutes = settings.real("game", "gameTime");
    s.fullscreen = settings.boolean("window", "fullscreen");
    s.refreshRate = settings.integer("window", "refresh rate");
    s.brightness = static_cast<float>(settings.real("window", "brightness"));
    s.replayFile = settings.text("game", "replayFile");
    s.keys = readKeyBindings(reader);
    s.volume = static_cast<float>(settings.real("audio", "volume"));
    s.muted = settings.boolean("audio", "muted");
    const std::string& computer = settings.text("game", "computer");
    // "both" sets both sides; any other text, such as "none", leaves both false.
    s.computerBlue = computer == "blue" || computer == "both";
    s.computerRed = computer == "red" || computer == "both";
    parseBotLevel(settings.text("game", "level"), s.level);
    parseAdaptiveHistory(settings.text("game", "adaptiveHistory"), s.adaptiveHistory);
    s.singleView = settings.boolean("game", "singleView");
    // Only the exact text "on" turns goal replays on; anything else is off.
    s.goalReplays = settings.text("game", "goalReplays") == "on";
    s.networkPort = settings.integer("network", "port");
    // Car index: 1 for "red", 0 for any other text.
    s.firstPadCar = settings.text("controls", "firstPad") == "red" ? 1 : 0;
    s.inputDelay = settings.integer("network", "inputDelay");
    s.networkName = settings.text("network", "name");
    s.discoveryPort = settings.integer("network", "discoveryPort");
    s.discoveryAddress = settings.text("network", "discoveryAddress");
    // Only "title" starts on the title page.
    s.startOnTitle = settings.text("game", "startScreen") == "title";
    return s;
}

bool windowSizeSupported(const GameSettings& settings)
{
    // Each side must lie in 1..kMaxWindowSide; zero or a negative size fails.
    return settings.width > 0 && settings.height > 0 && settings.width <= kMaxWindowSide &&
           settings.height <= kMaxWindowSide;
}

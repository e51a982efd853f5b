#pragma once

#include <string>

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
};

// Reads the keys in their fixed order; never fails.
GameSettings readGameSettings(const SettingsReader& settings);

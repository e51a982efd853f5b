#pragma once

#include "app/MenuInputQueue.h"
#include "app/MenuUi.h"
#include "app/Menus.h"
#include "app/Screen.h"

class Game;

// The title menu and the pages behind it (against the computer, online, settings, replays)
// as a screen of the game's flow. Its update hands the frame's input to the menus and acts on
// what the player chose: a match, a replay, or quitting; settings that can change at once
// (volume, mute, field of view, keys) change the game at once.
class TitleScreen : public Screen {
public:
    // Needs the game's GL context current.
    TitleScreen(Game& game, const MenuFiles& files);

    void update(const InputFrame& input) override;
    void draw() const override;
    bool runsMatch() const override { return false; }
    double idleSeconds() const override;

    // Shows the title page again (after a match or a replay).
    void showTitle();
    const Menus& menus() const { return pages; }

private:
    void act(const MenuChoice& choice);

    Game& game;
    MenuUi ui;
    Menus pages;
    MenuInputQueue queue;
    GameSettings applied; // what the game runs with, as the menus last changed it
    double lastNow = -1.0;
};

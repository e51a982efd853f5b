#pragma once

#include "app/menus/MenuInputQueue.h"
#include "app/menus/MenuUi.h"
#include "app/menus/Menus.h"
#include "app/screens/Screen.h"
#include "app/screens/TitleStadium.h"

class ScreenContext;

// The title menu and the pages behind it (against the computer, online, settings, replays)
// as a screen of the game's flow, over the computer's own match in the stadium. Its update hands the frame's input to the menus and returns
// what the player chose: a match, a replay, online play, or quitting; settings that can change at once
// (volume, mute, field of view, keys) change the game at once. The menus over a match (the
// pause menu, the result's) are these same menus, updated and drawn by the match's screens.
class TitleScreen : public Screen {
public:
    // Needs the game's GL context current.
    TitleScreen(ScreenContext& game, const MenuFiles& files);

    Transition update(const InputFrame& input) override;
    void draw() const override;
    bool runsMatch() const override { return false; }
    double idleSeconds() const override;
    // Keys are still to be handed to the menus: the next frame should come at once.
    bool busy() const { return queue.busy(); }

    // Shows the title page again (after a match or a replay), or the replay library (after a
    // replay opened from there).
    void showTitle(bool library = false);
    // Online play chosen here could not start: the Online page says why.
    void onlineFailed(const std::string& error) { pages.tellOnline(error); }
    const Menus& menus() const { return pages; }
    // The computer's match behind the title's pages.
    const TitleStadium& stadium() const { return liveStadium; }
    void noteResult(const std::string& note) { pages.resultNote = note; }
    // The player types into a text field: the game's own keys (M, F2, ...) are letters now.
    bool typing() const { return pages.typing(); }

    // The menus over a match: opened (settled at the frame's clock and mouse, so that they
    // can be drawn in the frame that opened them and the next key acts on the focused entry),
    // fed a frame's input (what can change at once changes the game at once), drawn over the
    // match's picture. What the player chose is the caller's.
    void showPause(bool online, const InputFrame& input);
    void showResult(const InputFrame& input);
    MenuChoice updateMenus(const InputFrame& input);
    // Q was pressed while the pause menu itself shows (not its settings page): the game ends
    // at once, as the menu says. `openedByEscape`: the menu opened in this frame, at Escape's
    // release; only a Q after that counts.
    bool quitKeyPressed(const InputFrame& input, bool openedByEscape = false) const;
    void drawMenus() const { pages.draw(); }
    // The window's framebuffer has a new size: the menus lay out for it from the next frame.
    void resize(int width, int height) { ui.resize(width, height); }

private:
    // The menu's first frames put together without input (it was opened by a key whose
    // commands the match took).
    void settleMenus(const InputFrame& input);
    Transition act(const MenuChoice& choice);

    ScreenContext& game;
    MenuUi ui;
    Menus pages;
    MenuInputQueue queue;
    TitleStadium liveStadium;
    GameSettings applied; // what the game runs with, as the menus last changed it
    double lastNow = -1.0;
};

#pragma once

// Where a run of the game stands between matches and around them: playing, paused, the pause
// menu open, showing a result. The input frame's commands ask for changes; the game
// reads the state and shows the screen that goes with it. Knows nothing of drawing or of the
// match's rules.
enum class FlowState {
    Playing,   // a match runs (kick-offs included)
    Paused,    // the match stands still under the pause sign (P)
    Menu,      // the match stands still under the pause menu (Escape)
    Result,    // the clock ran out; the result is shown
    Rematch,   // the player asked for a new match on the result screen
    Title,     // the title menu; no match runs
};

class MatchFlow {
public:
    // P, or a pad's Start during a match: pauses, or resumes a paused match (also from the
    // pause menu). Nothing on the result screen.
    void togglePause();
    // Escape: true when the game should quit now (on the result screen, or when
    // escapeQuitsAtOnce); otherwise opens the pause menu, or closes it and resumes.
    bool escape();
    // The pause menu's Resume.
    void resume();
    // The pause menu's Controls: the controls help over the paused match, until it is closed
    // (closeHelp) and the menu shows again.
    void showControls();
    void closeHelp();
    // Enter, or a pad's A or Start: a new match, on the result screen only.
    void playAgain();
    // F1: shows or hides the controls help; hides the opening help if that is shown. Nothing
    // in a replay.
    void toggleHelp();
    // Any key or button pressed (F1 aside, which acts on its release): ends the opening help,
    // and with it the wait of the first kick-off.
    void keyPressed();

    // The game's side: a match begins (the first of a run shows the opening help for its
    // first kick-off), a kick-off ended (the match's event), its clock ran out.
    void matchBegins();
    void kickoffOver();
    void matchOver();
    // The title menu is shown (at the start, or a match or replay was left for it).
    void showTitle();

    FlowState state() const { return current; }
    bool isPaused() const { return current == FlowState::Paused || current == FlowState::Menu; }
    // The pause menu is what the player sees (not the controls help opened from it).
    bool menuShown() const { return current == FlowState::Menu && !helpVisible(); }
    bool helpVisible() const { return helpOn || openingHelp; }
    bool isOpeningHelp() const { return openingHelp && !helpOn; }
    // The match stands still: paused, or the controls help is read (the opening help holds the
    // first kick-off until a key is pressed, so its countdown starts when the players are ready).
    bool holdsMatch() const { return isPaused() || helpVisible(); }

    // A replay has nothing to lose and no menu: its first Escape quits.
    bool escapeQuitsAtOnce = false;
    // A replay has no players to show the controls to: no help opens in it.
    bool helpOffered = true;

private:
    FlowState current = FlowState::Playing;
    bool helpOn = false;       // F1's switch
    bool openingHelp = false;  // shown for the first kick-off of a run until a key is pressed
    int matchesBegun = 0;
};

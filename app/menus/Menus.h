#pragma once

#include "app/settings/GameSettings.h"
#include "app/settings/SettingsWriter.h"
#include "app/menus/GamesPage.h"
#include "app/menus/MenuUi.h"
#include "app/replays/ReplayLibrary.h"

#include <string>
#include <vector>

// Where the player's files are, for the menus that read and write them.
struct MenuFiles {
    std::string playerSettings;  // $XDG_CONFIG_HOME/ovu/settings.ini ("" when there is no home)
    std::string shippedSettings; // assets/settings.ini
    std::string replayFolder;    // the replay library
    std::string recentAddresses; // the addresses joined last (app/settings/RecentAddresses.h); "": none kept
};

// What the player chose on the title screen, or on a menu over a match.
struct MenuChoice {
    enum class Action {
        None,
        Play,        // a match (the title)
        WatchReplay, // a recorded match (the replay library)
        Quit,
        Resume,      // the pause menu closes; the match goes on
        Controls,    // the controls help, over the paused match
        Leave,       // the match ends; the title shows
        PlayAgain,   // another match (the result)
        Online,      // host (`host`) or join `address` over the network
    } action = Action::None;
    bool computerBlue = false;  // Play: the cars the computer drives
    bool computerRed = false;
    BotLevel level = BotLevel::Normal;
    std::string replayFile;     // WatchReplay
    bool host = false;          // Online: wait for a player; otherwise join `address`
    std::string address;        // Online: HOST or HOST:PORT
};

// The title screen and the pages behind it: against the computer, online, settings and the
// replay library; and the menus over a match: the pause menu (whose Settings is the title's
// settings page) and the result's. A screen of the game's flow: update(input) builds the
// frame's widgets and may change anything; draw() only draws them.
class Menus {
public:
    enum class Page { Title, Computer, Online, Games, Settings, Replays, Pause, Result };

    // The word that tells the player Q quits at once from the pause menu.
    static constexpr const char* kQuitKeyHint = "Q  quits at once";

    Menus(MenuUi& ui, GameSettings settings, MenuFiles files);

    MenuChoice update(const MenuInput& input, double seconds);
    void draw() const { ui.draw(); }

    Page page() const { return current; }
    // The settings as the player left them (saved or not).
    const GameSettings& settings() const { return chosen; }
    // The last save's problem, "" after a good one.
    const std::string& saveError() const { return saveProblem; }
    const std::vector<ReplayEntry>& replays() const { return library; }
    // What the controls part last said (a key taken, refused, or waited for).
    const std::string& controlsMessage() const { return rebindMessage; }
    // A car's key is being chosen: the next key pressed is its new key.
    bool waitingForKey() const { return rebindingCar >= 0; }
    // Back to the title page, its first entry focused (the game returns here after a match).
    void showTitle() { open(Page::Title); }
    // The replay library, read afresh (the game returns here from a replay opened in it).
    void showLibrary() { open(Page::Replays); }
    // The pause menu over a match: Resume, Controls, Settings, Leave to the title, Quit; online
    // (where nothing pauses) only Leave and Quit. Escape on it resumes.
    void showPause(bool online);
    // The result's menu: Play again (focused), Title, Quit. Escape on it quits.
    void showResult();
    // A line under the replay library (a replay that could not be opened).
    void tellLibrary(const std::string& message) { libraryMessage = message; }
    // A line on the Online page (the network could not be opened).
    void tellOnline(const std::string& message) { onlineMessage = message; }
    // The addresses the Online page offers, newest first.
    const std::vector<std::string>& recentAddresses() const { return recent; }
    // Online -> Games on this network, while it shows.
    const GamesPage& gamesPage() const { return games; }
    // A text field is being typed into: keys are letters, not the game's commands.
    bool typing() const { return typingText; }

    // A line the result page shows above its buttons: the level the adaptive computer ended at.
    std::string resultNote;

private:
    void open(Page page);
    void focusIfOpened();
    bool stepped(int& value, int low, int high, int step = 1);
    // Opens `page` with the focus on its entry `entry` (the one the player came from).
    void returnTo(Page page, const char* entry);
    void focusIfReturning(const char* entry);
    // Back from the settings: at once when nothing is unsaved, otherwise the question whether
    // to save or discard the changes.
    void leaveSettings();
    void unsavedQuestion();
    void backToSettings();
    void keyTable();
    // The player's settings file changed by `changes`; false (with saveProblem) when it could
    // not be written.
    bool write(const std::vector<SettingChange>& changes);
    std::vector<SettingChange> unsavedChanges() const;
    // The level chosen on the Against the computer page is kept for the next start.
    void keepLevel();
    // The controls message as a line at the bottom of the window, over the page.
    void messageBar(const std::string& message);
    void title(MenuChoice& choice);
    void levelChoice();
    void computer(MenuChoice& choice);
    void online(MenuChoice& choice);
    void join(MenuChoice& choice, const std::string& address);
    void gamesList(MenuChoice& choice);
    void settingsPage(const MenuInput& input);
    void replaysPage(MenuChoice& choice);
    void pausePage(MenuChoice& choice);
    void resultPage(MenuChoice& choice);
    void buildFrame(const MenuInput& input, double seconds, MenuChoice& choice);
    bool backPressed(const MenuInput& input);
    void save();

    MenuUi& ui;
    GameSettings chosen;
    GameSettings saved;
    MenuFiles files;
    Page current = Page::Title;
    Page settingsBack = Page::Title;   // where the settings page's Back leads
    bool onlinePause = false;          // the pause menu of online play: the match runs on
    bool pageOpened = true;            // focus the page's first widget on its first frame
    bool backWasHeld = true;           // a held Escape from before acts on release only once
    bool leftHeld = false, rightHeld = false;     // last frame
    bool leftTapped = false, rightTapped = false; // this frame
    int computerCar = 1;               // the car the computer drives against a human: 0 blue, 1 red
    int rebindingCar = -1;             // the car and action waiting for a key, -1 for none
    int rebindingAction = 0;
    std::string rebindMessage;
    std::string returnFocus;           // the entry the page focuses when it opens ("": its first)
    bool askingToSave = false;         // Back with unsaved changes: save or discard?
    std::string saveProblem;
    std::string savedMessage;
    std::vector<ReplayEntry> library;
    std::string libraryMessage;
    std::string deleteAsked;       // the replay whose Delete asks to confirm; empty: none
    bool deleteFocus = false;      // its Keep takes the focus in the next drawing
    bool focusLibraryBack = false; // Back takes the focus in the next drawing
    std::vector<std::string> recent;   // the Online page's addresses
    char addressField[260] = {};       // what the player typed: HOST or HOST:PORT
    std::string onlineMessage;
    bool typingText = false;           // the address field was being edited last frame
    GamesPage games;
    double clock = 0.0;                // seconds of menu frames, for the games list's questions
};

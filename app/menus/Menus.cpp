/*
 * Runs the game's menu pages over one MenuUi. update() turns Escape, Left and Right into one-frame
 * presses, resolves a key being rebound and gives Escape its meaning on each page; buildFrame()
 * then lays out the current page's window between the ui's beginFrame and endFrame and calls that
 * page's builder. Pages change through open(), which resets the per-page state and loads what the
 * page lists. Settings edit `chosen`, while `saved` mirrors what was last written; unsavedChanges
 * compares the two and write hands the differences to saveSettings. pageOpened and returnFocus
 * decide which entry takes the focus when a page appears.
 */
#include "app/menus/Menus.h"

#include "app/menus/MenuWidgets.h"
#include "app/settings/KeyLabels.h"
#include "app/settings/RecentAddresses.h"
#include "app/settings/SettingsWriter.h"
#include "bot/LearnedPolicy.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// The window sizes offered; the player's own size is offered too when it is none of them.
constexpr int kWindowSizes[][2] = {{720, 680}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};

// The precision comes from `places`: 0.75 with 2 gives "0.75", and 7.0 with 0 gives "7".
std::string decimal(double value, int places)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

// Fractions of a second are dropped: 125.9 gives "2:05".
std::string lengthText(double seconds)
{
    const int whole = static_cast<int>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

// The computer's levels in BotLevel's order, as the menus show them (the settings write botLevelName).
const char* const kLevelNames[] = {"Easy", "Normal", "Hard", "Adaptive", "Learned"};

// Index 0 is blue and index 1 is red, matching kTeamNames, so a car's tile shows its team's colour
// when chosen.
const float kTeamTiles[2][4] = {{MenuUi::kBlue[0], MenuUi::kBlue[1], MenuUi::kBlue[2], 1.0f},
                                {MenuUi::kRed[0], MenuUi::kRed[1], MenuUi::kRed[2], 1.0f}};
const char* const kTeamNames[2] = {"Blue", "Red"};

constexpr int kVolumeStep = 5; // percent a press of Left or Right moves the volume

// The settings' bar before the page has said anything.
const std::string kSettingsHint = "Left and Right change a value, Enter chooses";

// A car's keys for a player, one a line when they do not fit `width` side by side.
std::string keysLabel(const KeyList& keys, float width)
{
    // Builds both forms in one pass, comma-separated and one key per line, then returns the single
    // line when it fits `width`; an empty list gives an empty string.
    std::string line, lines;
    for (Key key : keys) {
        line += (line.empty() ? "" : ", ") + keyLabel(key);
        lines += (lines.empty() ? "" : "\n") + keyLabel(key);
    }
    return ImGui::CalcTextSize(line.c_str()).x <= width ? line : lines;
}

}

// `chosen` and `saved` start equal, so at first there is nothing unsaved.
Menus::Menus(MenuUi& ui, GameSettings settings, MenuFiles files)
    : ui(ui), chosen(settings), saved(std::move(settings)), files(std::move(files))
{
}

// Each page starts clean: no pending question, rebind or message. pageOpened asks the next build
// to put the focus on an entry.
void Menus::open(Page page)
{
    // Cleared here, so returnTo has to set its entry after calling open.
    returnFocus.clear();
    askingToSave = false;
    // Only the title resets where Settings returns to; showPause sets it to Pause before opening.
    if (page == Page::Title)
        settingsBack = Page::Title;
    current = page;
    pageOpened = true;
    typingText = false;
    rebindingCar = -1;
    rebindMessage.clear();
    savedMessage.clear();
    if (page == Page::Replays)
        library = listReplays(files.replayFolder);
    // Only the Games page keeps the network listing open; opening any other page closes it.
    if (page == Page::Games)
        games.open(static_cast<uint16_t>(chosen.discoveryPort), chosen.discoveryAddress);
    else
        games.close();
    if (page == Page::Online) {
        onlineMessage.clear();
        // An empty path means no file is kept, so no list is read. The field is prefilled with the
        // most recent address, cut to the field's size by snprintf.
        recent = files.recentAddresses.empty() ? std::vector<std::string>{} : readRecentAddresses(files.recentAddresses);
        const std::string first = recent.empty() ? std::string() : recent.front();
        std::snprintf(addressField, sizeof addressField, "%s", first.c_str());
    }
}

// True only in the frame where Escape goes from up to down, so holding it acts once.
bool Menus::backPressed(const MenuInput& input)
{
    const bool held = input.keys[MenuInput::Escape];
    const bool pressed = held && !backWasHeld;
    backWasHeld = held;
    return pressed;
}

// Must be called right after the widget it steps, because it asks whether ImGui's last item has
// the focus.
bool Menus::stepped(int& value, int low, int high, int step)
{
    // Left and Right (keys, d-pad or stick) move the focused slider by one step, as a player
    // expects; ImGui alone would want the slider activated first.
    if (!ImGui::IsItemFocused())
        return false;
    const int before = value;
    // Worked example: value 50, step 5 and a Right tap give 55; Left and Right tapped together
    // cancel out. The result stays within low..high.
    value = std::clamp(value + step * ((rightTapped ? 1 : 0) - (leftTapped ? 1 : 0)), low, high);
    return value != before;
}

void Menus::showPause(bool online)
{
    // Kept for pausePage, which offers only Leave and Quit when the match cannot stop.
    onlinePause = online;
    settingsBack = Page::Pause;
    open(Page::Pause);
}

void Menus::showResult()
{
    settingsBack = Page::Title;
    open(Page::Result);
}

MenuChoice Menus::update(const MenuInput& input, double seconds)
{
    MenuChoice choice;
    // The running total is passed to games.build.
    clock += seconds;
    const bool back = backPressed(input);
    const bool left = input.keys[MenuInput::Left];
    const bool right = input.keys[MenuInput::Right];
    // Taps are edges, like Escape's, so holding Left moves a slider by one step only.
    leftTapped = left && !leftHeld;
    rightTapped = right && !rightHeld;
    leftHeld = left;
    rightHeld = right;
    // While a car's key is being chosen, every key is that key: nothing moves the focus.
    const bool rebinding = rebindingCar >= 0;
    // The first key pressed while a car's key is awaited ends the wait, whatever the key.
    if (rebinding && input.keyPressed != Key::None) {
        const CarAction action = static_cast<CarAction>(rebindingAction);
        const std::string name = actionLabel(rebindingCar, action);
        const Key key = input.keyPressed;
        int owner = 0;
        CarAction owned = CarAction::Forward;
        // The tests run in order: Escape keeps the old keys, a key that keyRefusal accepts is
        // taken, and otherwise the message names the reason: a key without a label, a key bound to
        // another action, or one of the game's own keys.
        if (key == Key::Escape) {
            rebindMessage = name + " keeps " + keysLabel(chosen.keys.keys[rebindingCar][rebindingAction], FLT_MAX);
        } else if (keyRefusal(chosen.keys, rebindingCar, action, key).empty()) {
            // The new key replaces all of that action's keys with this one alone.
            chosen.keys.keys[rebindingCar][rebindingAction] = {key};
            rebindMessage = name + " is now " + keyLabel(key);
        } else if (keyLabel(key).empty()) {
            rebindMessage = "That key cannot be used: choose another";
        } else if (chosen.keys.find(key, owner, owned)) {
            rebindMessage = keyLabel(key) + " is already " + actionLabel(owner, owned);
        } else {
            rebindMessage = keyLabel(key) + " is one of the game's own keys";
        }
        rebindingCar = -1;
        // Marks Escape as already held, so the press that ended the wait is not also read as Back
        // in a later frame.
        backWasHeld = true;
    } else if (back && !rebinding && !typingText) { // Escape in a text field only ends the typing
        switch (current) {
        case Page::Title: break;
        case Page::Pause: choice.action = MenuChoice::Action::Resume; break; // Escape again resumes
        case Page::Result: choice.action = MenuChoice::Action::Quit; break;  // as it always did
        case Page::Settings:
            if (askingToSave)
                backToSettings(); // Escape on the question: nothing is lost
            else
                leaveSettings();
            break;
        case Page::Computer: returnTo(Page::Title, "Against the computer"); break;
        case Page::Online: returnTo(Page::Title, "Online"); break;
        case Page::Replays: returnTo(Page::Title, "Replays"); break;
        case Page::Games: open(Page::Online); break;
        default: break;
        }
    }

    // `rebinding` was read before the key was handled, so the frame that resolves a rebind also
    // builds with an empty input; no key or click reaches the widgets while a key is being chosen.
    buildFrame(rebinding ? MenuInput{} : input, seconds, choice);
    return choice;
}

void Menus::buildFrame(const MenuInput& input, double seconds, MenuChoice& choice)
{
    ui.beginFrame(input, seconds);
    const float w = static_cast<float>(ui.width()), h = static_cast<float>(ui.height());
    const float font = ui.fontSize();
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    const bool withLogo = current == Page::Title || current == Page::Computer;
    // The settings' messages stand in a bar at the bottom, always there, so that the page
    // above it never moves and what the page says is never under its bottom edge.
    const std::string& message = !saveProblem.empty() ? saveProblem : !rebindMessage.empty() ? rebindMessage : savedMessage;
    const bool bar = current == Page::Settings && !askingToSave;
    // The bar's height is held back from the full-height column, so the page ends where the bar
    // begins.
    const float barHeight = bar ? font * 2.2f : 0.0f;
    if (current == Page::Pause || current == Page::Result) {
        // A panel over the match's picture, as high as its entries: the pause menu in the
        // middle, the result's one row low down, below the score.
        const bool pause = current == Page::Pause;
        // With a 40-pixel font in a 1280-wide window, the pause panel is min(1228.8, 480) = 480
        // pixels wide and the result's is 720.
        const float column = std::min(w * 0.96f, font * (pause ? 12.0f : 18.0f));
        // The pivot puts the pause panel's centre in the window's centre, and the result panel's
        // bottom edge 3 % above the window's bottom.
        ImGui::SetNextWindowPos(pause ? ImVec2(w * 0.5f, h * 0.5f) : ImVec2(w * 0.5f, h * 0.97f), ImGuiCond_Always,
                                pause ? ImVec2(0.5f, 0.5f) : ImVec2(0.5f, 1.0f));
        // The width is fixed to the column; AlwaysAutoResize sets the height from the entries, at
        // most the window's height.
        ImGui::SetNextWindowSizeConstraints(ImVec2(column, 0.0f), ImVec2(column, h));
        ImGui::Begin("##overMatch", nullptr, flags | ImGuiWindowFlags_AlwaysAutoResize);
    } else if (withLogo) {
        // The game's name over the stadium, and under it a panel as high as its entries,
        // narrow enough that the match behind shows on either side.
        const float logo = std::round(font * (current == Page::Title ? 2.2f : 1.6f));
        const float top = std::round(h * 0.03f);
        drawLogo(w * 0.5f, top, logo);
        const float below = top + logo + font * 0.5f;
        const float column = std::min(w * 0.96f, font * (current == Page::Title ? 11.0f : 16.0f));
        ImGui::SetNextWindowPos(ImVec2(w * 0.5f, below), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
        // The panel may grow down to the window's bottom, and is allowed at least one line of
        // height even when the logo takes the whole height.
        ImGui::SetNextWindowSizeConstraints(ImVec2(column, 0.0f), ImVec2(column, std::max(font, h - below)));
        ImGui::Begin("##menus", nullptr, flags | ImGuiWindowFlags_AlwaysAutoResize);
    } else {
        // One centred column over the whole height, as wide as the text needs and the window
        // allows; the stadium (or the paused match) shows on either side.
        const float column = std::min(w, font * 20.0f);
        // Starts at the top, centred across; its height stops at the message bar when the bar is
        // there.
        ImGui::SetNextWindowPos(ImVec2((w - column) * 0.5f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(column, h - barHeight));
        ImGui::Begin("##menus", nullptr, flags);
    }
    // On a page's first frame the panel takes the window focus, so keyboard and pad navigation act
    // on it.
    if (pageOpened)
        ImGui::FocusWindow(ImGui::GetCurrentWindow());
    switch (current) {
    case Page::Title: title(choice); break;
    case Page::Computer: computer(choice); break;
    case Page::Online: online(choice); break;
    case Page::Games: gamesList(choice); break;
    case Page::Settings:
        if (askingToSave)
            unsavedQuestion();
        else
            settingsPage(input);
        break;
    case Page::Replays: replaysPage(choice); break;
    case Page::Pause: pausePage(choice); break;
    case Page::Result: resultPage(choice); break;
    }
    ImGui::End();
    // Built after the page's window is ended, as a window of its own.
    if (bar)
        messageBar(message.empty() ? kSettingsHint : message);
    ui.endFrame();
}

void Menus::messageBar(const std::string& message)
{
    const float w = static_cast<float>(ui.width()), h = static_cast<float>(ui.height());
    // The same width and centring as the settings column, so the bar lines up under it.
    const float column = std::min(w, ui.fontSize() * 20.0f);
    const float height = ui.fontSize() * 2.2f;
    ImGui::SetNextWindowPos(ImVec2((w - column) * 0.5f, h - height));
    ImGui::SetNextWindowSize(ImVec2(column, height));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.02f, 0.03f, 0.08f, 0.92f));
    // With NoInputs, NoNav and NoFocusOnAppearing, the bar never takes the focus or a click from
    // the page.
    ImGui::Begin("##message", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing);
    // A long message shrinks to the bar's width rather than being cut off.
    const float wide = ImGui::CalcTextSize(message.c_str()).x;
    const float room = ImGui::GetContentRegionAvail().x;
    // Worked example: a message 800 wide with 400 of room is drawn at half size; the scale never
    // goes below 0.5.
    if (wide > room)
        ImGui::SetWindowFontScale(std::max(0.5f, room / wide));
    // Measured again after the scale is set, so the text is centred at its drawn size.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (room - ImGui::CalcTextSize(message.c_str()).x) * 0.5f));
    // The hint is told apart by its text: it is drawn dim, every other message in gold.
    if (message == kSettingsHint)
        ImGui::TextDisabled("%s", message.c_str());
    else
        ImGui::TextColored(ImVec4(MenuUi::kGold[0], MenuUi::kGold[1], MenuUi::kGold[2], 1.0f), "%s", message.c_str());
    ImGui::SetWindowFontScale(1.0f);
    ImGui::End();
    // Popped after End because the window's background takes the colour when the window begins.
    ImGui::PopStyleColor();
}

void Menus::pausePage(MenuChoice& choice)
{
    centredHeading(onlinePause ? "ONLINE" : "PAUSE", 1.5f);
    if (onlinePause) {
        // Nothing stops the other player's game: the match runs on under this menu.
        ImGui::TextWrapped("The match goes on");
        // The click is kept first, because focusIfOpened must follow right after the button it
        // focuses.
        const bool leave = bigButton("Leave");
        focusIfOpened();
        if (leave)
            choice.action = MenuChoice::Action::Leave;
    } else {
        const bool resume = bigButton("Resume");
        focusIfOpened();
        if (resume)
            choice.action = MenuChoice::Action::Resume;
        if (bigButton("Controls"))
            choice.action = MenuChoice::Action::Controls;
        if (bigButton("Settings"))
            open(Page::Settings);
        if (bigButton("Leave to the title"))
            choice.action = MenuChoice::Action::Leave;
    }
    if (bigButton("Quit"))
        choice.action = MenuChoice::Action::Quit;
    ImGui::TextDisabled("%s", kQuitKeyHint);
}

void Menus::resultPage(MenuChoice& choice)
{
    if (!resultNote.empty())
        ImGui::TextUnformatted(resultNote.c_str());
    // One row: Left and Right move along it; Enter plays again at once.
    const float third = (ImGui::GetContentRegionAvail().x - 2.0f * ImGui::GetStyle().ItemSpacing.x) / 3.0f;
    const bool again = ImGui::Button("Play again", ImVec2(third, 0.0f));
    focusIfOpened();
    if (again)
        choice.action = MenuChoice::Action::PlayAgain;
    ImGui::SameLine();
    if (ImGui::Button("Title", ImVec2(third, 0.0f)))
        choice.action = MenuChoice::Action::Leave;
    ImGui::SameLine();
    if (ImGui::Button("Quit", ImVec2(third, 0.0f)))
        choice.action = MenuChoice::Action::Quit;
}

// Acts on ImGui's last item, so it must come right after the widget that should take the focus.
// pageOpened is cleared only once the focus is set, so a panel that skipped its widgets tries
// again in the next frame.
void Menus::focusIfOpened()
{
    // A new page puts the focus on its first widget, without starting to edit it, unless the
    // player came back to it from a page behind one of its entries. A panel that sizes itself
    // skips its widgets in its very first frame: the focus waits for them.
    if (pageOpened && returnFocus.empty() && !ImGui::GetCurrentWindow()->SkipItems) {
        ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
        GImGui->NavDisableHighlight = false; // focused as by the keyboard: Enter acts at once
        GImGui->NavDisableMouseHover = true; // and filled as the keyboard's focus is
        pageOpened = false;
    }
}

// Takes the focus on a returning page only for the entry whose name matches; focusIfOpened stays
// out because returnFocus is not empty, and clearing it here ends the return.
void Menus::focusIfReturning(const char* entry)
{
    if (pageOpened && returnFocus == entry && !ImGui::GetCurrentWindow()->SkipItems) {
        ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
        GImGui->NavDisableHighlight = false;
        GImGui->NavDisableMouseHover = true;
        pageOpened = false;
        returnFocus.clear();
    }
}

void Menus::returnTo(Page page, const char* entry)
{
    // open() clears returnFocus, so the entry is set after it.
    open(page);
    returnFocus = entry;
}

void Menus::title(MenuChoice& choice)
{
    // The game's name stands above the panel as its logo.
    const bool twoPlayers = bigButton("Two players");
    focusIfOpened();
    if (twoPlayers) {
        choice.action = MenuChoice::Action::Play;
        // Passes the level along; the game decides what it does with it.
        choice.level = chosen.level;
    }
    if (bigButton("Against the computer"))
        open(Page::Computer);
    focusIfReturning("Against the computer");
    if (bigButton("Watch the computer")) {
        choice.action = MenuChoice::Action::Play;
        // Both cars are driven by the computer.
        choice.computerBlue = choice.computerRed = true;
        choice.level = chosen.level;
    }
    if (bigButton("Online"))
        open(Page::Online);
    focusIfReturning("Online");
    if (bigButton("Replays"))
        open(Page::Replays);
    focusIfReturning("Replays");
    if (bigButton("Settings"))
        open(Page::Settings);
    focusIfReturning("Settings");
    if (bigButton("Quit"))
        choice.action = MenuChoice::Action::Quit;
}

void Menus::levelChoice()
{
    int level = static_cast<int>(chosen.level);
    // The learned level is offered when its network is there to play it.
    const int offered = static_cast<int>(std::size(kLevelNames)) - (LearnedPolicy::shipped() ? 0 : 1);
    // The first level tile takes the focus when the computer page opens; on the settings page the
    // volume slider has already used pageOpened, so it does nothing there.
    choiceTiles("##levels", kLevelNames, offered, level, nullptr, [this] { focusIfOpened(); });
    chosen.level = static_cast<BotLevel>(level);
}

void Menus::computer(MenuChoice& choice)
{
    centredHeading("Against the computer", 1.0f);
    ImGui::TextUnformatted("Level");
    levelChoice();
    ImGui::TextUnformatted("Your car");
    // The tiles show the player's car and computerCar holds the other: with computerCar 1 (red),
    // the Blue tile is the chosen one.
    int yours = 1 - computerCar;
    choiceTiles("##car", kTeamNames, 2, yours, kTeamTiles);
    computerCar = 1 - yours;
    if (bigButton("Start")) {
        choice.action = MenuChoice::Action::Play;
        choice.computerBlue = computerCar == 0;
        choice.computerRed = computerCar == 1;
        choice.level = chosen.level;
        // The level is written as the match starts, so it is kept without going through the
        // settings page.
        keepLevel();
    }
    if (bigButton("Back"))
        returnTo(Page::Title, "Against the computer");
}

void Menus::keepLevel()
{
    // Nothing is written when the level is the saved one or no player settings file is set.
    if (chosen.level == saved.level || files.playerSettings.empty())
        return;
    // `saved` follows only a write that succeeded, so unsavedChanges still reports a level that
    // could not be written.
    if (write({{"game", "level", botLevelName(chosen.level)}}))
        saved.level = chosen.level;
}

void Menus::join(MenuChoice& choice, const std::string& address)
{
    // A refused address leaves `choice` untouched; only the message tells the player.
    if (!validJoinAddress(address)) {
        onlineMessage = "Not an address to join: '" + address + "' (HOST or HOST:PORT)";
        return;
    }
    choice.action = MenuChoice::Action::Online;
    choice.host = false;
    choice.address = address;
    // Kept as it is chosen: a host that does not answer is still the one the player meant.
    recent = withRecentAddress(recent, address);
    std::string error;
    // A failed write still leaves the join in `choice`; the error is shown on the page.
    if (!files.recentAddresses.empty() && !writeRecentAddresses(files.recentAddresses, recent, error))
        onlineMessage = error;
}

void Menus::online(MenuChoice& choice)
{
    centredHeading("Online", 1.0f);
    const std::string hostLabel = "Host on port " + std::to_string(chosen.networkPort);
    const bool host = bigButton(hostLabel.c_str());
    focusIfOpened();
    if (host) {
        choice.action = MenuChoice::Action::Online;
        choice.host = true;
    }
    if (bigButton("Games on this network"))
        open(Page::Games);
    ImGui::TextUnformatted("Join (HOST or HOST:PORT)");
    ImGui::PushItemWidth(-FLT_MIN);
    const bool entered = ImGui::InputText("##address", addressField, sizeof addressField,
                                          ImGuiInputTextFlags_CharsNoBlank | ImGuiInputTextFlags_EnterReturnsTrue |
                                              ImGuiInputTextFlags_AutoSelectAll);
    // While the field is active, update() lets Escape end the typing instead of leaving the page.
    typingText = ImGui::IsItemActive();
    ImGui::PopItemWidth();
    // Enter in the field, returned by EnterReturnsTrue, joins as the button does.
    if (bigButton("Join") || entered)
        join(choice, addressField);
    if (!recent.empty())
        ImGui::TextUnformatted("Joined last");
    for (size_t i = 0; i < recent.size(); ++i) {
        // Rows are told apart by their index, so two buttons with the same address stay distinct.
        ImGui::PushID(static_cast<int>(i));
        if (bigButton(recent[i].c_str())) {
            const std::string address = recent[i]; // join() reorders the list
            join(choice, address);
        }
        ImGui::PopID();
    }
    if (!onlineMessage.empty())
        ImGui::TextWrapped("%s", onlineMessage.c_str());
    if (bigButton("Back"))
        returnTo(Page::Title, "Online");
}

void Menus::gamesList(MenuChoice& choice)
{
    bool back = false;
    // A non-empty address is a game the player picked, joined as a typed one would be; `back` asks
    // for the Online page.
    const std::string address = games.build(clock, [this] { focusIfOpened(); }, back);
    if (!address.empty())
        join(choice, address);
    if (back)
        open(Page::Online);
}

void Menus::settingsPage(const MenuInput&)
{
    centredHeading("Settings", 1.0f);
    // Save and Back stand first, one step up from the first setting.
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    const bool saveNow = ImGui::Button("Save", ImVec2(half, 0.0f));
    ImGui::SameLine();
    const bool back = ImGui::Button("Back", ImVec2(half, 0.0f));
    ImGui::Separator();
    ImGui::PushItemWidth(-FLT_MIN);

    // The slider works in whole percents.
    int volume = static_cast<int>(std::lround(chosen.volume * 100.0f));
    ImGui::TextUnformatted("Volume");
    bool volumeMoved = ImGui::SliderInt("##volume", &volume, 0, 100, "%d %%");
    // Both calls follow the slider: on a page just opened it takes the focus, and on a return from
    // the unsaved question it does too.
    focusIfOpened();
    focusIfReturning("Volume");
    // A focused slider stepped by Left or Right counts as moved as well.
    volumeMoved |= stepped(volume, 0, 100, kVolumeStep);
    if (volumeMoved)
        chosen.volume = static_cast<float>(volume / kVolumeStep * kVolumeStep) / 100.0f; // whole steps
    ImGui::Checkbox("Mute", &chosen.muted);

    // A value outside 1..10 is shown at the nearest end.
    int minutes = std::clamp(static_cast<int>(std::lround(chosen.gameTimeMinutes)), 1, 10);
    ImGui::TextUnformatted("Match length");
    // The bitwise | runs stepped() even when the slider has already changed, so its tap is never
    // skipped.
    if (ImGui::SliderInt("##minutes", &minutes, 1, 10, minutes == 1 ? "%d minute" : "%d minutes") |
        stepped(minutes, 1, 10))
        chosen.gameTimeMinutes = minutes;

    int fov = static_cast<int>(std::lround(chosen.fovDegrees));
    ImGui::TextUnformatted("Field of view");
    if (ImGui::SliderInt("##fov", &fov, 40, 110, "%d degrees") | stepped(fov, 40, 110))
        chosen.fovDegrees = static_cast<float>(fov);

    ImGui::TextUnformatted("Computer level");
    levelChoice();
    ImGui::Checkbox("Against the computer: my view alone", &chosen.singleView);
    ImGui::Checkbox("Goal replays", &chosen.goalReplays);

    ImGui::TextUnformatted("Window size (from the next start)");
    char current[32];
    std::snprintf(current, sizeof current, "%d x %d", chosen.width, chosen.height);
    // The preview shows the current size even when it is none of the offered ones; then no entry
    // is marked selected.
    if (ImGui::BeginCombo("##size", current)) {
        for (const auto& size : kWindowSizes) {
            char label[32];
            std::snprintf(label, sizeof label, "%d x %d", size[0], size[1]);
            const bool selected = size[0] == chosen.width && size[1] == chosen.height;
            if (ImGui::Selectable(label, selected)) {
                chosen.width = size[0];
                chosen.height = size[1];
            }
        }
        ImGui::EndCombo();
    }
    ImGui::Checkbox("Full screen (from the next start)", &chosen.fullscreen);
    ImGui::PopItemWidth();

    ImGui::Separator();
    ImGui::TextWrapped("Controls: choose one, then press its new key");
    keyTable();
    if (bigButton("Default keys")) {
        chosen.keys = defaultKeyBindings();
        rebindMessage = "The default keys are back";
    }
    ImGui::TextUnformatted("The first pad drives (from the next start)");
    choiceTiles("##pad", kTeamNames, 2, chosen.firstPadCar, kTeamTiles);
    ImGui::TextWrapped("The second pad drives the other car.");

    // Save and Back act after the whole page is built.
    if (saveNow)
        save();
    if (back)
        leaveSettings();
}

void Menus::keyTable()
{
    // ImGui returns false when the table is not shown; EndTable is then not called.
    if (!ImGui::BeginTable("##keys", 3, ImGuiTableFlags_RowBg))
        return;
    // The action's column as wide as its longest word; the keys share the rest.
    float actionWidth = 0.0f;
    for (int action = 0; action < kCarActionCount; ++action)
        actionWidth = std::max(actionWidth, ImGui::CalcTextSize(actionWord(static_cast<CarAction>(action))).x);
    ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthFixed, actionWidth);
    ImGui::TableSetupColumn("Blue", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Red", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    for (int action = 0; action < kCarActionCount; ++action) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(actionWord(static_cast<CarAction>(action)));
        for (int car = 0; car < 2; ++car) {
            ImGui::TableNextColumn();
            // A different ID for each car and action, so the cells' buttons never collide.
            ImGui::PushID(car * kCarActionCount + action);
            const bool waiting = rebindingCar == car && rebindingAction == action;
            // The room for the label inside the button, with the frame padding taken off both
            // sides.
            const float room = ImGui::GetContentRegionAvail().x - 2.0f * ImGui::GetStyle().FramePadding.x;
            const std::string keys = waiting ? std::string("press a key") : keysLabel(chosen.keys.keys[car][action], room);
            // A name wider than the cell (a narrow window) is drawn smaller, never cut off.
            float widest = 0.0f;
            // Measures each line of a multi-line label: when no newline is left, `to` is the end
            // and `from` passes the size, which ends the loop. "A\nB" is measured as "A", then
            // "B".
            for (size_t from = 0; from <= keys.size();) {
                const size_t to = std::min(keys.find('\n', from), keys.size());
                widest = std::max(widest, ImGui::CalcTextSize(keys.c_str() + from, keys.c_str() + to).x);
                from = to + 1;
            }
            // The scale never drops below 0.4.
            if (widest > room)
                ImGui::SetWindowFontScale(std::max(0.4f, room / widest));
            // "###key": the button keeps its identity, and so the focus, when its key changes.
            const bool pressed = ImGui::Button((keys + "###key").c_str(), ImVec2(-FLT_MIN, 0.0f));
            ImGui::SetWindowFontScale(1.0f);
            // A rebind starts only when none is waiting.
            if (pressed && rebindingCar < 0) {
                rebindingCar = car;
                rebindingAction = action;
                rebindMessage = "Press the new key for " + actionLabel(car, static_cast<CarAction>(action)) +
                                " (Escape keeps it)";
            }
            ImGui::PopID();
        }
    }
    ImGui::EndTable();
}

// With nothing changed, the page is left at once and the focus goes back to the Settings entry;
// otherwise the question is shown.
void Menus::leaveSettings()
{
    if (unsavedChanges().empty()) {
        returnTo(settingsBack, "Settings");
        return;
    }
    askingToSave = true;
    pageOpened = true; // the question's first answer takes the focus
}

void Menus::unsavedQuestion()
{
    centredHeading("Unsaved changes", 1.0f);
    ImGui::TextWrapped("Save them for the next start, or discard them?");
    const bool keep = bigButton("Save");
    focusIfOpened();
    const bool drop = bigButton("Discard");
    const bool stay = bigButton("Back to the settings");
    if (keep) {
        save();
        // When the save fails, the question stays.
        if (saveProblem.empty()) {
            askingToSave = false;
            returnTo(settingsBack, "Settings");
        }
    } else if (drop) {
        chosen = saved; // what changed at once changes back at once
        askingToSave = false;
        returnTo(settingsBack, "Settings");
    } else if (stay) {
        backToSettings();
    }
}

// Returns to the settings without calling open(), so the settings messages stay; the Volume slider
// takes the focus through focusIfReturning.
void Menus::backToSettings()
{
    askingToSave = false;
    returnFocus = "Volume";
    pageOpened = true;
}

std::vector<SettingChange> Menus::unsavedChanges() const
{
    std::vector<SettingChange> changes;
    // Each setting that differs becomes one change, with its section, its key and its value as
    // text.
    auto change = [&](bool differs, const char* section, const char* key, const std::string& value) {
        if (differs)
            changes.push_back({section, key, value});
    };
    // Floats are compared exactly; the widgets store whole steps, so an unchanged value compares
    // equal.
    change(chosen.volume != saved.volume, "audio", "volume", decimal(chosen.volume, 2));
    change(chosen.muted != saved.muted, "audio", "muted", chosen.muted ? "true" : "false");
    change(chosen.gameTimeMinutes != saved.gameTimeMinutes, "game", "gameTime", decimal(chosen.gameTimeMinutes, 0));
    change(chosen.fovDegrees != saved.fovDegrees, "camera", "fov", decimal(chosen.fovDegrees, 0));
    change(chosen.level != saved.level, "game", "level", botLevelName(chosen.level));
    change(chosen.singleView != saved.singleView, "game", "singleView", chosen.singleView ? "true" : "false");
    // Goal replays are written as on or off, while the other switches are written as true or
    // false.
    change(chosen.goalReplays != saved.goalReplays, "game", "goalReplays", chosen.goalReplays ? "on" : "off");
    change(chosen.width != saved.width, "window", "width", std::to_string(chosen.width));
    change(chosen.height != saved.height, "window", "height", std::to_string(chosen.height));
    change(chosen.fullscreen != saved.fullscreen, "window", "fullscreen", chosen.fullscreen ? "true" : "false");
    // Car 1 is written as red and any other value as blue.
    change(chosen.firstPadCar != saved.firstPadCar, "controls", "firstPad", chosen.firstPadCar == 1 ? "red" : "blue");
    for (int car = 0; car < 2; ++car)
        for (int action = 0; action < kCarActionCount; ++action)
            change(chosen.keys.keys[car][action] != saved.keys.keys[car][action], "controls",
                   bindingSettingName(car, static_cast<CarAction>(action)).c_str(),
                   keyListText(chosen.keys.keys[car][action]));
    return changes;
}

bool Menus::write(const std::vector<SettingChange>& changes)
{
    // On failure saveSettings fills saveProblem, which is then shown in the bar.
    if (!saveSettings(files.playerSettings, files.shippedSettings, changes, saveProblem))
        return false;
    saveProblem.clear();
    return true;
}

void Menus::save()
{
    const std::vector<SettingChange> changes = unsavedChanges();
    // With nothing to save, the file is not touched.
    if (changes.empty()) {
        saveProblem.clear();
        savedMessage = "Nothing to save";
        return;
    }
    // When the write fails, `saved` stays as it was, so the changes still count as unsaved.
    if (write(changes)) {
        saved = chosen;
        savedMessage = "Saved";
    }
}

void Menus::replaysPage(MenuChoice& choice)
{
    centredHeading("Replays", 1.0f);
    const bool backFirst = bigButton("Back");
    focusIfOpened();
    // Back was the last item, so its ID is the one taking the focus.
    if (focusLibraryBack) {
        // After a Delete was answered the focus goes back to the top, never onto the next
        // replay's Delete, where a second Enter would ask about another replay.
        ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
        focusLibraryBack = false;
    }
    if (library.empty())
        ImGui::TextWrapped("No match recorded yet.");
    int removed = -1;
    for (size_t i = 0; i < library.size(); ++i) {
        const ReplayEntry& entry = library[i];
        // Each row's buttons are known by the file, not the row's place in the list.
        ImGui::PushID(entry.fileName.c_str());
        ImGui::Text("%s   %d : %d", entry.date.c_str(), entry.blueGoals, entry.redGoals);
        if (!entry.mode.empty()) {
            ImGui::SameLine();
            ImGui::TextUnformatted(replayModeText(entry.mode).c_str());
        }
        if (entry.damaged) {
            // The reason can be long: it wraps, so that all of it is read.
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(MenuUi::kRed[0], MenuUi::kRed[1], MenuUi::kRed[2], 1.0f));
            ImGui::TextWrapped("Damaged: %s", entry.problem.c_str());
            ImGui::PopStyleColor();
        } else {
            ImGui::SameLine();
            ImGui::TextUnformatted(lengthText(entry.lengthSeconds).c_str());
            if (ImGui::Button("Watch")) {
                choice.action = MenuChoice::Action::WatchReplay;
                choice.replayFile = entry.path;
            }
            ImGui::SameLine();
        }
        // Only the row whose file name is in deleteAsked shows the question.
        if (deleteAsked == entry.fileName) {
            // Asked first; Keep has the focus, so Enter pressed again keeps the replay.
            ImGui::TextUnformatted("Delete this replay?");
            ImGui::SameLine();
            if (ImGui::Button("Yes, delete"))
                removed = static_cast<int>(i);
            ImGui::SameLine();
            // SetKeyboardFocusHere acts on the next widget, so Keep takes the focus, once, in the
            // first frame of the question.
            if (deleteFocus) {
                ImGui::SetKeyboardFocusHere();
                deleteFocus = false;
            }
            if (ImGui::Button("Keep")) {
                deleteAsked.clear();
                focusLibraryBack = true;
            }
        } else if (ImGui::Button("Delete")) {
            deleteAsked = entry.fileName;
            deleteFocus = true;
        }
        ImGui::Separator();
        ImGui::PopID();
    }
    // The removal waits until the loop is over, so the list is not changed while it is walked;
    // then the folder is read again.
    if (removed >= 0) {
        std::string error;
        // On success the message is cleared; on failure it shows the error.
        libraryMessage = deleteReplay(library[removed], error) ? "" : error;
        library = listReplays(files.replayFolder);
        deleteAsked.clear();
        focusLibraryBack = true;
    }
    if (!libraryMessage.empty())
        ImGui::TextWrapped("%s", libraryMessage.c_str());
    if (backFirst)
        returnTo(Page::Title, "Replays");
}

#include "app/menus/Menus.h"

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

std::string decimal(double value, int places)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

std::string lengthText(double seconds)
{
    const int whole = static_cast<int>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

// The computer's levels in BotLevel's order, as the menus show them (the settings write botLevelName).
const char* const kLevelNames[] = {"Easy", "Normal", "Hard", "Adaptive", "Learned"};

const char* const kActionLabels[kCarActionCount] = {"Forward", "Backward", "Left", "Right",
                                                    "Boost",   "Jump",     "Upright", "Camera"};

// A full-width button of the page's column.
bool bigButton(const char* label)
{
    return ImGui::Button(label, ImVec2(-FLT_MIN, 0.0f));
}

// A heading in the game's blue at `scale` times the text's size, centred in the page's column
// (the cursor starts at the column's left edge, inside the window's padding).
void centredHeading(const char* text, float scale)
{
    ImGui::SetWindowFontScale(scale);
    const float free = ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(text).x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free * 0.5f);
    ImGui::TextColored(ImVec4(MenuUi::kBlue[0], MenuUi::kBlue[1], MenuUi::kBlue[2], 1.0f), "%s", text);
    ImGui::SetWindowFontScale(1.0f);
}

}

Menus::Menus(MenuUi& ui, GameSettings settings, MenuFiles files)
    : ui(ui), chosen(settings), saved(std::move(settings)), files(std::move(files))
{
}

void Menus::open(Page page)
{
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
    if (page == Page::Games)
        games.open(static_cast<uint16_t>(chosen.discoveryPort), chosen.discoveryAddress);
    else
        games.close();
    if (page == Page::Online) {
        onlineMessage.clear();
        recent = files.recentAddresses.empty() ? std::vector<std::string>{} : readRecentAddresses(files.recentAddresses);
        const std::string first = recent.empty() ? std::string() : recent.front();
        std::snprintf(addressField, sizeof addressField, "%s", first.c_str());
    }
}

bool Menus::backPressed(const MenuInput& input)
{
    const bool held = input.keys[MenuInput::Escape];
    const bool pressed = held && !backWasHeld;
    backWasHeld = held;
    return pressed;
}

bool Menus::stepped(int& value, int low, int high)
{
    // Left and Right (keys, d-pad or stick) move the focused slider by one step, as a player
    // expects; ImGui alone would want the slider activated first.
    if (!ImGui::IsItemFocused())
        return false;
    const int before = value;
    value = std::clamp(value + (rightTapped ? 1 : 0) - (leftTapped ? 1 : 0), low, high);
    return value != before;
}

void Menus::showPause(bool online)
{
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
    clock += seconds;
    const bool back = backPressed(input);
    const bool left = input.keys[MenuInput::Left];
    const bool right = input.keys[MenuInput::Right];
    leftTapped = left && !leftHeld;
    rightTapped = right && !rightHeld;
    leftHeld = left;
    rightHeld = right;
    // While a car's key is being chosen, every key is that key: nothing moves the focus.
    const bool rebinding = rebindingCar >= 0;
    if (rebinding && input.keyPressed != Key::None) {
        const CarAction action = static_cast<CarAction>(rebindingAction);
        const std::string name = bindingSettingName(rebindingCar, action);
        if (input.keyPressed == Key::Escape) {
            rebindMessage = "Kept the key of " + name;
        } else if (const std::string refusal = keyRefusal(chosen.keys, rebindingCar, action, input.keyPressed);
                   !refusal.empty()) {
            rebindMessage = "Not changed: " + refusal;
        } else {
            chosen.keys.keys[rebindingCar][rebindingAction] = {input.keyPressed};
            rebindMessage = name + " is now " + keyName(input.keyPressed);
        }
        rebindingCar = -1;
        backWasHeld = true;
    } else if (back && !rebinding && !typingText) { // Escape in a text field only ends the typing
        switch (current) {
        case Page::Title: break;
        case Page::Pause: choice.action = MenuChoice::Action::Resume; break; // Escape again resumes
        case Page::Result: choice.action = MenuChoice::Action::Quit; break;  // as it always did
        case Page::Settings: open(settingsBack); break;
        case Page::Games: open(Page::Online); break;
        default: open(Page::Title); break;
        }
    }

    buildFrame(rebinding ? MenuInput{} : input, seconds, choice);
    return choice;
}

void Menus::buildFrame(const MenuInput& input, double seconds, MenuChoice& choice)
{
    ui.beginFrame(input, seconds);
    const float w = static_cast<float>(ui.width()), h = static_cast<float>(ui.height());
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (current == Page::Pause || current == Page::Result) {
        // A panel over the match's picture, as high as its entries: the pause menu in the
        // middle, the result's one row low down, below the score.
        const bool pause = current == Page::Pause;
        const float column = std::min(w * 0.96f, ui.fontSize() * (pause ? 12.0f : 18.0f));
        ImGui::SetNextWindowPos(pause ? ImVec2(w * 0.5f, h * 0.5f) : ImVec2(w * 0.5f, h * 0.97f), ImGuiCond_Always,
                                pause ? ImVec2(0.5f, 0.5f) : ImVec2(0.5f, 1.0f));
        ImGui::SetNextWindowSizeConstraints(ImVec2(column, 0.0f), ImVec2(column, h));
        ImGui::Begin("##overMatch", nullptr, flags | ImGuiWindowFlags_AlwaysAutoResize);
    } else {
        // One centred column over the whole height, as wide as the text needs and the window
        // allows; the game's blue (or the paused match) shows on either side.
        const float column = std::min(w, ui.fontSize() * 20.0f);
        ImGui::SetNextWindowPos(ImVec2((w - column) * 0.5f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(column, h));
        ImGui::Begin("##menus", nullptr, flags);
    }
    if (pageOpened)
        ImGui::FocusWindow(ImGui::GetCurrentWindow());
    switch (current) {
    case Page::Title: title(choice); break;
    case Page::Computer: computer(choice); break;
    case Page::Online: online(choice); break;
    case Page::Games: gamesList(choice); break;
    case Page::Settings: settingsPage(input); break;
    case Page::Replays: replaysPage(choice); break;
    case Page::Pause: pausePage(choice); break;
    case Page::Result: resultPage(choice); break;
    }
    ImGui::End();
    ui.endFrame();
}

void Menus::pausePage(MenuChoice& choice)
{
    centredHeading(onlinePause ? "ONLINE" : "PAUSE", 1.5f);
    if (onlinePause) {
        // Nothing stops the other player's game: the match runs on under this menu.
        ImGui::TextWrapped("The match goes on");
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

void Menus::focusIfOpened()
{
    // A new page puts the focus on its first widget, without starting to edit it. A panel
    // that sizes itself skips its widgets in its very first frame: the focus waits for them.
    if (pageOpened && !ImGui::GetCurrentWindow()->SkipItems) {
        ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
        GImGui->NavDisableHighlight = false; // focused as by the keyboard: Enter acts at once
        pageOpened = false;
    }
}

void Menus::title(MenuChoice& choice)
{
    centredHeading("OVU", 2.0f); // the game's name
    const bool twoPlayers = bigButton("Two players");
    focusIfOpened();
    if (twoPlayers) {
        choice.action = MenuChoice::Action::Play;
        choice.level = chosen.level;
    }
    if (bigButton("Against the computer"))
        open(Page::Computer);
    if (bigButton("Watch the computer")) {
        choice.action = MenuChoice::Action::Play;
        choice.computerBlue = choice.computerRed = true;
        choice.level = chosen.level;
    }
    if (bigButton("Online"))
        open(Page::Online);
    if (bigButton("Replays"))
        open(Page::Replays);
    if (bigButton("Settings"))
        open(Page::Settings);
    if (bigButton("Quit"))
        choice.action = MenuChoice::Action::Quit;
}

void Menus::levelChoice()
{
    int level = static_cast<int>(chosen.level);
    // The learned level is offered when its network is there to play it.
    const int offered = static_cast<int>(std::size(kLevelNames)) - (LearnedPolicy::shipped() ? 0 : 1);
    for (int i = 0; i < offered; ++i) {
        if (i > 0)
            ImGui::SameLine();
        ImGui::RadioButton(kLevelNames[i], &level, i);
        if (i == 0)
            focusIfOpened();
    }
    chosen.level = static_cast<BotLevel>(level);
}

void Menus::computer(MenuChoice& choice)
{
    ImGui::TextUnformatted("Against the computer");
    ImGui::Separator();
    ImGui::TextUnformatted("Level");
    levelChoice();
    ImGui::TextUnformatted("Your car");
    int yours = 1 - computerCar;
    ImGui::RadioButton("Blue", &yours, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Red", &yours, 1);
    computerCar = 1 - yours;
    if (bigButton("Start")) {
        choice.action = MenuChoice::Action::Play;
        choice.computerBlue = computerCar == 0;
        choice.computerRed = computerCar == 1;
        choice.level = chosen.level;
    }
    if (bigButton("Back"))
        open(Page::Title);
}

void Menus::join(MenuChoice& choice, const std::string& address)
{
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
    if (!files.recentAddresses.empty() && !writeRecentAddresses(files.recentAddresses, recent, error))
        onlineMessage = error;
}

void Menus::online(MenuChoice& choice)
{
    ImGui::TextUnformatted("Online");
    ImGui::Separator();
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
    typingText = ImGui::IsItemActive();
    ImGui::PopItemWidth();
    if (bigButton("Join") || entered)
        join(choice, addressField);
    if (!recent.empty())
        ImGui::TextUnformatted("Joined last");
    for (size_t i = 0; i < recent.size(); ++i) {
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
        open(Page::Title);
}

void Menus::gamesList(MenuChoice& choice)
{
    bool back = false;
    const std::string address = games.build(clock, [this] { focusIfOpened(); }, back);
    if (!address.empty())
        join(choice, address);
    if (back)
        open(Page::Online);
}

void Menus::settingsPage(const MenuInput&)
{
    ImGui::TextUnformatted("Settings");
    // Save and Back stand first, one step up from the first setting.
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    const bool saveNow = ImGui::Button("Save", ImVec2(half, 0.0f));
    ImGui::SameLine();
    const bool back = ImGui::Button("Back", ImVec2(half, 0.0f));
    if (!saveProblem.empty())
        ImGui::TextWrapped("%s", saveProblem.c_str());
    else if (!savedMessage.empty())
        ImGui::TextWrapped("%s", savedMessage.c_str());
    ImGui::Separator();
    ImGui::PushItemWidth(-FLT_MIN);

    int volume = static_cast<int>(std::lround(chosen.volume * 100.0f));
    ImGui::TextUnformatted("Volume");
    bool volumeMoved = ImGui::SliderInt("##volume", &volume, 0, 100, "%d %%");
    focusIfOpened();
    volumeMoved |= stepped(volume, 0, 100);
    if (volumeMoved)
        chosen.volume = static_cast<float>(volume) / 100.0f;
    ImGui::Checkbox("Mute", &chosen.muted);

    int minutes = std::clamp(static_cast<int>(std::lround(chosen.gameTimeMinutes)), 1, 10);
    ImGui::TextUnformatted("Match length");
    if (ImGui::SliderInt("##minutes", &minutes, 1, 10, minutes == 1 ? "%d minute" : "%d minutes") |
        stepped(minutes, 1, 10))
        chosen.gameTimeMinutes = minutes;

    int fov = static_cast<int>(std::lround(chosen.fovDegrees));
    ImGui::TextUnformatted("Field of view");
    if (ImGui::SliderInt("##fov", &fov, 40, 110, "%d degrees") | stepped(fov, 40, 110))
        chosen.fovDegrees = static_cast<float>(fov);

    ImGui::TextUnformatted("Computer level");
    levelChoice();
    ImGui::Checkbox("Goal replays", &chosen.goalReplays);

    ImGui::TextUnformatted("Window size (from the next start)");
    char current[32];
    std::snprintf(current, sizeof current, "%d x %d", chosen.width, chosen.height);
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
    ImGui::TextUnformatted("Controls: choose one, then press its new key");
    if (ImGui::BeginTable("##keys", 3, ImGuiTableFlags_RowBg)) {
        ImGui::TableSetupColumn("Action");
        ImGui::TableSetupColumn("Blue");
        ImGui::TableSetupColumn("Red");
        ImGui::TableHeadersRow();
        for (int action = 0; action < kCarActionCount; ++action) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(kActionLabels[action]);
            for (int car = 0; car < 2; ++car) {
                ImGui::TableNextColumn();
                ImGui::PushID(car * kCarActionCount + action);
                const bool waiting = rebindingCar == car && rebindingAction == action;
                // "###key": the button keeps its identity, and so the focus, when its key changes.
                const std::string label =
                    (waiting ? std::string("press a key") : keyListText(chosen.keys.keys[car][action])) + "###key";
                if (ImGui::Button(label.c_str(), ImVec2(-FLT_MIN, 0.0f)) && rebindingCar < 0) {
                    rebindingCar = car;
                    rebindingAction = action;
                    rebindMessage = "Press the new key of " + bindingSettingName(car, static_cast<CarAction>(action)) +
                                    " (Escape keeps it)";
                }
                ImGui::PopID();
            }
        }
        ImGui::EndTable();
    }
    if (!rebindMessage.empty())
        ImGui::TextWrapped("%s", rebindMessage.c_str());
    if (bigButton("Default keys")) {
        chosen.keys = defaultKeyBindings();
        rebindMessage = "The default keys are back";
    }
    ImGui::TextUnformatted("The first pad drives (from the next start)");
    ImGui::RadioButton("Blue##pad", &chosen.firstPadCar, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Red##pad", &chosen.firstPadCar, 1);
    ImGui::TextWrapped("The second pad drives the other car.");

    if (saveNow)
        save();
    if (back)
        open(settingsBack);
}

void Menus::save()
{
    std::vector<SettingChange> changes;
    auto change = [&](bool differs, const char* section, const char* key, const std::string& value) {
        if (differs)
            changes.push_back({section, key, value});
    };
    change(chosen.volume != saved.volume, "audio", "volume", decimal(chosen.volume, 2));
    change(chosen.muted != saved.muted, "audio", "muted", chosen.muted ? "true" : "false");
    change(chosen.gameTimeMinutes != saved.gameTimeMinutes, "game", "gameTime", decimal(chosen.gameTimeMinutes, 0));
    change(chosen.fovDegrees != saved.fovDegrees, "camera", "fov", decimal(chosen.fovDegrees, 0));
    change(chosen.level != saved.level, "game", "level", botLevelName(chosen.level));
    change(chosen.goalReplays != saved.goalReplays, "game", "goalReplays", chosen.goalReplays ? "on" : "off");
    change(chosen.width != saved.width, "window", "width", std::to_string(chosen.width));
    change(chosen.height != saved.height, "window", "height", std::to_string(chosen.height));
    change(chosen.fullscreen != saved.fullscreen, "window", "fullscreen", chosen.fullscreen ? "true" : "false");
    change(chosen.firstPadCar != saved.firstPadCar, "controls", "firstPad", chosen.firstPadCar == 1 ? "red" : "blue");
    for (int car = 0; car < 2; ++car)
        for (int action = 0; action < kCarActionCount; ++action)
            change(chosen.keys.keys[car][action] != saved.keys.keys[car][action], "controls",
                   bindingSettingName(car, static_cast<CarAction>(action)).c_str(),
                   keyListText(chosen.keys.keys[car][action]));
    if (changes.empty()) {
        saveProblem.clear();
        savedMessage = "Nothing to save";
        return;
    }
    if (saveSettings(files.playerSettings, files.shippedSettings, changes, saveProblem)) {
        saveProblem.clear();
        saved = chosen;
        savedMessage = "Saved";
    }
}

void Menus::replaysPage(MenuChoice& choice)
{
    ImGui::TextUnformatted("Replays");
    ImGui::Separator();
    const bool backFirst = bigButton("Back");
    focusIfOpened();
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
        if (deleteAsked == entry.fileName) {
            // Asked first; Keep has the focus, so Enter pressed again keeps the replay.
            ImGui::TextUnformatted("Delete this replay?");
            ImGui::SameLine();
            if (ImGui::Button("Yes, delete"))
                removed = static_cast<int>(i);
            ImGui::SameLine();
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
    if (removed >= 0) {
        std::string error;
        libraryMessage = deleteReplay(library[removed], error) ? "" : error;
        library = listReplays(files.replayFolder);
        deleteAsked.clear();
        focusLibraryBack = true;
    }
    if (!libraryMessage.empty())
        ImGui::TextWrapped("%s", libraryMessage.c_str());
    if (backFirst)
        open(Page::Title);
}

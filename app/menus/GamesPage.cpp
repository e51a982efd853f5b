#include "app/menus/GamesPage.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace {
constexpr double kAskEverySeconds = 1.0;
const std::vector<FoundGame> kNoGames;

std::string addressOf(const FoundGame& found)
{
    return found.host + ":" + std::to_string(found.game.port);
}

// ImGui reads "##" in a label as the start of a hidden identity: a name keeps every character.
std::string shownName(const std::string& name)
{
    std::string shown;
    for (char c : name) {
        if (c == '#' && !shown.empty() && shown.back() == '#')
            shown += ' ';
        shown += c;
    }
    return shown;
}
}

void GamesPage::open(uint16_t discoveryPort, const std::string& address)
{
    error.clear();
    lastAsked = -1.0;
    gameFocused = false;
    finder = GameFinder::open(discoveryPort, address, error);
}

void GamesPage::close()
{
    finder.reset();
}

const std::vector<FoundGame>& GamesPage::games() const
{
    return finder ? finder->games() : kNoGames;
}

std::vector<std::string> GamesPage::lines() const
{
    std::vector<std::string> out;
    for (const FoundGame& found : games())
        out.push_back(found.game.name + "  " + addressOf(found) + "  " + (found.game.full ? "full" : "open"));
    return out;
}

void GamesPage::follow(double now)
{
    if (!finder)
        return;
    if (lastAsked < 0.0 || now - lastAsked >= kAskEverySeconds || now < lastAsked) {
        finder->ask();
        lastAsked = now;
    }
    finder->poll(now);
}

std::string GamesPage::build(double now, const std::function<void()>& focusFirst, bool& back)
{
    follow(now);
    std::string chosen;
    ImGui::TextUnformatted("Games on this network");
    ImGui::Separator();
    bool first = true;
    for (const FoundGame& found : games()) {
        const std::string address = addressOf(found);
        // The name is data from the network: drawn as text, never as a format; the ## part
        // keeps each button's identity when two games share a name.
        const std::string label = shownName(found.game.name) + (found.game.full ? "  (full)" : "") + "##" + address;
        ImGui::BeginDisabled(found.game.full);
        const bool pressed = ImGui::Button(label.c_str(), ImVec2(-FLT_MIN, 0.0f));
        ImGui::EndDisabled();
        if (first)
            focusFirst();
        // The first game to show up takes the focus once, so that Enter joins it.
        if (first && !gameFocused && !ImGui::GetCurrentWindow()->SkipItems) {
            ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
            GImGui->NavDisableHighlight = false;
            gameFocused = true;
        }
        first = false;
        ImGui::TextDisabled("%s", address.c_str());
        if (pressed)
            chosen = address;
    }
    if (!error.empty())
        ImGui::TextWrapped("%s", error.c_str());
    else if (games().empty())
        ImGui::TextWrapped("Looking for games... A game hosting on this network shows here within a second.");
    if (ImGui::Button("Back", ImVec2(-FLT_MIN, 0.0f)))
        back = true;
    if (first)
        focusFirst();
    return chosen;
}

#pragma once

#include <string>
#include <vector>

class MatchFlow;
class Scene;
struct KeyBindings;

// Over the finished heads-up display: the controls help while the flow shows it, and the
// pause sign with the keys to resume or open the menu while it is paused (P). Both fit the window.
void drawFlowHud(const Scene& scene, const MatchFlow& flow, const KeyBindings& bindings);

// A band across the window with a few lines of news (online play's "Waiting for the other
// player", "Connection lost", ...), its middle at `middle` (a fraction of the window's height,
// from the bottom). The first line is the title; all of them fit the window's width.
void drawNotice(const Scene& scene, const std::vector<std::string>& lines, float middle = 0.5f);

// On the result screen, below the result: the keys to play again or quit (a replay's: quit).
void drawResultKeys(const Scene& scene, bool replay);

// One row of the controls table: what a player does, and how with each car's keys (the first
// key of each action as bound now) and with a pad (as the pad acts).
struct HelpRow {
    std::string action;
    std::string blue;
    std::string red;
    std::string pad;
};
std::vector<HelpRow> controlsHelpRows(const KeyBindings& bindings);

// The lines under the table: the pads, the game's own keys.
std::vector<std::string> controlsHelpLines();

// The sign's words, as drawn (tests look for them).
constexpr const char* kPauseTitle = "PAUSE";
constexpr const char* kPauseKeys = "P  resume        Escape  menu";
constexpr const char* kMenuHelpKeys = "Escape  back to the menu";
constexpr const char* kResultKeys = "Enter  play again        Escape  quit";
constexpr const char* kReplayResultKeys = "Escape  quit";

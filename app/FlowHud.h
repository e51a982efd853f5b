#pragma once

class MatchFlow;
class Scene;

// Over the finished heads-up display: the controls help while the flow shows it, and the
// pause sign with the keys to resume or quit while it is paused. Both fit the window.
void drawFlowHud(Scene& scene, const MatchFlow& flow);

// On the result screen, below the result: the keys to play again or quit.
void drawResultKeys(Scene& scene);

// The sign's words, as drawn (tests look for them).
constexpr const char* kPauseTitle = "PAUSE";
constexpr const char* kPauseKeys = "P  resume        Escape twice  quit";
constexpr const char* kQuitAskedKeys = "Escape again to quit        P  resume";
constexpr const char* kResultKeys = "Enter  play again        Escape  quit";

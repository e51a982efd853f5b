#pragma once

#include "app/settings/GameSettings.h"
#include "app/loop/MainLoop.h"

#include <string>

class Scene;

// A source of controls in which bots drive the cars the settings give the computer: the
// wrapped source (the players' devices) gives the human cars' controls and the ball commands,
// and a computer car's driving comes from its bot, whatever that player's keys and pad do.
// Without computer cars it is the wrapped source itself.
ControlSource withComputerPlayers(ControlSource players, const GameSettings& settings);

// What the scoreboard shows under a computer car's score: "Computer: Normal".
std::string computerLabel(BotLevel level);

// The car whose view fills the window on its own: the human's car when the computer drives
// the other one and the settings ask for a single view; -1 for both views, split.
int soleViewOf(const GameSettings& settings);

// Hands the settings' computer cars to bots for the loop's match, labels them with their level
// for the scoreboard, and gives a lone human the whole window unless the settings ask for the
// split (that view's camera gets the window's own aspect).
void useComputerPlayers(const GameSettings& settings, Scene& scene, LoopState& loop);

// The view that fills the window alone (0 blue, 1 red; -1 none) gets the window's own aspect.
void useSoleViewProjection(Scene& scene, const GameSettings& settings, int soleView);

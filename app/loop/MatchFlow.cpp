/*
 * Moves the game between playing, paused, the pause menu, the result, a rematch and the title, as
 * commands and game events call in. The controls help has two independent flags: helpOn for F1 or
 * the menu's Controls, and openingHelp for the first kick-off of a run. The help shows when either
 * flag is set, and pressing a key, the kick-off ending, toggling help, Escape or the title clears
 * openingHelp.
 */
#include "app/loop/MatchFlow.h"

void MatchFlow::togglePause()
{
    if (current == FlowState::Playing)
        current = FlowState::Paused;
    else if (current == FlowState::Menu)
        resume(); // with the controls help it may show
    else if (current == FlowState::Paused)
        current = FlowState::Playing;
}

bool MatchFlow::escape()
{
    // A replay, the result screen and the rematch state quit on Escape before any state change.
    if (escapeQuitsAtOnce || current == FlowState::Result || current == FlowState::Rematch)
        return true;
    if (current == FlowState::Menu) {
        resume();
    } else if (current == FlowState::Playing || current == FlowState::Paused) {
        current = FlowState::Menu;
        helpOn = false;
        openingHelp = false; // the menu is read now; the opening help has had its turn
    }
    return false;
}

void MatchFlow::resume()
{
    if (current == FlowState::Menu)
        current = FlowState::Playing;
    helpOn = false;
}

void MatchFlow::showControls()
{
    if (current == FlowState::Menu)
        helpOn = helpOffered;
}

void MatchFlow::closeHelp()
{
    helpOn = false;
    openingHelp = false;
}

void MatchFlow::playAgain()
{
    if (current == FlowState::Result)
        current = FlowState::Rematch;
}

// The new value depends on helpVisible, so when only the opening help shows, F1 hides it rather
// than turning helpOn on.
void MatchFlow::toggleHelp()
{
    // What the player sees flips, whichever reason showed it.
    helpOn = helpOffered && !helpVisible();
    openingHelp = false;
}

void MatchFlow::keyPressed()
{
    openingHelp = false;
}

void MatchFlow::matchBegins()
{
    current = FlowState::Playing;
    // Only the first match begun since construction shows the opening help; matchesBegun is never
    // reset.
    openingHelp = helpOffered && matchesBegun == 0;
    ++matchesBegun;
}

void MatchFlow::kickoffOver()
{
    openingHelp = false;
}

void MatchFlow::matchOver()
{
    current = FlowState::Result;
}

void MatchFlow::showTitle()
{
    current = FlowState::Title;
    helpOn = false;
    openingHelp = false;
}

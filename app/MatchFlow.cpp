/*
 * Keeps the match's flow state and whether controls help shows. Key and screen handlers call these
 * methods, and each one moves the state only from the states it accepts.
 */
#include "app/MatchFlow.h"

void MatchFlow::togglePause()
{
    if (current == FlowState::Playing)
        current = FlowState::Paused;
    else if (isPaused())
        current = FlowState::Playing;
}

bool MatchFlow::escape()
{
    // Escape says quit at once from the quit question, the result or a rematch; otherwise the
    // first press only asks.
    if (escapeQuitsAtOnce || current == FlowState::QuitAsked || current == FlowState::Result ||
        current == FlowState::Rematch)
        return true;
    current = FlowState::QuitAsked;
    return false;
}

void MatchFlow::playAgain()
{
    if (current == FlowState::Result)
        current = FlowState::Rematch;
}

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
    // Only the first match begun shows the opening help, and only when help is offered.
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

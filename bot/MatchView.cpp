/*
 * Copies what a player can see of a Match at its current tick into a MatchView.
 */
#include "bot/MatchView.h"

MatchView viewOf(const Match& match)
{
    MatchView view;
    view.tick = match.ticks();
    view.ball = match.ball();
    for (int k = 0; k < 2; ++k) {
        view.cars[k] = match.car(k);
        view.boost[k] = match.state().boost[k];
        // Ready is the opposite of the match's jumpActive flag.
        view.jumpReady[k] = !match.state().jumpActive[k];
    }
    for (int k = 0; k < 4; ++k)
        view.bottleShown[k] = match.isBottleShown(k);
    view.kickoff = match.state().kickoffActive;
    view.remainingSeconds = match.remainingSeconds();
    view.score[0] = match.state().blueScore;
    view.score[1] = match.state().redScore;
    return view;
}

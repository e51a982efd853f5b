/*
 * Turns a final score into the result line with its drawing scale, and into the verdict for the
 * player facing the computer.
 */
#include "app/view/MatchRules.h"

MatchResult matchResult(int blueScore, int redScore)
{
    if (blueScore > redScore)
        return {"Team Blau hat gewonnen!", 2.0f};
    if (redScore > blueScore)
        return {"Team Rot hat gewonnen!", 2.0f};
    return {"Unentschieden!", 3.0f};
}

std::string playerVerdict(int blueScore, int redScore, Team player)
{
    if (blueScore == redScore)
        return "";
    const bool blueWon = blueScore > redScore;
    // The player won when their side matches the winner: at 3–1 blueWon is true, so a Red player
    // gets "You lost".
    return blueWon == (player == Team::Blue) ? "You won!" : "You lost";
}

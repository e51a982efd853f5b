#include "app/view/MatchRules.h"

MatchResult matchResult(int blueScore, int redScore)
{
    if (blueScore > redScore)
        return {"Team Blau hat gewonnen!", 0.1f, 2.0f};
    if (redScore > blueScore)
        return {"Team Rot hat gewonnen!", 0.1f, 2.0f};
    return {"Unentschieden!", 0.2f, 3.0f};
}

/*
 * Starts the game; runGame's result becomes the process exit status.
 */
#include "app/Game.h"

int main()
{
    return runGame();
}

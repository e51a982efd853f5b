/*
 * Defines the single match record that every user reaches through its extern declaration.
 */
#include "physics/GameState.h"

GameState gameState;

#pragma once

#include "tools/SoundSynth.h"

// The stadium's goal horn and the crowd's cheer that swells under it and outlasts it.
Signal goalSound();

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Helpers shared by the fuzz targets. Every target runs from the repository root, so
// the game's own assets/ (shaders, font) resolve; fuzzed files go to a scratch folder.

// A scratch folder made once per process; the fuzzed file of each run is rewritten there.
const std::string& scratchDir();

// Writes the bytes to scratchDir()/relative (creating folders) and returns the full path.
std::string writeScratchFile(const std::string& relative, const uint8_t* data, size_t size);

// Opens one hidden window with a GL 4.3 core context for the whole process and makes it
// current, as the game does. Aborts when no context can be had: a GL target without GL
// would only report false findings.
void openHiddenGlContext();

// A broken contract is a finding: abort, so that libFuzzer keeps the input.
inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

#pragma once

#include "tools/Canvas.h"

#include <string>

// Block-compressed encodings the game reads; DXT1 for opaque textures, DXT5 where alpha matters.
enum class DdsFormat { Dxt1, Dxt5 };

// Each returns false (after printing the path) when the file cannot be written.

// A DDS file with its whole mip chain, level 0 down to 1 x 1, each level box-filtered from the one
// before, so the game uploads the levels instead of building them at start-up. Width and height
// must be multiples of 4. Rows are stored in canvas order, so texture coordinate t = 0 is canvas row 0.
bool writeDds(const std::string& path, const Canvas& image, DdsFormat format);
// Three-channel baseline JPEG (the skybox faces).
bool writeJpeg(const std::string& path, const Canvas& image, int quality);
// Four-channel PNG.
bool writePng(const std::string& path, const Canvas& image);
bool copyFile(const std::string& from, const std::string& to);

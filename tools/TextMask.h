#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

// The bold condensed face the game ships as its font (the build names it); textures letter with it too.
constexpr const char* kFontSource = OVU_FONT_SOURCE;

// Coverage of one line of text, rasterised once and sampled by painting functions.
class TextMask {
public:
    // Renders `text` with capitals `pixelHeight` high. An unreadable font gives an empty mask.
    TextMask(const std::string& fontPath, const std::string& text, float pixelHeight);

    bool empty() const { return coverage.empty(); }
    float aspect() const { return empty() ? 1.0f : float(w) / float(h); }
    // Bilinear coverage at p in 0..1 across the text's box (x right, y down); 0 outside.
    float sample(glm::vec2 p) const;
    // Coverage of the text fitted into a box of height `boxHeight` centred at `centre` (same units
    // as p), keeping the text's aspect.
    float inBox(glm::vec2 p, glm::vec2 centre, float boxHeight) const;

private:
    int w = 0, h = 0;
    std::vector<float> coverage;
};

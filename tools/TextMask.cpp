/*
 * Rasterises one line of text through stb_truetype into a float coverage grid, then answers
 * bilinear lookups for painting functions. The constructor measures the string, sizes the grid
 * with a margin, and stamps each glyph bitmap at a running pen position; sample and inBox only
 * read the finished grid.
 */
#include "tools/TextMask.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

TextMask::TextMask(const std::string& fontPath, const std::string& text, float pixelHeight)
{
    std::ifstream in(fontPath, std::ios::binary);
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // A missing file or a rejected font leaves w, h and coverage empty, so every later lookup
    // returns 0.
    if (font.empty() || !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0)))
        return;

    // Scale so that a capital H is pixelHeight tall; the box spans the capitals only, so
    // centring it centres the lettering optically.
    int x0, y0, x1, y1;
    stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1);
    const float scale = pixelHeight / float(y1 - y0);
    const int margin = 2;
    // Rows above the baseline; the baseline sits at row margin + ascent.
    const int ascent = int(float(y1) * scale + 0.5f);

    int penWidth = 0;
    for (char c : text) {
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
        // The width sums rounded advances; glyph pixels that land past it are dropped by the
        // bounds check below.
        penWidth += int(float(advance) * scale + 0.5f);
    }
    w = penWidth + 2 * margin;
    h = ascent + 2 * margin;
    coverage.assign(size_t(w) * size_t(h), 0.0f);

    float pen = float(margin);
    for (char c : text) {
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
        int gw = 0, gh = 0, gx = 0, gy = 0;
        unsigned char* glyph = stbtt_GetCodepointBitmap(&info, scale, scale, c, &gw, &gh, &gx, &gy);
        for (int y = 0; y < gh; ++y) {
            for (int x = 0; x < gw; ++x) {
                // gy is the glyph's top relative to the baseline, negative above it; pixels more
                // than margin rows below the baseline fall outside h and are skipped.
                int px = int(pen) + gx + x, py = margin + ascent + gy + y;
                if (px < 0 || py < 0 || px >= w || py >= h)
                    continue;
                float& dst = coverage[size_t(py) * size_t(w) + size_t(px)];
                // Taking the max rather than the sum keeps overlapping glyphs at or below full
                // coverage.
                dst = glm::max(dst, float(glyph[y * gw + x]) / 255.0f);
            }
        }
        stbtt_FreeBitmap(glyph, nullptr);
        pen += float(advance) * scale;
    }
}

float TextMask::sample(glm::vec2 p) const
{
    if (empty() || p.x < 0.0f || p.y < 0.0f || p.x > 1.0f || p.y > 1.0f)
        return 0.0f;
    // The half-texel shift puts each value at its texel's centre: p.x = 0 gives x = -1 with tx =
    // 0.5, and the clamp below reads column 0 twice.
    float fx = p.x * float(w) - 0.5f, fy = p.y * float(h) - 0.5f;
    int x = int(glm::floor(fx)), y = int(glm::floor(fy));
    float tx = fx - float(x), ty = fy - float(y);
    auto at = [&](int cx, int cy) {
        cx = glm::clamp(cx, 0, w - 1);
        cy = glm::clamp(cy, 0, h - 1);
        return coverage[size_t(cy) * size_t(w) + size_t(cx)];
    };
    return glm::mix(glm::mix(at(x, y), at(x + 1, y), tx), glm::mix(at(x, y + 1), at(x + 1, y + 1), tx), ty);
}

float TextMask::inBox(glm::vec2 p, glm::vec2 centre, float boxHeight) const
{
    // The box width follows the mask's aspect; for an empty mask the aspect is 1 and sample
    // returns 0 anyway.
    glm::vec2 size(boxHeight * aspect(), boxHeight);
    return sample((p - centre) / size + 0.5f);
}

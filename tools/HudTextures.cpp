#include "app/view/ScoreboardLayout.h"
#include "tools/AssetGenerators.h"
#include "tools/ImageFiles.h"
#include "tools/Paint.h"
#include "tools/TextMask.h"

#include <cmath>

namespace {

// Overlay (hud.dds): the plane T(-w/2, h/2, 0) Rz(180) Rx(90) of size w x h lands in heads-up space
// with texture coordinate (0, 0) at the window's top-left corner, s growing to the right and t
// downwards: texel (s, t) covers the pixel at s * width, t * height from the top-left. The score
// panel's fields are where the heads-up layout fits the scores and the clock.
using scoreboard::kPanelBottom, scoreboard::kPanelCentre, scoreboard::kPanelHalfTop, scoreboard::kPanelHalfBottom,
    scoreboard::kClockLeft, scoreboard::kClockRight, scoreboard::kLine, scoreboard::kBorder, scoreboard::kDivider;
constexpr float kDividerHalf = 0.0025f;  // t about 0.5, between the views

// Gauge (boost.dds) along the dial's bar: s from the empty end (0) to the full end (1), t across it
// from the outer edge (0) to the inner one (1). The game lights it up to the boost and dims the
// rest; thirds are parted by wider gaps, so empty, a third, two thirds and full read at a glance.
constexpr int kGaugeLength = 512, kGaugeThickness = 64;
constexpr int kGaugeSegmentsPerThird = 8;
constexpr float kGaugeRim = 0.14f;  // of the thickness, dark, on both edges

// A little smaller than the default 720 x 680 window: the overlay is then magnified over the
// whole window, and a software renderer samples one mip level for it instead of two (the
// overlay covers every pixel of every frame).
constexpr int kHudSize = 640;
constexpr float kPixel = 1.0f / kHudSize;  // edges are smoothed over one texel

const glm::vec3 kBlue = rgb(30, 90, 230), kRed = rgb(225, 35, 30), kInk = rgb(16, 20, 32);

glm::vec4 blend(glm::vec4 under, glm::vec3 colour, float alpha)
{
    const float a = alpha + under.a * (1.0f - alpha);
    if (a <= 0.0f)
        return glm::vec4(0.0f);
    return glm::vec4((colour * alpha + glm::vec3(under) * under.a * (1.0f - alpha)) / a, a);
}

// The score panel hangs from the top edge: a trapezoid in three fields, blue score, clock, red score,
// light enough for the black score texts drawn over it.
glm::vec4 scorePanel(glm::vec2 st, glm::vec4 c)
{
    const float along = glm::clamp(st.y / kPanelBottom, 0.0f, 1.0f);
    const float half = glm::mix(kPanelHalfTop, kPanelHalfBottom, along);
    const float d = std::max(std::abs(st.x - kPanelCentre) - half, st.y - kPanelBottom);
    if (d > 4.0f * kLine)
        return c;
    glm::vec3 field = st.x < kClockLeft ? rgb(160, 200, 255) : (st.x > kClockRight ? rgb(255, 170, 160) : rgb(245, 245, 238));
    field *= 1.0f - 0.12f * along;  // a little shade towards the bottom edge
    c = blend(c, kInk, coverage(d, kPixel));
    c = blend(c, field, 0.94f * coverage(d + kBorder, kPixel));
    // Dividing lines between the fields and team-coloured underlines.
    for (float x : {kClockLeft, kClockRight})
        c = blend(c, kInk * 1.5f, 0.8f * coverage(std::abs(st.x - x) - kDivider, kPixel) * coverage(d + 8.0f * kLine, kPixel));
    const float underline = std::abs(st.y - (kPanelBottom - 6.0f * kLine)) - 2.0f * kLine;
    if (st.x < kClockLeft || st.x > kClockRight)
        c = blend(c, st.x < kClockLeft ? kBlue : kRed, coverage(std::max(underline, d + kBorder), kPixel));
    return c;
}

// Team-coloured wings along the top edge, fading out towards the corners.
glm::vec4 wings(glm::vec2 st, glm::vec4 c)
{
    const bool left = st.x < kPanelCentre;
    const float fromPanel = std::abs(st.x - kPanelCentre) - kPanelHalfTop;
    if (fromPanel < -0.01f)
        return c;
    const float thickness = glm::mix(0.022f, 0.004f, glm::clamp(fromPanel / 0.3f, 0.0f, 1.0f));
    const float d = st.y - thickness;
    const float fade = 0.9f * (1.0f - glm::smoothstep(0.15f, 0.42f, fromPanel));
    return blend(c, left ? kBlue : kRed, fade * coverage(d, kPixel));
}

// The bar between the two player views, edged in the colour of the player above and below it.
glm::vec4 divider(glm::vec2 st, glm::vec4 c)
{
    const float y = st.y - 0.5f;
    c = blend(c, kBlue, coverage(std::abs(y + kDividerHalf + kLine) - kLine, kPixel));
    c = blend(c, kRed, coverage(std::abs(y - kDividerHalf - kPixel) - kPixel, kPixel));
    return blend(c, kInk, 0.95f * coverage(std::abs(y) - kDividerHalf, kPixel));
}

// "P1" in the blue view's lower-left corner, "P2" in the red one's.
glm::vec4 playerTag(glm::vec2 st, glm::vec4 c, float bottom, glm::vec3 team, const TextMask& text)
{
    const glm::vec2 centre(0.045f, bottom - 0.022f);
    const float d = sdRoundBox(st - centre, {0.035f, 0.016f}, 0.008f);
    c = blend(c, team, 0.9f * coverage(d, kPixel));
    return blend(c, rgb(255, 255, 255), text.inBox(st, centre, 0.02f));
}

glm::vec4 hudTexel(glm::vec2 st, const TextMask& p1, const TextMask& p2)
{
    glm::vec4 c(0.0f);  // transparent: the game shows through everywhere else
    c = wings(st, c);
    c = scorePanel(st, c);
    c = divider(st, c);
    c = playerTag(st, c, 0.5f - kDividerHalf - 0.006f, kBlue, p1);
    c = playerTag(st, c, 0.994f, kRed, p2);
    return c;
}

// The bar: three groups of segments from the empty end to the full end, warming from amber to a
// hot yellow, between two dark rims. Gaps are transparent.
glm::vec4 gaugeTexel(glm::vec2 st)
{
    const float length = float(kGaugeLength), thickness = float(kGaugeThickness);
    const glm::vec2 px(st.x * length, st.y * thickness);  // texels
    const float third = length / 3.0f;
    const float segment = third / float(kGaugeSegmentsPerThird);
    // Distance to the nearest gap: narrow ones between segments, wide ones between thirds.
    const float inThird = std::fmod(px.x, third);
    const float toThirdEdge = std::min(inThird, third - inThird);
    const float inSegment = std::fmod(px.x, segment);
    const float toSegmentEdge = std::min(inSegment, segment - inSegment);
    const float gap = std::max(0.5f * 5.0f - toThirdEdge, 0.5f * 2.0f - toSegmentEdge);  // > 0 inside a gap
    const float segmentCoverage = coverage(gap, 1.0f);

    const float rimWidth = kGaugeRim * thickness;
    const float fromEdge = std::min(px.y, thickness - px.y);
    const float rim = coverage(fromEdge - rimWidth, 1.0f);

    glm::vec3 hot = glm::mix(rgb(255, 120, 20), rgb(255, 225, 60), glm::smoothstep(0.0f, 1.0f, st.x));
    hot = glm::mix(hot, rgb(255, 250, 225), 0.35f * (1.0f - std::abs(st.y - 0.5f) * 2.0f));  // a sheen along it
    const glm::vec4 bar(hot, segmentCoverage);
    const glm::vec4 edge(rgb(20, 24, 36), 0.9f);
    return glm::mix(bar, edge, rim);
}

} // namespace

bool generateHudTextures(const std::string& root)
{
    const TextMask p1(kFontSource, "P1", 48.0f), p2(kFontSource, "P2", 48.0f);
    Canvas hud(kHudSize, kHudSize);
    hud.paint([&](glm::vec2 st) { return hudTexel(st, p1, p2); });
    bool ok = writeDds(root + "/textures/hud.dds", hud, DdsFormat::Dxt5);

    Canvas gauge(kGaugeLength, kGaugeThickness);
    gauge.paint(gaugeTexel);
    return writeDds(root + "/textures/boost.dds", gauge, DdsFormat::Dxt5) && ok;
}

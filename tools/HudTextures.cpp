#include "tools/AssetGenerators.h"
#include "tools/ImageFiles.h"
#include "tools/Paint.h"
#include "tools/TextMask.h"

#include <cmath>

namespace {

// Overlay (hud.dds): the plane T(-w/2, h/2, 0) Rz(180) Rx(90) of size w x h lands in heads-up space
// with texture coordinate (0, 0) at the window's top-left corner, s growing to the right and t
// downwards: texel (s, t) covers the pixel at s * width, t * height from the top-left.
constexpr float kScorePanelBottom = 0.088f;  // t, from the top of the window
constexpr float kScorePanelCentre = 0.505f;
constexpr float kScorePanelHalfTop = 0.13f, kScorePanelHalfBottom = 0.118f;
constexpr float kClockLeft = 0.466f, kClockRight = 0.554f;           // blue left of it, red right
constexpr float kDividerHalf = 0.0025f;                              // t about 0.5, between the views

// Gauge (boost.dds) on the ring turned by a = 260 - 0.8 * boost degrees: texture angle phi (from
// atan2(t - 0.5, s - 0.5)) shows at screen angle phi - a, and only phi - a in 0..90 is on screen.
// Angles below kGaugeFillEnd are the filled bar, so the bar covers (kGaugeFillEnd - a) of the
// visible 90 degrees: 4 at empty, 84 at full.
constexpr float kGaugeFillStart = 170.0f, kGaugeFillEnd = 264.0f, kGaugeTrackEnd = 352.0f;  // degrees

// A little smaller than the default 720 x 680 window: the overlay is then magnified over the
// whole window, and a software renderer samples one mip level for it instead of two (the
// overlay covers every pixel of every frame).
constexpr int kHudSize = 640;
constexpr int kGaugeSize = 256;
constexpr float kPixel = 1.0f / kHudSize;  // edges are smoothed over one texel
constexpr float kLine = 1.0f / 1024.0f;    // the unit of line widths and insets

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
    const float along = glm::clamp(st.y / kScorePanelBottom, 0.0f, 1.0f);
    const float half = glm::mix(kScorePanelHalfTop, kScorePanelHalfBottom, along);
    const float d = std::max(std::abs(st.x - kScorePanelCentre) - half, st.y - kScorePanelBottom);
    if (d > 4.0f * kLine)
        return c;
    glm::vec3 field = st.x < kClockLeft ? rgb(160, 200, 255) : (st.x > kClockRight ? rgb(255, 170, 160) : rgb(245, 245, 238));
    field *= 1.0f - 0.12f * along;  // a little shade towards the bottom edge
    c = blend(c, kInk, coverage(d, kPixel));
    c = blend(c, field, 0.94f * coverage(d + 3.0f * kLine, kPixel));
    // Dividing lines between the fields and team-coloured underlines.
    for (float x : {kClockLeft, kClockRight})
        c = blend(c, kInk * 1.5f, 0.8f * coverage(std::abs(st.x - x) - 1.0f * kLine, kPixel) * coverage(d + 8.0f * kLine, kPixel));
    const float underline = std::abs(st.y - (kScorePanelBottom - 6.0f * kLine)) - 2.0f * kLine;
    if (st.x < kClockLeft || st.x > kClockRight)
        c = blend(c, st.x < kClockLeft ? kBlue : kRed, coverage(std::max(underline, d + 3.0f * kLine), kPixel));
    return c;
}

// Team-coloured wings along the top edge, fading out towards the corners.
glm::vec4 wings(glm::vec2 st, glm::vec4 c)
{
    const bool left = st.x < kScorePanelCentre;
    const float fromPanel = std::abs(st.x - kScorePanelCentre) - kScorePanelHalfTop;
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

float angleCoverage(float degrees, float from, float to)
{
    const float edge = 0.6f;  // degrees, about a texel on the visible circle
    return coverage(std::max(from - degrees, degrees - to), edge);
}

// The gauge bar: a segmented band from kGaugeFillStart to kGaugeFillEnd, hot at its tip, over a
// dim track up to kGaugeTrackEnd. Painted by angle only, as the ring's texture coordinates
// depend on nothing else.
glm::vec4 gaugeTexel(glm::vec2 st)
{
    const glm::vec2 q = st - 0.5f;
    float phi = std::atan2(q.y, q.x) * 57.29578f;
    if (phi < 0.0f)
        phi += 360.0f;
    const float fill = angleCoverage(phi, kGaugeFillStart, kGaugeFillEnd);
    const float track = angleCoverage(phi, kGaugeFillEnd, kGaugeTrackEnd) * (1.0f - fill);
    const float fromTip = kGaugeFillEnd - phi;
    const float gap = std::fmod(std::abs(fromTip) + 7.0f, 7.0f) < 1.2f ? 1.0f : 0.0f;

    glm::vec3 hot = glm::mix(rgb(255, 235, 70), rgb(255, 100, 15), glm::clamp((phi - 180.0f) / 80.0f, 0.0f, 1.0f));
    hot = glm::mix(hot, rgb(255, 250, 220), glm::smoothstep(255.0f, 263.0f, phi) * fill);
    const glm::vec4 bar(hot, fill * (gap > 0.0f ? 0.35f : 1.0f));
    const glm::vec4 dim(rgb(24, 30, 46), track * (gap > 0.0f ? 0.3f : 0.65f));
    return fill > 0.0f ? blend(dim, glm::vec3(bar), bar.a) : dim;
}

} // namespace

bool generateHudTextures(const std::string& root)
{
    const TextMask p1(kFontSource, "P1", 48.0f), p2(kFontSource, "P2", 48.0f);
    Canvas hud(kHudSize, kHudSize);
    hud.paint([&](glm::vec2 st) { return hudTexel(st, p1, p2); });
    bool ok = writeDds(root + "/textures/hud.dds", hud, DdsFormat::Dxt5);

    Canvas gauge(kGaugeSize, kGaugeSize);
    gauge.paint(gaugeTexel);
    return writeDds(root + "/textures/boost.dds", gauge, DdsFormat::Dxt5) && ok;
}

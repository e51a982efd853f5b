#include "app/view/HudLayout.h"

#include "app/view/HudNumbers.h"
#include "app/view/ScoreboardLayout.h"
#include "arena/Arena.h"

#include <algorithm>

namespace {
constexpr float kResultY = 0.5f;
constexpr float kLabelGap = 0.006f;   // of the height: from the score panel down to a computer's label
constexpr float kLabelDepth = 0.04f;  // of the height: from the panel down to the label's lower edge

// Scores and clock fill these shares of their fields' height (less where a field is too narrow):
// at 1280 x 720 the scores come out at about their described scale 1, the clock at 0.8 of them.
constexpr float kScoreHeightShare = 0.6f;
constexpr float kClockHeightShare = 0.8f * kScoreHeightShare;

constexpr float kFieldPadding = 0.003f;   // of the width (at least kMinPadding): space inside each field
constexpr float kMinPadding = 1.5f;       // pixels
constexpr float kResultMargin = 0.05f;    // of the width, on each side
constexpr float kFinalScoreScale = 0.7f;  // of the message's scale
constexpr float kFinalScoreGap = 0.35f;   // of the message's height above its baseline
constexpr float kVerdictScale = 0.5f;     // of the message's scale: "You won!" under it
constexpr float kResultBandBottom = 0.3f; // of the height: the band covers at least 0.3 to 0.74
constexpr float kResultBandTop = 0.74f;
constexpr float kResultBandMargin = 0.05f; // of the height, around the texts
constexpr float kCountdownOutline = 1.0f; // rim width in pixels per unit of scale
// The digit's ink: 0.3 of its view's height, as high as the described scale 3 made it in a
// 720 x 680 window's half.
constexpr float kCountdownHeightShare = 0.3f;

constexpr float kGaugeRadiusOfWidth = 0.1f;       // the described width / 10
constexpr float kGaugeRadiusOfViewHeight = 0.24f; // a smaller dial in a flat view
constexpr float kGaugeRingOfRadius = 0.2f;        // ring width / outer radius (width / 50 at width / 10)
constexpr float kGaugeMarginOfRadius = 0.25f;     // from the view's edges
constexpr float kFullBoost = arena::kFullBoost;

float limit(float scale, float room, float extent)
{
    // A text part that reaches `extent` per unit of scale must stay within `room` of the anchor.
    return extent > 0.0f ? std::min(scale, room / extent) : scale;
}
}

TextPlacement fitAtAnchor(const TextBox& text, float x, float y, float scale, const ScreenBox& box)
{
    if (text.empty())
        return {x, y, scale};
    float s = scale;
    s = limit(s, box.right - x, text.right);
    s = limit(s, x - box.left, -text.left);
    s = limit(s, box.top - y, text.top);
    s = limit(s, y - box.bottom, -text.bottom);
    return {x, y, std::max(s, 0.0f)};
}

ScoreboardBoxes scoreboardBoxes(int width, int height)
{
    using namespace scoreboard;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float pad = std::max(kMinPadding, kFieldPadding * w);
    // The panel is narrowest at its lower edge: the fields are taken that wide all the way up.
    // The scores' baselines sit just above that edge, so below them only its rim is kept clear.
    const float bottom = (1.0f - kPanelBottom + kBorder) * h;
    const float top = h - std::max(kMinPadding, kFieldPadding * h);
    const float panelLeft = (kPanelCentre - kPanelHalfBottom + kBorder) * w + pad;
    const float panelRight = (kPanelCentre + kPanelHalfBottom - kBorder) * w - pad;
    ScoreboardBoxes boxes;
    boxes.blue = {panelLeft, bottom, (kClockLeft - kDivider) * w - pad, top};
    boxes.clock = {(kClockLeft + kDivider) * w + pad, bottom, (kClockRight - kDivider) * w - pad, top};
    boxes.red = {(kClockRight + kDivider) * w + pad, bottom, panelRight, top};
    return boxes;
}

TextPlacement centreInBox(const TextBox& text, const ScreenBox& box, float heightShare)
{
    const float boxWidth = box.right - box.left;
    const float boxHeight = box.top - box.bottom;
    const float textHeight = text.top - text.bottom;
    if (text.empty() || textHeight <= 0.0f || boxWidth <= 0.0f || boxHeight <= 0.0f)
        return {0.5f * (box.left + box.right), 0.5f * (box.bottom + box.top), 0.0f};
    const float scale = std::min(heightShare * boxHeight / textHeight, boxWidth / text.width());
    return {0.5f * (box.left + box.right) - 0.5f * (text.left + text.right) * scale,
            0.5f * (box.bottom + box.top) - 0.5f * (text.bottom + text.top) * scale, scale};
}

ScoreboardLayout layoutScoreboard(const TextBox& blueScore, const TextBox& clock, const TextBox& redScore, int width,
                                  int height)
{
    const ScoreboardBoxes boxes = scoreboardBoxes(width, height);
    return {centreInBox(blueScore, boxes.blue, kScoreHeightShare), centreInBox(clock, boxes.clock, kClockHeightShare),
            centreInBox(redScore, boxes.red, kScoreHeightShare)};
}

ScreenBox computerLabelBox(int team, int width, int height)
{
    using namespace scoreboard;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float left = team == 0 ? kPanelCentre - kPanelHalfBottom : kClockRight;
    const float right = team == 0 ? kClockLeft : kPanelCentre + kPanelHalfBottom;
    return {left * w, (1.0f - kPanelBottom - kLabelDepth) * h, right * w, (1.0f - kPanelBottom - kLabelGap) * h};
}

ScreenBox playerViewBox(int view, int width, int height, bool wholeWindow)
{
    const float w = static_cast<float>(width);
    if (wholeWindow)
        return {0.0f, 0.0f, w, static_cast<float>(height)};
    // As the views' viewports split the window: the upper one starts at half the height.
    const float half = static_cast<float>(height / 2);
    const float upper = static_cast<float>(static_cast<int>(height * 0.5));
    return view == 0 ? ScreenBox{0.0f, upper, w, upper + half} : ScreenBox{0.0f, 0.0f, w, half};
}

CountdownLayout layoutCountdown(const TextBox& digit, const ScreenBox& view)
{
    // The rim grows with the scale: room for the rim of the largest scale keeps it inside too.
    const float rim = kCountdownOutline * centreInBox(digit, view, kCountdownHeightShare).scale;
    const TextPlacement placed =
        centreInBox(digit, {view.left + rim, view.bottom + rim, view.right - rim, view.top - rim}, kCountdownHeightShare);
    return {placed, kCountdownOutline * placed.scale};
}

ResultLayout layoutResultScreen(const TextBox& message, float scale, const TextBox& verdict, const TextBox& score,
                                int width, int height)
{
    const float w = static_cast<float>(width);
    const float y = kResultY * static_cast<float>(height);
    const float margin = kResultMargin * w;
    const float middle = 0.5f * w;

    // Centred on the window's middle at the largest scale up to `maxScale` that keeps the margins.
    auto centred = [&](const TextBox& text, float baseline, float maxScale) {
        const float s = text.empty() ? maxScale : std::min(maxScale, (w - 2.0f * margin) / text.width());
        return TextPlacement{middle - 0.5f * (text.left + text.right) * s, baseline, s};
    };

    // The lines under the message, per unit of its scale, must keep a margin from the bottom too.
    const float gapPerScale = kFinalScoreGap * message.top;
    float belowPerScale = -message.bottom + gapPerScale + kFinalScoreScale * (score.top - score.bottom);
    if (!verdict.empty())
        belowPerScale += gapPerScale + kVerdictScale * (verdict.top - verdict.bottom);
    const float heightMargin = kResultMargin * static_cast<float>(height);
    if (belowPerScale > 0.0f)
        scale = std::min(scale, (y - heightMargin) / belowPerScale);
    if (message.top > 0.0f)
        scale = std::min(scale, (static_cast<float>(height) - heightMargin - y) / message.top);

    ResultLayout layout;
    layout.message = centred(message, y, scale);
    const float s = layout.message.scale;
    // Each line below hangs from the ink of the one above, a gap of the message's height apart.
    const float gap = kFinalScoreGap * message.top * s;
    float above = y + message.bottom * s;
    if (!verdict.empty()) {
        const float verdictScale = kVerdictScale * s;
        layout.verdict = centred(verdict, above - gap - verdict.top * verdictScale, verdictScale);
        above = layout.verdict.y + verdict.bottom * layout.verdict.scale;
    }
    const float scoreScale = kFinalScoreScale * s;
    layout.score = centred(score, above - gap - score.top * scoreScale, scoreScale);
    return layout;
}

ScreenBox resultBand(const ResultLayout& layout, const TextBox& message, const TextBox& score, int width, int height)
{
    const float h = static_cast<float>(height);
    const float margin = kResultBandMargin * h;
    const float textTop = layout.message.y + message.top * layout.message.scale;
    const float textBottom = layout.score.y + score.bottom * layout.score.scale;
    return {0.0f, std::min(kResultBandBottom * h, textBottom - margin), static_cast<float>(width),
            std::max(kResultBandTop * h, textTop + margin)};
}

std::string finalScoreText(int blueScore, int redScore)
{
    return std::to_string(blueScore) + " : " + std::to_string(redScore);
}

GaugeLayout gaugeLayout(int width, int height)
{
    const float viewHeight = static_cast<float>(height / 2);
    const float radius = std::min(kGaugeRadiusOfWidth * static_cast<float>(width), kGaugeRadiusOfViewHeight * viewHeight);
    const float margin = kGaugeMarginOfRadius * radius;
    // The dial's lowest points are the ends of its bar, 45 degrees below the centre.
    const float lowest = radius * 0.70710677f;
    return {radius, kGaugeRingOfRadius * radius,
            glm::vec2(static_cast<float>(width) - margin - radius, margin + lowest)};
}

glm::mat4 gaugeMatrix(const GaugeLayout& gauge, int height, int viewHeight)
{
    // Heads-up space shows (X, Y) at pixel column -X and at pixel row Y * viewHeight / height
    // from the view's top: squashed to half in a half-height view, as it is in a whole-window
    // one. The dial's (x, z) goes to column centre.x + x and to the row (viewHeight - centre.y
    // + z); model y, always 0, is kept as depth so the matrix inverts.
    const float view = static_cast<float>(viewHeight);
    const float stretch = viewHeight > 0 ? static_cast<float>(height) / view : 1.0f;
    glm::mat4 m(0.0f);
    m[0] = glm::vec4(-1.0f, 0.0f, 0.0f, 0.0f);
    m[1] = glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    m[2] = glm::vec4(0.0f, stretch, 0.0f, 0.0f);
    m[3] = glm::vec4(-gauge.centre.x, stretch * (view - gauge.centre.y), 0.0f, 1.0f);
    return m;
}

float gaugeLevel(float boost)
{
    return std::clamp(boost / kFullBoost, 0.0f, 1.0f);
}

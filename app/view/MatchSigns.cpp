#include "app/view/MatchSigns.h"

#include "app/view/HudLayout.h"
#include "app/view/Palette.h"
#include "app/view/Scene.h"
#include "app/view/ScoreboardLayout.h"
#include "sim/Match.h"

#include <GL/glew.h>

#include <algorithm>

namespace {
const glm::vec4 kBandColour(0.05f, 0.06f, 0.09f, 0.78f);
const glm::vec3 kRimColour(0.02f, 0.02f, 0.04f);

constexpr float kBandHeight = 0.26f;    // of the window's height, centred on its middle
constexpr float kStripeHeight = 0.012f; // of the window's height: the team's lines along the band
constexpr float kWordPart = 0.64f;      // of the band, from its top: "TOR!"; the name below
constexpr float kWordShare = 0.72f;     // "TOR!"'s ink height in its part
constexpr float kNameShare = 0.55f;     // the name's ink height in its part
constexpr float kRimPerScale = 1.5f;    // pixels of "TOR!"'s rim per unit of scale

constexpr float kTagHeight = 0.045f;     // of the window's height: each tag's box
constexpr float kTagMargin = 0.012f;     // of the width, from the right edge
constexpr float kTagWidth = 0.16f;       // of the width at most

void drawText(const Scene& scene, const char* line, const TextPlacement& at, const glm::vec3& colour)
{
    scene.textRenderer->renderText(*scene.textProgram, line, at.x, at.y, at.scale, colour);
}
}

bool goalBannerShown(const Match& match)
{
    // With goal replays the banner opens each one, and the kick-off after it starts without.
    if (match.hasGoalReplays())
        return match.inGoalReplay() && match.goalReplayTicks() < kGoalBannerTicks;
    return goalBannerShown(match.state(), match.ticks());
}

bool goalBannerShown(const GameState& state, int64_t tick)
{
    // The match's first kick-off starts at tick 0; every later one follows a goal.
    return state.kickoffActive && state.kickoffStartTick > 0 && kickoffSeconds(state, tick) < kGoalBannerSeconds;
}

void drawGoalBanner(const Scene& scene, Team scorer)
{
    const float w = static_cast<float>(scene.width);
    const float h = static_cast<float>(scene.height);
    const glm::vec3 colour = scorer == Team::Blue ? kBlueTeamColour : kRedTeamColour;
    const ScreenBox band{0.0f, 0.5f * h * (1.0f - kBandHeight), w, 0.5f * h * (1.0f + kBandHeight)};
    const float bandHeight = band.top - band.bottom;
    const float stripe = std::max(1.0f, kStripeHeight * h);

    glViewport(0, 0, scene.width, scene.height);
    glDisable(GL_DEPTH_TEST);
    scene.shade->draw(band, kBandColour, scene.width, scene.height);
    scene.shade->draw({0.0f, band.top - stripe, w, band.top}, glm::vec4(colour, 1.0f), scene.width, scene.height);
    scene.shade->draw({0.0f, band.bottom, w, band.bottom + stripe}, glm::vec4(colour, 1.0f), scene.width,
                      scene.height);

    TextRenderer& text = *scene.textRenderer;
    const float split = band.top - kWordPart * bandHeight;
    const ScreenBox wordBox{0.05f * w, split, 0.95f * w, band.top - stripe};
    const TextPlacement word = centreInBox(text.measureText(kGoalWord), wordBox, kWordShare);
    text.renderOutlinedText(*scene.textProgram, kGoalWord, word.x, word.y, word.scale, colour, kRimColour,
                            kRimPerScale * word.scale);
    const char* name = scorer == Team::Blue ? kBlueTeamName : kRedTeamName;
    const ScreenBox nameBox{0.05f * w, band.bottom + stripe, 0.95f * w, split};
    drawText(scene, name, centreInBox(text.measureText(name), nameBox, kNameShare), kTextColour);
    glEnable(GL_DEPTH_TEST);
}

void drawReplayTags(const Scene& scene, bool paused)
{
    const float w = static_cast<float>(scene.width);
    const float h = static_cast<float>(scene.height);
    // Below the overlay's wings along the top edge, right of the score panel.
    const float tagHeight = kTagHeight * h;
    const float right = w - kTagMargin * w;
    const float top = (1.0f - scoreboard::kPanelBottom * 0.5f) * h;
    TextRenderer& text = *scene.textRenderer;

    glViewport(0, 0, scene.width, scene.height);
    glDisable(GL_DEPTH_TEST);
    // Both tags as wide as "REPLAY" needs at the tag's height (at most a share of the window),
    // their words at the same scale.
    const TextBox widest = text.measureText(kReplayTag);
    const float scale = std::min(0.6f * tagHeight / (widest.top - widest.bottom), kTagWidth * w / widest.width());
    const float boxWidth = widest.width() * scale + 0.6f * tagHeight;
    const char* tags[2] = {kReplayTag, kReplayPausedTag};
    for (int k = 0; k < (paused ? 2 : 1); ++k) {
        const float tagTop = top - static_cast<float>(k) * 1.2f * tagHeight;
        const ScreenBox box{right - boxWidth, tagTop - tagHeight, right, tagTop};
        scene.shade->draw(box, kBandColour, scene.width, scene.height);
        const TextBox ink = text.measureText(tags[k]);
        const TextPlacement at{0.5f * (box.left + box.right) - 0.5f * (ink.left + ink.right) * scale,
                               0.5f * (box.bottom + box.top) - 0.5f * (ink.bottom + ink.top) * scale, scale};
        drawText(scene, tags[k], at, kGoldColour);
    }
    glEnable(GL_DEPTH_TEST);
}

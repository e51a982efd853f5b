/*
 * Draws a watched replay's timeline and texts as flat 2D overlays with the depth test off, turning
 * it on again at the end. `drawReplayControls` turns the current tick and the replay's range into
 * a bar, a played part, a mark per goal and a knob. Above these it places the time band and, if
 * shown, the hint band; each line is placed and scaled by `drawLine`.
 */
#include "app/screens/ReplayPlayerHud.h"

#include "app/replays/ReplayPlayer.h"
#include "app/replays/TimelineLayout.h"
#include "app/view/HudLayout.h"
#include "app/view/Palette.h"
#include "app/view/Scene.h"
#include "app/view/ScreenShade.h"
#include "play/ReplaySession.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <string>

const char* const kReplayHintLine =
    "P pause   Left Right 5 s   , . one tick   Up Down speed   PgUp PgDn goal   H hide   Esc leave";

namespace {
const glm::vec4 kBarColour(0.05f, 0.06f, 0.09f, 0.7f);
const glm::vec4 kPlayedColour(0.95f, 0.75f, 0.2f, 0.9f);
const glm::vec4 kKnobColour(1.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 kBandColour(0.05f, 0.06f, 0.09f, 0.55f);
constexpr float kTextShare = 0.028f;  // of the window's height: the time's and the hints' ink
constexpr float kGap = 0.008f;        // of the height, between the bar and the texts above it

// Negative ticks count as zero; ticks worth 125 seconds give "2:05".
std::string clockText(int64_t ticks)
{
    const int64_t seconds = std::max<int64_t>(0, ticks) / kTicksPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

// Below normal speed two significant digits show (0.25 gives "0.25x"); otherwise whole numbers
// (4.0 gives "4x").
std::string speedText(double speed)
{
    char text[16];
    std::snprintf(text, sizeof text, speed < 1.0 ? "%.2gx" : "%.0fx", speed);
    return text;
}

// `line` with its ink's bottom at `bottom` (pixels from the window's lower edge), at the scale
// that gives its capitals `inkHeight` pixels but no wider than `width`; left at `left`, or
// centred on `centre` when left < 0.
void drawLine(const Scene& scene, const std::string& line, float left, float centre, float bottom,
              float inkHeight, float width, const glm::vec3& colour)
{
    TextRenderer& text = *scene.textRenderer;
    // The capital H gives the cap height the scale is fitted to. An empty line or a degenerate H
    // draws nothing.
    const TextBox capital = text.measureText("H");
    const TextBox ink = text.measureText(line);
    if (ink.empty() || capital.top <= capital.bottom)
        return;
    // The smaller fit wins: if H's ink is 20 px and `inkHeight` is 30 the scale is 1.5, unless the
    // line would then be wider than `width`.
    const float scale = std::min(inkHeight / (capital.top - capital.bottom), width / ink.width());
    // Subtracting the ink's own left edge puts the visible ink, not the pen origin, at `left`.
    const float x = left >= 0.0f ? left - ink.left * scale : centre - 0.5f * (ink.left + ink.right) * scale;
    text.renderText(*scene.textProgram, line, x, bottom - capital.bottom * scale, scale, colour);
}
}

void drawReplayControls(const Scene& scene, const ReplayPlayer& replay, int64_t tick)
{
    const int w = scene.width, h = scene.height;
    const float height = static_cast<float>(h);
    const TimelineLayout bar = TimelineLayout::of(w, h);
    const int64_t first = replay.startTick(), last = replay.endTick();
    // The layout's rows run from the top; the shade's from the bottom.
    const float barBottom = height - bar.bottom, barTop = height - bar.top;
    const float knob = bar.xOf(tick, first, last);

    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    const ScreenShade& shade = *scene.shade;
    shade.draw({bar.left, barBottom, bar.right, barTop}, kBarColour, w, h);
    shade.draw({bar.left, barBottom, knob, barTop}, kPlayedColour, w, h);
    // Goal marks and the knob stick out half the bar's height above and below it.
    const float reach = 0.5f * (barTop - barBottom);
    for (const ReplayGoal& goal : replay.goals()) {
        const float x = bar.xOf(goal.tick, first, last);
        const glm::vec3 team = goal.scorer == 0 ? kBlueTeamColour : kRedTeamColour;
        // Scorer 0 is blue and any other value red; each mark is 4 px wide, the knob 6 px.
        shade.draw({x - 2.0f, barBottom - reach, x + 2.0f, barTop + reach}, glm::vec4(team, 1.0f), w, h);
    }
    shade.draw({knob - 3.0f, barBottom - reach, knob + 3.0f, barTop + reach}, kKnobColour, w, h);

    const float ink = kTextShare * height;
    const float textBottom = barTop + reach + kGap * height;
    const float span = bar.right - bar.left;
    // Both times count from the replay's first tick.
    std::string time = clockText(tick - first) + " / " + clockText(last - first);
    if (replay.speed() != 1.0)
        time += "   " + speedText(replay.speed());
    // The time's band covers 30% of the bar's width, and the text is limited to that width less
    // its margins.
    shade.draw({bar.left, textBottom - 0.4f * ink, bar.left + 0.3f * span, textBottom + 1.4f * ink}, kBandColour, w,
               h);
    drawLine(scene, time, bar.left + 0.2f * ink, 0.0f, textBottom, ink, 0.3f * span - 0.4f * ink, kTextColour);
    if (replay.hintsShown()) {
        // The hint line sits two ink heights above the time, at 0.8 of its size and centred on the
        // bar.
        const float hintBottom = textBottom + 2.0f * ink;
        shade.draw({bar.left, hintBottom - 0.4f * ink, bar.right, hintBottom + 1.4f * ink}, kBandColour, w, h);
        drawLine(scene, kReplayHintLine, -1.0f, 0.5f * (bar.left + bar.right), hintBottom, 0.8f * ink,
                 span - ink, kTextColour);
    }
    glEnable(GL_DEPTH_TEST);
}

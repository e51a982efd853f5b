/*
 * Draws overlays on top of the finished frame: the controls help panel, the pause band, notice
 * bands and the result-screen keys. Panels are rectangles cleared through a scissor box with no
 * geometry, and text goes through the scene's TextRenderer. Text is sized by measuring glyph
 * advances at scale 1 and taking a capped scale that is shrunk until the widest line fits. The
 * help panel's height is fixed in lines by kPanelLines, so its scale also gives way to the window
 * height. The help table's text comes from the current key bindings through controlsHelpRows and
 * controlsHelpLines.
 */
#include "app/view/FlowHud.h"

#include "app/settings/KeyLabels.h"

#include "app/input/Gamepads.h"
#include "app/settings/KeyBindings.h"
#include "app/loop/MatchFlow.h"
#include "app/view/Palette.h"
#include "app/view/Scene.h"

#include <GL/glew.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace {

// These fixed lines follow the pad line in controlsHelpLines; their count feeds kPanelLines, so
// adding one also makes the help panel taller.
constexpr const char* kHelpLines[] = {
    "P  pause    M  sound    Escape  menu    F1  this help",
    "B  ball to the centre        J / N  kick the ball to red / blue",
    "After a match:  Enter or pad A  play again,  Escape  quit",
    "F2  frame rate     F3  wireframe     F4  overlay     F8 / F9  culling",
};

// The table's rows: a title and the actions (one or two of them) each row shows.
struct HelpRowActions {
    const char* title;
    CarAction first;
    CarAction second;
    // When false only `first` is drawn, and `second` repeats it.
    bool pair; // "first / second"
};
constexpr HelpRowActions kHelpRowActions[] = {
    {"Drive / back", CarAction::Forward, CarAction::Backward, true},
    {"Steer", CarAction::Left, CarAction::Right, true},
    {"Boost", CarAction::Boost, CarAction::Boost, false},
    {"Jump", CarAction::Jump, CarAction::Jump, false},
    {"Upright", CarAction::Upright, CarAction::Upright, false},
    {"Camera", CarAction::Camera, CarAction::Camera, false},
};
// The extra row is the heading that controlsHelpRows puts first: 6 actions plus the heading give 7
// rows. This must match the rows drawHelp draws, or the table overruns the panel's height.
constexpr size_t kHelpRowCount = std::size(kHelpRowActions) + 1; // and the heading

constexpr const char* kHelpTitle = "CONTROLS";
constexpr const char* kOpeningFooter = "Any key hides this";
constexpr const char* kHelpFooter = "F1  hides this";

// Heights in lines of the help panel: title, table rows, gap, free lines, gap, footer.
constexpr float kTitleLines = 1.5f;
constexpr float kGapLines = 0.4f;
// Worked: 1.5 + 7 + 0.4 + (4 + 1) + 0.4 + 1 = 15.3 lines; the +1 on kHelpLines is the pad line
// that controlsHelpLines puts before them.
constexpr float kPanelLines =
    kTitleLines + kHelpRowCount + kGapLines + (std::size(kHelpLines) + 1) + kGapLines + 1.0f;

constexpr float kLineSpacing = 1.3f;    // line height per glyph height
constexpr float kTitleScale = 1.3f;     // of the body text
constexpr float kColumnGap = 40.0f;     // pixels at scale 1
constexpr float kMaxHelpScale = 0.55f;  // body text; smaller where the window is small
constexpr float kMaxPauseScale = 1.6f;  // "PAUSE"
constexpr float kMaxKeysScale = 0.6f;   // the keys under it, and those on the result screen
constexpr float kBorder = 3.0f;         // pixels

const glm::vec4 kPanelColour(0.08f, 0.09f, 0.12f, 1.0f);
const glm::vec4 kBorderColour(kGoldColour, 1.0f);
const glm::vec3 kPadColour(0.7f, 0.7f, 0.7f);

// Pixels at scale 1, as renderText advances the pen.
float textWidth(const TextRenderer& text, const std::string& line)
{
    float width = 0.0f;
    for (char c : line) {
        // A character with no glyph adds nothing; shifting the stored advance right by 6 gives
        // whole pixels and drops any fraction.
        auto glyph = text.glyphs.find(c);
        if (glyph != text.glyphs.end())
            width += static_cast<float>(glyph->second.advance >> 6);
    }
    return width;
}

// A filled rectangle in window pixels (origin lower left), cleared through a scissor box: no
// geometry, no GL object. The clear colour is restored for the next frame's clear.
void fillRect(float x, float y, float width, float height, const glm::vec4& colour)
{
    GLfloat clearColour[4];
    // The clear colour is global GL state, so it is saved here and put back once the rectangle is
    // cleared.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glEnable(GL_SCISSOR_TEST);
    // Negative sizes are clamped to 0, because glScissor rejects a negative width or height.
    glScissor(static_cast<GLint>(x), static_cast<GLint>(y), std::max(0, static_cast<GLint>(width)),
              std::max(0, static_cast<GLint>(height)));
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
}

void framedPanel(float x, float y, float width, float height)
{
    // The order matters: the larger gold rectangle goes first, and the panel drawn over it leaves
    // a kBorder-pixel frame.
    fillRect(x - kBorder, y - kBorder, width + 2.0f * kBorder, height + 2.0f * kBorder, kBorderColour);
    fillRect(x, y, width, height, kPanelColour);
}

// The largest scale up to maxScale at which every line fits the width.
float fittingScale(const TextRenderer& text, std::initializer_list<std::string> lines, float width, float maxScale)
{
    float scale = maxScale;
    for (const std::string& line : lines) {
        const float natural = textWidth(text, line);
        // Lines of zero width, such as empty ones, are skipped so there is no division by zero; if
        // every line is skipped the result is maxScale.
        if (natural > 0.0f)
            scale = std::min(scale, width / natural);
    }
    return scale;
}

void centredText(const Scene& scene, const std::string& line, float y, float scale, const glm::vec3& colour)
{
    TextRenderer& text = *scene.textRenderer;
    // The line is centred by its scaled width; a line wider than the window gets a negative x.
    const float x = (static_cast<float>(scene.width) - textWidth(text, line) * scale) * 0.5f;
    text.renderText(*scene.textProgram, line, x, y, scale, colour);
}

void drawHelp(const Scene& scene, const MatchFlow& flow, const KeyBindings& bindings)
{
    TextRenderer& text = *scene.textRenderer;
    const float w = static_cast<float>(scene.width);
    const float h = static_cast<float>(scene.height);
    const float glyphHeight = static_cast<float>(TextRenderer::kPixelHeight);

    // At most the window below the scoreboard, less a margin; as high as its text needs.
    const float panelX = 0.04f * w;
    const float panelWidth = 0.92f * w;
    const float maxPanelHeight = 0.83f * h;
    // Padding is 3 % of the window's shorter side, so a tall narrow window does not get a fat
    // margin.
    const float padding = 0.03f * std::min(w, h);

    const std::vector<HelpRow> rows = controlsHelpRows(bindings);
    const std::vector<std::string> lines = controlsHelpLines();
    // Column widths are taken at scale 1 over every row, including the heading, so that each
    // column lines up.
    float columnWidth[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (const HelpRow& row : rows) {
        const std::string* cells[4] = {&row.action, &row.blue, &row.red, &row.pad};
        for (int c = 0; c < 4; ++c)
            columnWidth[c] = std::max(columnWidth[c], textWidth(text, *cells[c]));
    }
    const float tableWidth = columnWidth[0] + columnWidth[1] + columnWidth[2] + columnWidth[3] + 3.0f * kColumnGap;
    float widest = tableWidth;
    for (const std::string& line : lines)
        widest = std::max(widest, textWidth(text, line));

    const float innerWidth = panelWidth - 2.0f * padding;
    // The smallest of three limits wins: the body-text cap, the scale at which the widest line or
    // table fits the inner width, and the scale at which all 15.3 lines plus padding fit in 83 %
    // of the height.
    const float scale = std::min({kMaxHelpScale, innerWidth / widest,
                                  (maxPanelHeight - 2.0f * padding) / (kPanelLines * glyphHeight * kLineSpacing)});
    const float line = glyphHeight * kLineSpacing * scale;
    const float panelHeight = kPanelLines * line + 2.0f * padding;
    // The panel is centred vertically in the space that starts 3 % of the height above the bottom
    // and is at most 0.83 h tall.
    const float panelY = 0.03f * h + 0.5f * (maxPanelHeight - panelHeight);
    framedPanel(panelX, panelY, panelWidth, panelHeight);
    // Baselines sit at 80 % of a line below its top.
    float top = panelY + panelHeight - padding;
    // Each call uses up `lines` line heights from the top and returns a baseline 80 % of that span
    // down, so the 1.5-line title sits 1.2 lines below the top. The calls must follow kPanelLines'
    // order, or the text drifts out of the panel.
    auto nextBaseline = [&](float lines) {
        const float baseline = top - 0.8f * line * lines;
        top -= line * lines;
        return baseline;
    };

    const bool paused = flow.isPaused();
    centredText(scene, paused ? kPauseTitle : kHelpTitle, nextBaseline(kTitleLines), scale * kTitleScale,
                kGoldColour);

    // The table is centred by its scaled width, and the columns start together from this x.
    const float left = (w - tableWidth * scale) * 0.5f;
    // The first row is the heading from controlsHelpRows, and its blue and red cells take the team
    // colours.
    bool header = true;
    for (const HelpRow& row : rows) {
        const float y = nextBaseline(1.0f);
        const std::string* cells[4] = {&row.action, &row.blue, &row.red, &row.pad};
        const glm::vec3 colours[4] = {kTextColour, header ? kBlueTeamColour : kTextColour,
                                      header ? kRedTeamColour : kTextColour, kPadColour};
        float x = left;
        for (int c = 0; c < 4; ++c) {
            text.renderText(*scene.textProgram, *cells[c], x, y, scale, colours[c]);
            // Each column advances by its own widest cell plus the gap, both scaled.
            x += (columnWidth[c] + kColumnGap) * scale;
        }
        header = false;
    }

    // The gaps take up height but draw nothing.
    nextBaseline(kGapLines);
    for (const std::string& helpLine : lines)
        centredText(scene, helpLine, nextBaseline(1.0f), scale, kTextColour);
    nextBaseline(kGapLines);

    // The footer is chosen in this order: the menu's help first, then the pause keys, then the
    // opening help's "any key", and otherwise the F1 hint.
    const char* footer = flow.state() == FlowState::Menu ? kMenuHelpKeys
                         : paused                         ? kPauseKeys
                         : flow.isOpeningHelp()           ? kOpeningFooter
                                                          : kHelpFooter;
    // Passing scale as the cap means the footer can only shrink from body size, and it does so
    // only when it is wider than the inner width.
    centredText(scene, footer, nextBaseline(1.0f), std::min(scale, fittingScale(text, {footer}, innerWidth, scale)),
                kGoldColour);
}

void drawPauseSign(const Scene& scene)
{
    TextRenderer& text = *scene.textRenderer;
    const float w = static_cast<float>(scene.width);
    const float h = static_cast<float>(scene.height);
    const float glyphHeight = static_cast<float>(TextRenderer::kPixelHeight);

    // A band across the middle of the window, over both views.
    const float bandHeight = 0.22f * h;
    const float bandY = 0.5f * h - 0.5f * bandHeight;
    // The band starts at -kBorder and is 2 kBorder wider than the window, so its side frames fall
    // off-screen and only the top and bottom borders show.
    framedPanel(-kBorder, bandY, w + 2.0f * kBorder, bandHeight);

    const char* keys = kPauseKeys;
    const float innerWidth = 0.9f * w;
    // Title and keys share the band's height: 0.55 and 0.25 of it at most, the rest is air.
    const float titleScale = std::min(fittingScale(text, {kPauseTitle}, innerWidth, kMaxPauseScale),
                                      0.55f * bandHeight / glyphHeight);
    const float keysScale = std::min(fittingScale(text, {keys}, innerWidth, kMaxKeysScale),
                                     0.25f * bandHeight / glyphHeight);
    // The baselines sit at 45 % and 14 % of the band's height from its bottom.
    centredText(scene, kPauseTitle, bandY + 0.45f * bandHeight, titleScale, kGoldColour);
    centredText(scene, keys, bandY + 0.14f * bandHeight, keysScale, kTextColour);
}

} // namespace

void drawFlowHud(const Scene& scene, const MatchFlow& flow, const KeyBindings& bindings)
{
    // The full-window viewport lets the pixel coordinates below span the whole window, whatever
    // viewport the earlier drawing left.
    glViewport(0, 0, scene.width, scene.height);
    // Over everything drawn so far, whatever depth it left.
    glDisable(GL_DEPTH_TEST);
    if (flow.helpVisible())
        drawHelp(scene, flow, bindings);
    else if (flow.state() == FlowState::Paused)
        drawPauseSign(scene); // the pause menu draws itself
    // Depth testing is turned back on for whatever draws next.
    glEnable(GL_DEPTH_TEST);
}

void drawNotice(const Scene& scene, const std::vector<std::string>& lines, float middle)
{
    // With no lines nothing is drawn and no GL state is touched.
    if (lines.empty())
        return;
    TextRenderer& text = *scene.textRenderer;
    const float w = static_cast<float>(scene.width);
    const float h = static_cast<float>(scene.height);
    const float glyphHeight = static_cast<float>(TextRenderer::kPixelHeight);
    const float innerWidth = 0.9f * w;
    float scale = kMaxKeysScale;
    for (const std::string& line : lines)
        scale = std::min(scale, fittingScale(text, {line}, innerWidth, kMaxKeysScale));
    const float lineHeight = kLineSpacing * glyphHeight * scale;
    // The band holds the lines plus 0.6 of a line of air, 0.3 above and 0.3 below: two lines give
    // a band 2.6 line heights tall.
    const float bandHeight = lineHeight * (static_cast<float>(lines.size()) + 0.6f);
    const float bandY = middle * h - 0.5f * bandHeight;

    glViewport(0, 0, scene.width, scene.height);
    glDisable(GL_DEPTH_TEST);
    framedPanel(-kBorder, bandY, w + 2.0f * kBorder, bandHeight);
    // The first baseline is 0.3 of a line of air below the band's top, then one scaled glyph
    // height lower.
    float baseline = bandY + bandHeight - 0.3f * lineHeight - glyphHeight * scale;
    for (size_t i = 0; i < lines.size(); ++i) {
        centredText(scene, lines[i], baseline, scale, i == 0 ? kGoldColour : kTextColour);
        baseline -= lineHeight;
    }
    glEnable(GL_DEPTH_TEST);
}

void drawResultKeys(const Scene& scene, bool replay)
{
    const float w = static_cast<float>(scene.width);
    const float h = static_cast<float>(scene.height);
    const char* keys = replay ? kReplayResultKeys : kResultKeys;
    // At the size of the full line, so a replay's shorter one looks the same.
    const float scale = fittingScale(*scene.textRenderer, {kResultKeys}, 0.9f * w, kMaxKeysScale);
    centredText(scene, keys, 0.2f * h, scale, kTextColour);
}

std::vector<HelpRow> controlsHelpRows(const KeyBindings& bindings)
{
    // Only the first key bound to an action is shown, or "-" when none is bound; a pair row reads
    // like "first / second".
    auto keysOf = [&](int car, const HelpRowActions& row) {
        auto first = [&](CarAction action) {
            const KeyList& keys = bindings.of(car, action);
            return keys.empty() ? std::string("-") : keyLabel(keys.front());
        };
        return row.pair ? first(row.first) + " / " + first(row.second) : first(row.first);
    };
    auto padOf = [](const HelpRowActions& row) {
        const std::string first = padControlName(row.first);
        const std::string second = padControlName(row.second);
        // When both actions map to the same pad control, the name is shown once instead of "X /
        // X".
        return !row.pair || first == second ? first : first + " / " + second;
    };
    // The heading row comes first: car 0's keys go in the blue column and car 1's in the red one.
    std::vector<HelpRow> rows = {{"", "Blue (top)", "Red (bottom)", "Pad"}};
    for (const HelpRowActions& row : kHelpRowActions)
        rows.push_back({row.title, keysOf(0, row), keysOf(1, row), padOf(row)});
    return rows;
}

std::vector<std::string> controlsHelpLines()
{
    // The pad line comes before the fixed help lines; kPanelLines counts it as the extra line.
    std::vector<std::string> lines = {std::string("The first pad drives blue, the second red.    ") + kPadPauseButton +
                                      "  pause"};
    lines.insert(lines.end(), std::begin(kHelpLines), std::end(kHelpLines));
    return lines;
}

/*
 * Builds the menus' own widgets inside the current ImGui window of a frame: a full-width button, a
 * centred gold heading, a row of choice tiles and the logo on the background draw list. Each reads
 * its sizes from the current style and font, so all of them follow what MenuUi set for the
 * window's size. choiceTiles writes the pick through its reference and reports a change by
 * comparing it with the value it had on entry.
 */
#include "app/menus/MenuWidgets.h"

#include "app/menus/MenuUi.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace {
// `alpha` scales the colour's own alpha, so kGold with 0.8 gives a gold at 80 % opacity.
ImU32 colourOf(const float rgba[4], float alpha = 1.0f)
{
    return ImGui::GetColorU32(ImVec4(rgba[0], rgba[1], rgba[2], rgba[3] * alpha));
}
}

bool bigButton(const char* label)
{
    // A width of -FLT_MIN tells ImGui to stretch the button to the right edge of the content
    // region; a height of 0 keeps the height that the font and the frame padding give.
    return ImGui::Button(label, ImVec2(-FLT_MIN, 0.0f));
}

void centredHeading(const char* text, float scale)
{
    ImGui::SetWindowFontScale(scale);
    // Measured after the scale is set, so the width is that of the enlarged text; half of the free
    // space goes before it.
    const float free = ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(text).x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free * 0.5f);
    ImGui::TextColored(ImVec4(MenuUi::kGold[0], MenuUi::kGold[1], MenuUi::kGold[2], 1.0f), "%s", text);
    ImGui::SetWindowFontScale(1.0f);
}

bool choiceTiles(const char* id, const char* const* labels, int count, int& chosen, const float (*colours)[4],
                 const std::function<void()>& afterFirst)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    float widest = 0.0f;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, ImGui::CalcTextSize(labels[i]).x + 2.0f * style.FramePadding.x);
    const float room = ImGui::GetContentRegionAvail().x;
    // Worked example: room 400, spacing 10, widest 120 gives 410 / 130 = 3.15, so 3 to a row. The
    // clamp keeps at least one, and never more than there are labels.
    const int perRow = std::clamp(static_cast<int>((room + style.ItemSpacing.x) / (widest + style.ItemSpacing.x)), 1,
                                  count);
    const int rows = (count + perRow - 1) / perRow;
    // Rows share the tiles evenly (5 as 3 + 2), each row as wide as the column.
    const int across = (count + rows - 1) / rows;
    // Every tile has the same width, and together with the gaps the tiles fill the row: room 400,
    // across 3, spacing 10 gives (400 - 20) / 3 = 126.7 each.
    const float tile = (room - style.ItemSpacing.x * static_cast<float>(across - 1)) / static_cast<float>(across);
    const float tall = ImGui::GetFontSize() + 3.0f * style.FramePadding.y;
    const int before = chosen;
    ImGui::PushID(id);
    for (int i = 0; i < count; ++i) {
        // A new row starts at each multiple of `across`; every other tile sits beside the previous
        // one.
        if (i % across != 0)
            ImGui::SameLine();
        const bool isChosen = i == chosen;
        if (isChosen) {
            // The gold with its alpha forced to 1, used when no `colours` are given.
            static const float kGold[4] = {MenuUi::kGold[0], MenuUi::kGold[1], MenuUi::kGold[2], 1.0f};
            const float* fill = colours ? colours[i] : kGold;
            ImGui::PushStyleColor(ImGuiCol_Button, colourOf(fill));
            // Hovered is pushed as well, so the chosen tile keeps its fill under the mouse or the
            // focus.
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colourOf(fill));
            // Dark text on the gold, white on a team's colour.
            if (!colours)
                ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.05f, 0.05f, 0.08f, 1.0f));
        }
        // The index is pushed as the ID, so two tiles with the same label stay two buttons.
        ImGui::PushID(i);
        // `isChosen` was taken before this click, so the pops below always match the pushes even
        // when the choice changes in this frame.
        if (ImGui::Button(labels[i], ImVec2(tile, tall)))
            chosen = i;
        ImGui::PopID();
        if (isChosen)
            ImGui::PopStyleColor(colours ? 2 : 3);
        // Runs while tile 0 is ImGui's last item, so a focus call made inside it lands on that
        // tile.
        if (i == 0 && afterFirst)
            afterFirst();
    }
    ImGui::PopID();
    // Clicking the tile that is already chosen returns false.
    return chosen != before;
}

void drawLogo(float centreX, float top, float height)
{
    // The background list is drawn before every window, so the logo stays behind the panels.
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    ImFont* font = ImGui::GetFont();
    const char* const letters[] = {"O", "V", "U"};
    const float* const paint[] = {MenuUi::kBlue, MenuUi::kGold, MenuUi::kRed};
    // Letters are measured at the current font size and scaled to `height`: a 40-pixel font and an
    // 88-pixel logo give a scale of 2.2.
    const float scale = height / ImGui::GetFontSize();
    const float gap = height * 0.06f;
    float width = 0.0f;
    float advances[3];
    for (int i = 0; i < 3; ++i) {
        advances[i] = ImGui::CalcTextSize(letters[i]).x * scale;
        // The total is the three advances plus two gaps, which is used to centre the word on
        // `centreX`.
        width += advances[i] + (i > 0 ? gap : 0.0f);
    }
    // A dark band behind it, so the name reads over any part of the stadium.
    const float margin = height * 0.25f;
    // The band reaches `margin` beyond the letters on each side, is rounded by a fifth of the
    // height, and uses the same dark glass as the panels.
    list->AddRectFilled(ImVec2(centreX - width * 0.5f - margin, top), ImVec2(centreX + width * 0.5f + margin, top + height),
                        ImGui::GetColorU32(ImVec4(0.02f, 0.03f, 0.08f, 0.62f)), height * 0.2f);
    list->AddRect(ImVec2(centreX - width * 0.5f - margin, top), ImVec2(centreX + width * 0.5f + margin, top + height),
                  colourOf(MenuUi::kGold, 0.8f), height * 0.2f, 0, std::max(1.0f, height * 0.03f));
    float x = centreX - width * 0.5f;
    // The shadow offset never drops below one pixel; each letter is drawn first in translucent
    // black at that offset, then in its colour on top.
    const float shadow = std::max(1.0f, height * 0.04f);
    for (int i = 0; i < 3; ++i) {
        list->AddText(font, height, ImVec2(x + shadow, top + shadow), IM_COL32(0, 0, 0, 200), letters[i]);
        list->AddText(font, height, ImVec2(x, top), colourOf(paint[i]), letters[i]);
        x += advances[i] + gap;
    }
}

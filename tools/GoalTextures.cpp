#include "tools/AssetGenerators.h"
#include "tools/GoalLayout.h"
#include "tools/ImageFiles.h"
#include "tools/Noise.h"
#include "tools/Paint.h"

#include <cmath>

// The goal is drawn unlit, so its light and shade are painted in. Everything must read the same
// upside down (the red goal is the blue one turned over), so nothing here has an up.

namespace {

struct GoalStyle {
    glm::vec3 team;
    glm::vec3 dark;
};

// Diamond mesh: strands along both diagonals every 32 texels, knots where they cross.
glm::vec4 netTexel(glm::vec2 px)
{
    const float cell = 2.0f * kNetTexelsPerUnit;  // strands about 1.4 units apart
    auto strand = [&](float v) { return std::abs(v - cell * std::floor(v / cell + 0.5f)); };
    const float d = std::min(strand(px.x + px.y), strand(px.x - px.y)) * 0.7071f - 1.6f;
    glm::vec2 knot = px - cell * 0.5f * glm::floor(px / (cell * 0.5f) + 0.5f);
    const bool onLattice = int(std::floor(px.x / (cell * 0.5f) + 0.5f) + std::floor(px.y / (cell * 0.5f) + 0.5f)) % 2 == 0;
    const float knotDistance = onLattice ? glm::length(knot) - 2.6f : 1e3f;
    const float alpha = coverage(std::min(d, knotDistance), 1.0f);
    const float shade = 0.88f + 0.12f * hashUnit(int(px.x / 8), int(px.y / 8), 51);
    return glm::vec4(glm::vec3(0.96f, 0.97f, 1.0f) * shade, alpha);
}

// Bars: white and team-coloured bands two units wide, symmetric about the middle of the strip.
glm::vec3 barTexel(glm::vec2 st, const GoalStyle& style, float light)
{
    const float fromMiddle = std::abs(st.x * 24.0f - 12.0f);
    const int band = int(std::floor((fromMiddle + 1.0f) / 2.0f)) % 2;
    glm::vec3 c = band == 0 ? rgb(246, 246, 240) : style.team;
    const float round = 1.0f - std::pow(std::abs(st.y * 2.0f - 1.0f), 2.0f);
    return c * light * (0.7f + 0.35f * round);
}

// A crate end seen face on, 0..1 across: bevelled rim, a slot at either end, a diamond badge.
glm::vec3 crateEnd(glm::vec2 q, glm::vec2 size, const GoalStyle& style)
{
    const glm::vec2 p = (q - 0.5f) * size;  // units from the crate's centre
    const glm::vec2 half = size * 0.5f;
    const float edge = -sdRoundBox(p, half, 0.2f);
    glm::vec3 c = style.team * (0.85f + 0.1f * valueNoise(p * 6.0f, 52));
    c *= 1.0f + 0.25f * glm::smoothstep(0.18f, 0.05f, edge) - 0.6f * glm::smoothstep(0.06f, 0.0f, edge);
    for (float s : {-1.0f, 1.0f}) {
        const float slot = sdRoundBox(p - glm::vec2(0.0f, s * half.y * 0.62f), {half.x * 0.45f, 0.16f}, 0.16f);
        c = over(c, style.dark, coverage(slot, 0.06f));
    }
    const float diamond = std::abs(p.x) + std::abs(p.y) - 0.55f;
    c = over(c, rgb(250, 250, 245), coverage(diamond, 0.06f));
    c = over(c, style.team * 0.8f, coverage(diamond + 0.18f, 0.06f));
    return c;
}

// Crates stacked in a grid over a face of `units` size; darker into the corners of the goal.
glm::vec3 crateWall(glm::vec2 st, glm::vec2 units, glm::ivec2 crates, const GoalStyle& style, float light)
{
    const glm::vec2 cell = st * glm::vec2(crates);
    const glm::vec2 q = cell - glm::floor(cell);
    glm::vec3 c = crateEnd(q, units / glm::vec2(crates), style);
    const glm::vec2 edge = glm::min(st, 1.0f - st) * units;  // units to the face's borders
    const float occlusion = 1.0f - 0.35f * std::exp(-std::min(edge.x, edge.y) / 1.5f);
    return c * light * occlusion;
}

// Crates seen from above (or below): bottle caps in a four by three grid per crate.
glm::vec3 crateTops(glm::vec2 st, const GoalStyle& style)
{
    const glm::vec2 units(24.0f, 11.2f);
    const glm::ivec2 crates(6, 4);
    const glm::vec2 cell = st * glm::vec2(crates);
    const glm::vec2 q = cell - glm::floor(cell);
    const glm::vec2 size = units / glm::vec2(crates);
    glm::vec3 c = crateEnd(q, size, style) * 0.3f + style.dark * 0.7f;
    const glm::vec2 caps = q * glm::vec2(4.0f, 3.0f);
    const glm::vec2 local = (caps - glm::floor(caps) - 0.5f) * size / glm::vec2(4.0f, 3.0f);
    const float cap = glm::length(local) - 0.3f;
    const glm::vec3 gold = glm::mix(rgb(140, 105, 30), rgb(245, 210, 110), glm::clamp(0.6f - local.x - local.y, 0.0f, 1.0f));
    c = over(c, gold, coverage(cap, 0.05f));
    const glm::vec2 edge = glm::min(st, 1.0f - st) * units;
    return c * 0.8f * (1.0f - 0.35f * std::exp(-std::min(edge.x, edge.y) / 1.5f));
}

void paintGoal(Canvas& atlas, const GoalStyle& style)
{
    atlas.paint(kGoalNet, [&](glm::vec2 st) {
        return netTexel(st * glm::vec2(kGoalNet.width(), kGoalNet.height()));
    });
    atlas.paint(kGoalBarFront, [&](glm::vec2 st) { return opaque(barTexel(st, style, 1.0f)); });
    atlas.paint(kGoalBarSide, [&](glm::vec2 st) { return opaque(barTexel(st, style, 0.72f)); });
    atlas.paint(kGoalBackWall, [&](glm::vec2 st) { return opaque(crateWall(st, {24.0f, 16.0f}, {6, 6}, style, 0.7f)); });
    atlas.paint(kGoalSideWall, [&](glm::vec2 st) { return opaque(crateWall(st, {11.2f, 16.0f}, {4, 6}, style, 0.85f)); });
    atlas.paint(kGoalFloor, [&](glm::vec2 st) { return opaque(crateTops(st, style)); });
    atlas.paint(PixelRect{580, 608, 1024, 1024}, [&](glm::vec2) { return opaque(style.dark); });
    atlas.paint(PixelRect{384, 864, 580, 1024}, [&](glm::vec2) { return opaque(style.dark); });
    atlas.paint(PixelRect{384, 608, 400, 864}, [&](glm::vec2) { return opaque(style.dark); });
}

} // namespace

bool generateGoalTextures(const std::string& root)
{
    bool ok = true;
    const std::pair<const char*, GoalStyle> goals[] = {
        {"goalBlue.dds", {rgb(36, 100, 225), rgb(10, 20, 45)}},
        {"goalRed.dds", {rgb(215, 40, 34), rgb(45, 10, 10)}},
    };
    for (const auto& [file, style] : goals) {
        Canvas atlas(kGoalTextureSize, kGoalTextureSize);
        paintGoal(atlas, style);
        // DXT5: the net's holes must be exactly transparent, which the unlit goal drawing discards.
        ok = writeDds(root + "/textures/" + file, atlas, DdsFormat::Dxt5) && ok;
    }
    return ok;
}

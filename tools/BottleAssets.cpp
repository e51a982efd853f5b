#include "tools/AssetGenerators.h"
#include "tools/ImageFiles.h"
#include "tools/MeshBuilder.h"
#include "tools/Paint.h"
#include "tools/TextMask.h"

#include <cmath>

// The pick-up bottle: standing on its base at the origin, 0.8 tall and 0.15 in radius; the game
// draws it ten times as large over a pick-up volume 4 wide and 8 high.

namespace {

constexpr float kHeight = 0.8f;
constexpr float kCapBottom = 0.73f;
constexpr float kLabelBottom = 0.12f, kLabelTop = 0.40f;
constexpr int kSegments = 16;

constexpr int kTextureSize = 256;
constexpr PixelRect kGlass{0, 0, 256, 192};    // s around, t down from the cap (0.73) to the base
constexpr PixelRect kCapSide{0, 192, 256, 224};
constexpr PixelRect kCapTop{0, 224, 256, 256};

glm::vec2 uvIn(const PixelRect& r, glm::vec2 local)
{
    return r.uv(kTextureSize, local);
}

glm::vec4 glassTexel(glm::vec2 st, const TextMask& brand, const TextMask& kind)
{
    const float y = kCapBottom * (1.0f - st.y);
    // Green glass, darker where it is thick (base, neck), with a highlight streak running its length.
    glm::vec3 c = glm::mix(rgb(30, 120, 45), rgb(12, 70, 25), glm::smoothstep(0.5f, 0.7f, y) * 0.5f + glm::smoothstep(0.08f, 0.0f, y));
    c += rgb(200, 255, 210) * 0.45f * glm::smoothstep(0.035f, 0.0f, std::abs(st.x - 0.15f));
    glm::vec4 texel(c, 0.85f);

    // Paper label: cream with a red band, the brand twice around so one always faces the camera.
    if (y > kLabelBottom && y < kLabelTop) {
        const float ly = (y - kLabelBottom) / (kLabelTop - kLabelBottom);  // 0 at the bottom
        glm::vec3 paper = rgb(245, 236, 205);
        if (ly > 0.78f || ly < 0.12f)
            paper = rgb(200, 30, 35);
        paper = over(paper, rgb(212, 170, 60), coverage(std::abs(ly - 0.78f) - 0.015f, 0.01f));
        paper = over(paper, rgb(212, 170, 60), coverage(std::abs(ly - 0.12f) - 0.015f, 0.01f));
        const float around = std::fmod(st.x * 2.0f, 1.0f);
        const glm::vec2 p(around * 0.47f, 1.0f - ly);  // label units: 0.47 around per brand, height 1 = label
        paper = over(paper, rgb(200, 30, 35), brand.inBox(p * glm::vec2(1.0f, 0.28f), {0.235f, 0.45f * 0.28f}, 0.09f));
        paper = over(paper, rgb(40, 40, 50), kind.inBox(p * glm::vec2(1.0f, 0.28f), {0.235f, 0.66f * 0.28f}, 0.03f));
        texel = glm::vec4(paper, 1.0f);
    }
    // Neck label: a gold foil ring.
    if (y > 0.6f && y < 0.68f)
        texel = glm::vec4(rgb(220, 180, 70) * (0.85f + 0.3f * std::abs(std::sin(st.x * 40.0f))), 1.0f);
    return texel;
}

glm::vec4 capTexel(glm::vec2 st)
{
    const float crimp = 0.5f + 0.5f * std::cos(st.x * 6.2831853f * 24.0f);
    return glm::vec4(glm::mix(rgb(150, 20, 25), rgb(240, 70, 60), 0.4f + 0.5f * crimp - 0.3f * st.y), 1.0f);
}

MeshBuilder bottleMesh()
{
    const std::vector<ProfilePoint> profile = {
        {0.0f, 0.0f},           {0.13f, 0.0f},          {0.15f, 0.02f, false}, {0.15f, 0.46f, false},
        {0.145f, 0.5f, false},  {0.12f, 0.56f, false},  {0.08f, 0.62f, false}, {0.058f, 0.67f, false},
        {0.055f, kCapBottom},   {0.066f, kCapBottom},   {0.066f, 0.79f},       {0.058f, kHeight, false},
        {0.0f, kHeight},
    };
    // Segments: 0 base, 1-7 glass, 8 the cap's underside, 9-10 the cap's side, 11 its top.
    auto uvOf = [](float around, size_t segment, const ProfilePoint& p) {
        const float s = 1.0f - around;  // the lathe runs clockwise seen from outside; keep the label readable
        if (segment == 0)
            return uvIn(kGlass, {s, 0.99f});
        if (segment < 8)
            return uvIn(kGlass, {s, 1.0f - p.height / kCapBottom});
        if (segment < 11)
            return uvIn(kCapSide, {s, (kHeight - p.height) / (kHeight - kCapBottom)});
        return uvIn(kCapTop, {s, 0.5f});
    };
    MeshBuilder mesh;
    mesh.revolve(profile, kSegments, glm::vec3(0.0f), uvOf);
    return mesh;
}

} // namespace

bool generateBottleAssets(const std::string& root)
{
    const TextMask brand(kFontSource, "OVU", 64.0f), kind(kFontSource, "CRATE LAGER", 32.0f);
    Canvas atlas(kTextureSize, kTextureSize);
    atlas.paint(kGlass, [&](glm::vec2 st) { return glassTexel(st, brand, kind); });
    atlas.paint(kCapSide, capTexel);
    atlas.paint(kCapTop, [](glm::vec2 st) { return capTexel({st.x, 0.3f}); });
    const bool ok = writeDds(root + "/textures/Flasche3.dds", atlas, DdsFormat::Dxt5);
    return bottleMesh().writeObj(root + "/models/jarracerbezaLow.obj", "bottle") && ok;
}

#include "tools/AssetGenerators.h"
#include "tools/ImageFiles.h"
#include "tools/Noise.h"
#include "tools/Paint.h"

#include <cmath>

// Every texel is a function of its direction alone, so the faces meet without seams: a sky with
// drifting clouds and the sun where the game's light comes from, the stadium's stands and floodlight
// masts around the horizon, and dark ground below.

namespace {

// The cube-map faces in the order the game loads them (+X, -X, +Y, -Y, +Z, -Z), and the direction
// that a face's texel looks along under OpenGL's cube-map convention: s runs right and t down the
// stored image (row 0 is t = 0).
constexpr const char* kSkyboxFaceFiles[6] = {"right.jpg", "left.jpg", "top.jpg", "bottom.jpg", "front.jpg", "back.jpg"};

inline glm::vec3 cubeFaceDirection(int face, glm::vec2 st)
{
    const float sc = 2.0f * st.x - 1.0f, tc = 2.0f * st.y - 1.0f;
    switch (face) {
    case 0: return {1.0f, -tc, -sc};
    case 1: return {-1.0f, -tc, sc};
    case 2: return {sc, 1.0f, tc};
    case 3: return {sc, -1.0f, -tc};
    case 4: return {sc, -tc, 1.0f};
    default: return {-sc, -tc, -1.0f};
    }
}

constexpr int kFaceSize = 512;
constexpr int kJpegQuality = 90;
constexpr float kTwoPi = 6.2831853f;

// The directional light shines along (-1, -1, 1); the sun is where it comes from.
const glm::vec3 kSun = glm::normalize(glm::vec3(1.0f, 1.0f, -1.0f));

constexpr float kStandTop = 0.10f;      // sin(elevation) of the stands' roof edge
constexpr int kMasts = 4;

glm::vec3 sky(glm::vec3 d)
{
    const float up = glm::max(d.y, 0.0f);
    glm::vec3 c = glm::mix(rgb(196, 220, 245), rgb(38, 98, 200), std::pow(up, 0.55f));
    const float sunAlign = glm::max(glm::dot(d, kSun), 0.0f);
    c += rgb(255, 236, 200) * (0.35f * std::pow(sunAlign, 12.0f) + 2.0f * std::pow(sunAlign, 900.0f));

    // Clouds on a flat layer overhead, thinning out towards the horizon.
    if (d.y > 0.02f) {
        const glm::vec2 layer = glm::vec2(d.x, d.z) / (d.y + 0.12f) * 1.6f;
        const float density = fbm(layer + glm::vec2(3.7f, 1.3f), 6, 71);
        const float cloud = glm::smoothstep(0.50f, 0.72f, density) * glm::smoothstep(0.02f, 0.2f, d.y);
        // Lit on the sun's side: compare the density a little towards the sun.
        const float towardsSun = fbm(layer + glm::vec2(3.7f, 1.3f) + glm::vec2(kSun.x, kSun.z) * 0.08f, 6, 71);
        const float light = glm::clamp(0.8f + (density - towardsSun) * 4.0f, 0.55f, 1.0f);
        c = over(c, rgb(250, 250, 255) * light, cloud * 0.92f);
    }
    return c;
}

glm::vec3 crowdCell(int column, int row)
{
    const glm::vec3 palette[6] = {rgb(40, 90, 220), rgb(220, 40, 35), rgb(240, 240, 235),
                                  rgb(250, 200, 40), rgb(220, 170, 130), rgb(60, 60, 70)};
    if (hashUnit(column, row, 83) < 0.3f)
        return rgb(40, 44, 55);  // empty seat
    return palette[int(hashUnit(column, row, 81) * 6.0f) % 6] * (0.5f + 0.5f * hashUnit(column, row, 82));
}

glm::vec3 stands(glm::vec3 d, float azimuth)
{
    // Crowd: shirts and faces, one cell a few texels wide, blended smoothly from cell to cell (a
    // crowd this far away is a mottle, and JPEG keeps a mottle intact).
    constexpr int kColumns = 640;
    const glm::vec2 cell(azimuth / kTwoPi * float(kColumns) - 0.5f, d.y * 200.0f - 0.5f);
    const glm::vec2 base = glm::floor(cell), f = cell - base;
    const int column = int(base.x), row = int(base.y);
    const int nextColumn = (column + 1) % kColumns;  // the crowd closes the circle
    glm::vec3 c = glm::mix(glm::mix(crowdCell((column + kColumns) % kColumns, row), crowdCell(nextColumn, row), f.x),
                           glm::mix(crowdCell((column + kColumns) % kColumns, row + 1), crowdCell(nextColumn, row + 1), f.x), f.y);
    const float underRoof = glm::smoothstep(kStandTop - 0.05f, kStandTop, d.y);
    c *= 0.75f - 0.45f * underRoof;
    // Tier walls every few rows.
    if (std::fmod(d.y + 1.0f, 0.045f) < 0.004f)
        c = rgb(120, 125, 135);
    // Roof edge with a strip of lights under it.
    c = over(c, rgb(30, 32, 40), coverage(std::abs(d.y - kStandTop) - 0.006f, 0.002f));
    c = over(c, rgb(255, 250, 220), coverage(std::abs(d.y - (kStandTop - 0.009f)) - 0.0015f, 0.002f));
    return c;
}

glm::vec3 skyboxTexel(glm::vec3 d)
{
    d = glm::normalize(d);
    const float azimuth = std::atan2(d.z, d.x) + 3.1415927f;  // 0..2pi
    glm::vec3 c;
    if (d.y > kStandTop + 0.006f)
        c = sky(d);
    else if (d.y > -0.25f)
        c = stands(d, azimuth);
    else
        c = glm::mix(rgb(26, 40, 28), rgb(8, 10, 10), glm::smoothstep(-0.25f, -1.0f, d.y));

    // Floodlight masts at the stadium's corners, their lamps glowing.
    for (int i = 0; i < kMasts; ++i) {
        const float mastAzimuth = (float(i) + 0.5f) * kTwoPi / kMasts + 0.35f;  // off the cube edges
        float delta = std::fmod(azimuth - mastAzimuth + 3.0f * 3.1415927f, kTwoPi) - 3.1415927f;
        const glm::vec2 lamp(0.0f, 0.33f);
        const glm::vec2 p(delta, d.y);
        const float mast = std::max(std::abs(p.x) - 0.004f, std::max(p.y - lamp.y, kStandTop - p.y));
        c = over(c, rgb(50, 52, 60), coverage(mast, 0.002f));
        const float bank = sdRoundBox(p - lamp, {0.05f, 0.022f}, 0.006f);
        c = over(c, rgb(40, 42, 50), coverage(bank - 0.004f, 0.002f));
        const glm::vec2 cell = glm::fract((p - lamp + glm::vec2(0.05f, 0.022f)) / glm::vec2(0.0125f, 0.011f));
        const bool lampOn = glm::length(cell - 0.5f) < 0.38f;
        c = over(c, rgb(255, 252, 235), lampOn ? coverage(bank, 0.002f) : 0.0f);
        c += rgb(255, 245, 210) * 0.5f * std::exp(-glm::dot(p - lamp, p - lamp) / 0.004f);
    }
    return c;
}

} // namespace

bool generateSkybox(const std::string& root)
{
    bool ok = true;
    for (int face = 0; face < 6; ++face) {
        Canvas image(kFaceSize, kFaceSize);
        image.paint([face](glm::vec2 st) { return opaque(skyboxTexel(cubeFaceDirection(face, st))); });
        ok = writeJpeg(root + "/textures/skybox/" + kSkyboxFaceFiles[face], image, kJpegQuality) && ok;
    }
    return ok;
}

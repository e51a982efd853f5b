#include "tools/AssetGenerators.h"

#include "arena/Arena.h"
#include "tools/ImageFiles.h"
#include "tools/Noise.h"
#include "tools/Paint.h"
#include "tools/TextMask.h"

#include <cmath>

namespace {

// The floor plane spans x -75..75 (texture s) and z -125..125 (texture t, t = 0 at z = -125).
constexpr float kHalfWidth = arena::kPitchHalfWidth, kHalfLength = arena::kPitchHalfLength;
// About 7 texels per unit across and 4 along the pitch. The cameras see the pitch at a grazing
// angle, so the filtering's level of detail follows the squeezed direction along it: more
// texels there would only be filtered away, and they cost start-up time (reading and
// uploading the mip chain).
constexpr int kPitchWidth = 1024, kPitchHeight = 1024;
constexpr float kTexelSize = 0.2f;  // units, for anti-aliasing: between the texel sizes across and along

// Markings, in world units.
constexpr float kLineWidth = 0.8f;
constexpr float kTouchLineX = kHalfWidth - 1.0f, kGoalLineZ = kHalfLength - 1.0f; // a line inside each wall
constexpr float kCentreCircleRadius = 18.0f, kSpotRadius = 0.9f;
constexpr float kGoalAreaHalfWidth = 20.0f, kGoalAreaDepth = 10.0f;
constexpr float kPenaltyAreaHalfWidth = 40.0f, kPenaltyAreaDepth = 30.0f;
constexpr float kPenaltySpotDistance = 20.0f, kPenaltyArcRadius = 16.0f;
constexpr float kCornerArcRadius = 4.0f;
constexpr float kMowStripe = 12.5f;     // units along z per mown stripe
constexpr float kWallShadowReach = 6.0f;

const glm::vec3 kBlueTeam = rgb(40, 110, 235), kRedTeam = rgb(230, 45, 40);

// Distance from p to the nearest painted line (negative on a line).
float markingDistance(glm::vec2 p)
{
    float d = std::abs(sdBox(p, {kTouchLineX, kGoalLineZ}));
    d = std::min(d, std::abs(p.y));
    d = std::min(d, std::abs(sdCircle(p, kCentreCircleRadius)));
    d = std::min(d, sdCircle(p, kSpotRadius) + kLineWidth * 0.5f);
    // Both ends alike: mirror into the +z half.
    glm::vec2 q(p.x, std::abs(p.y));
    d = std::min(d, std::abs(sdBox(q - glm::vec2(0.0f, kGoalLineZ - kGoalAreaDepth * 0.5f),
                                   {kGoalAreaHalfWidth, kGoalAreaDepth * 0.5f})));
    d = std::min(d, std::abs(sdBox(q - glm::vec2(0.0f, kGoalLineZ - kPenaltyAreaDepth * 0.5f),
                                   {kPenaltyAreaHalfWidth, kPenaltyAreaDepth * 0.5f})));
    const glm::vec2 spot(0.0f, kGoalLineZ - kPenaltySpotDistance);
    d = std::min(d, sdCircle(q - spot, kSpotRadius * 0.8f) + kLineWidth * 0.5f);
    if (q.y < kGoalLineZ - kPenaltyAreaDepth)
        d = std::min(d, std::abs(sdCircle(q - spot, kPenaltyArcRadius)));
    glm::vec2 corner = glm::abs(p) - glm::vec2(kTouchLineX, kGoalLineZ);
    if (corner.x < 0.0f && corner.y < 0.0f)
        d = std::min(d, std::abs(sdCircle(corner, kCornerArcRadius)));
    return d - kLineWidth * 0.5f;
}

glm::vec4 pitchTexel(glm::vec2 st)
{
    const glm::vec2 p(-kHalfWidth + st.x * 2.0f * kHalfWidth, -kHalfLength + st.y * 2.0f * kHalfLength);
    const int stripe = int(std::floor((p.y + kHalfLength) / kMowStripe));
    glm::vec3 grass = (stripe % 2 == 0) ? rgb(78, 160, 58) : rgb(62, 134, 46);
    // Patchy growth, then single blades.
    grass *= 0.9f + 0.2f * fbm(p * 0.08f, 5, 11);
    grass *= 0.94f + 0.12f * hashUnit(int(st.x * kPitchWidth), int(st.y * kPitchHeight), 12);

    // Each team's goal area is tinted its colour; the centre circle is split between the two.
    const glm::vec2 q(p.x, std::abs(p.y));
    const glm::vec3 team = p.y < 0.0f ? kBlueTeam : kRedTeam;
    float tint = 0.0f;
    if (sdBox(q - glm::vec2(0.0f, kGoalLineZ - kGoalAreaDepth * 0.5f), {kGoalAreaHalfWidth, kGoalAreaDepth * 0.5f}) < 0.0f)
        tint = 0.18f;
    else if (sdCircle(p, kCentreCircleRadius) < 0.0f)
        tint = 0.07f;
    grass = over(grass, team * 0.8f, tint);

    const float line = coverage(markingDistance(p), kTexelSize);
    glm::vec3 colour = over(grass, rgb(244, 246, 238) * (0.93f + 0.07f * hashUnit(int(p.x * 7), int(p.y * 8), 13)), line);

    // Drawn unlit, so the walls' contact shadow is painted in.
    const float wallDistance = std::min(kHalfWidth - std::abs(p.x), kHalfLength - std::abs(p.y));
    colour *= 1.0f - 0.28f * std::exp(-wallDistance / kWallShadowReach * 2.0f);
    return opaque(colour);
}

// Wall: hexagon panels between two bands of advertising boards. The texture spans the wall's full
// height (the top row is the top of most wall pieces); some pieces show it upside down, so the top
// band carries its lettering turned over.
constexpr int kWallSize = 1024;
constexpr int kBandRows = 56;        // each board band, about 8 units of wall height
constexpr int kHexColumns = 30;      // across the texture width: tiles horizontally
constexpr int kHexRowPairs = 12;
constexpr int kBoards = 8;           // boards across the texture width

struct Board {
    const char* text;
    glm::vec3 back, ink;
};

glm::vec3 hexPanel(glm::vec2 st)
{
    // Hex space: pointy hexagons of circumradius 1, columns sqrt(3) apart, row pairs 3 apart.
    const glm::vec2 period(1.7320508f, 3.0f);
    const glm::vec2 q(st.x * kHexColumns * period.x, st.y * kHexRowPairs * period.y);
    const glm::vec2 a = q - period * glm::floor(q / period) - period * 0.5f;
    const glm::vec2 qb = q - period * 0.5f;
    const glm::vec2 b = qb - period * glm::floor(qb / period) - period * 0.5f;
    const bool useA = glm::dot(a, a) < glm::dot(b, b);
    const glm::vec2 local = useA ? a : b;
    const glm::vec2 centre = useA ? q - a : q - b;
    const int cx = int(std::floor(centre.x / period.x * 2.0f + 0.01f)) % (kHexColumns * 2);
    const int cy = int(std::floor(centre.y / period.y * 2.0f + 0.01f));

    const float edge = -sdHexagon(local, 0.866f);  // distance inside the cell
    const float variation = hashUnit(cx, cy, 21);
    glm::vec3 base = glm::mix(rgb(52, 68, 98), rgb(74, 94, 128), variation);
    if (hashUnit(cx, cy, 22) < 0.06f)
        base = rgb(104, 134, 178);  // the odd lit panel
    // Bevel lit from above; brushed-metal streaks; dark seams.
    const float bevel = glm::smoothstep(0.16f, 0.0f, edge);
    const float facing = local.y < 0.0f ? 1.0f : -0.6f;
    glm::vec3 colour = base * (1.0f + 0.35f * bevel * facing);
    colour *= 0.92f + 0.08f * valueNoise(glm::vec2(st.x * 900.0f, st.y * 40.0f), 23, 900);
    colour *= 0.96f + 0.08f * std::sqrt(glm::clamp(1.0f - glm::length(local), 0.0f, 1.0f));
    colour = over(colour, rgb(14, 18, 26), coverage(edge - 0.05f, 0.04f));
    // Small bolt in each corner-ish spot at the top of the panel.
    colour = over(colour, rgb(150, 160, 176), coverage(sdCircle(local - glm::vec2(0.0f, -0.62f), 0.07f), 0.03f));
    return colour;
}

glm::vec3 boardBand(glm::vec2 st, const TextMask* masks, const Board* boards, bool turned)
{
    // Local coordinates within the band, rows of the band downwards; turned bands are rotated 180°.
    float bandT = turned ? 1.0f - st.y * kWallSize / kBandRows : (st.y * kWallSize - (kWallSize - kBandRows)) / kBandRows;
    float bandS = turned ? 1.0f - st.x : st.x;
    const int index = int(bandS * kBoards) % kBoards;
    const Board& board = boards[index];
    const glm::vec2 local(bandS * kBoards - float(index), bandT);  // 0..1 within the board
    glm::vec3 colour = board.back * (0.85f + 0.25f * (1.0f - local.y));
    // Diagonal speed stripes behind the lettering.
    const float stripe = std::fmod(local.x * 6.0f + local.y * 1.5f, 1.0f);
    colour = over(colour, board.back * 1.25f, stripe < 0.18f ? 0.5f : 0.0f);
    // Board frame and the gap between boards.
    const glm::vec2 px(local.x * kWallSize / kBoards, local.y * kBandRows);
    const float frame = sdBox(px - glm::vec2(kWallSize / kBoards, kBandRows) * 0.5f,
                              glm::vec2(kWallSize / kBoards, kBandRows) * 0.5f - 2.0f);
    colour = over(colour, rgb(20, 22, 28), coverage(-frame, 1.0f));
    // Lettering, squeezed horizontally (the side walls stretch the texture 1.7 times) and shrunk to
    // fit the board.
    const glm::vec2 boardCentre(kWallSize / kBoards * 0.5f, kBandRows * 0.52f);
    const float squeeze = 1.6f;
    const float textHeight = std::min(26.0f, (kWallSize / kBoards - 20.0f) * squeeze / masks[index].aspect());
    const glm::vec2 textPoint((px.x - boardCentre.x) * squeeze + boardCentre.x, px.y);
    colour = over(colour, board.ink, masks[index].inBox(textPoint, boardCentre, textHeight));
    return colour;
}

glm::vec4 wallTexel(glm::vec2 st, const TextMask* masks, const Board* boards)
{
    const int row = int(st.y * kWallSize);
    if (row < kBandRows)
        return opaque(boardBand(st, masks, boards, true));
    if (row >= kWallSize - kBandRows)
        return opaque(boardBand(st, masks, boards, false));
    glm::vec3 colour = hexPanel(st);
    // A steel rail along each band.
    const float railDistance = std::min(float(row - kBandRows), float(kWallSize - kBandRows - 1 - row));
    colour = over(colour, rgb(170, 178, 190), railDistance < 6.0f ? 1.0f - railDistance / 8.0f : 0.0f);
    return opaque(colour);
}

} // namespace

bool generatePitchTextures(const std::string& root)
{
    Canvas pitch(kPitchWidth, kPitchHeight);
    pitch.paint(pitchTexel);
    bool ok = writeDds(root + "/textures/groundmap.dds", pitch, DdsFormat::Dxt1);

    const Board boards[kBoards] = {
        {"OVU", rgb(30, 80, 200), rgb(255, 255, 255)},        {"CRATE CUP", rgb(250, 200, 30), rgb(30, 30, 40)},
        {"FOAM!", rgb(220, 40, 40), rgb(255, 255, 255)},      {"BOOST", rgb(245, 245, 240), rgb(220, 40, 40)},
        {"OVU", rgb(40, 160, 70), rgb(255, 255, 255)},        {"PROST", rgb(30, 30, 40), rgb(250, 200, 30)},
        {"KICK OFF", rgb(30, 80, 200), rgb(250, 200, 30)},    {"GOAL!", rgb(245, 245, 240), rgb(30, 80, 200)},
    };
    std::vector<TextMask> masks;
    for (const Board& b : boards)
        masks.emplace_back(kFontSource, b.text, 48.0f);
    Canvas wall(kWallSize, kWallSize);
    wall.paint([&](glm::vec2 st) { return wallTexel(st, masks.data(), boards); });
    return writeDds(root + "/textures/hexagon.dds", wall, DdsFormat::Dxt1) && ok;
}

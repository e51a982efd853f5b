/*
 * Procedurally paints a crate texture atlas for each colour style and writes each one as a DXT1
 * DDS file. For each style, generateCrateTextures builds a CrateArt, which holds the style and the
 * text masks for the emblem and the plate. paintCrate then gives the whole atlas a grained plastic
 * coat and repaints each named region with its own texel function. The wall functions map a
 * region's st to crate units, lay down the shared wallFrame, then stack shapes with over and
 * coverage of signed distances, so each later layer covers the earlier ones.
 */
#include "tools/AssetGenerators.h"
#include "tools/CrateLayout.h"
#include "tools/ImageFiles.h"
#include "tools/Noise.h"
#include "tools/Paint.h"
#include "tools/TextMask.h"

#include <cmath>

namespace {

// Used as the coverage width, so shape edges blend over about one texel rather than stepping.
constexpr float kPixel = 1.0f / 160.0f;  // units per texel on the sides, for anti-aliasing
// The wall functions map st.y = 0 to kCrateTop and st.y = 1 to kCrateBodyBottom across this
// height.
constexpr float kWallHeight = kCrateTop - kCrateBodyBottom;

struct CrateStyle {
    glm::vec3 plastic;
    const char* plate;
};

struct CrateArt {
    CrateStyle style;
    // The emblem text is the same for every style; only the plate text comes from the style.
    TextMask emblem{kFontSource, "OVU", 96.0f};
    TextMask plate;

    explicit CrateArt(CrateStyle s) : style(s), plate(kFontSource, s.plate, 48.0f) {}
};

glm::vec3 plasticAt(const CrateArt& art, glm::vec2 p, float shade = 1.0f)
{
    // Two noise layers with separate seeds modulate brightness around 0.96: a fine one at p*40 and
    // a coarse one at p*3.
    const float grain = 0.96f + 0.04f * valueNoise(p * 40.0f, 31) + 0.02f * valueNoise(p * 3.0f, 32);
    return art.style.plastic * shade * grain;
}

// Raised or sunken rounded rectangle: light on the edge facing up for raised, the opposite for sunken.
glm::vec3 bevelled(glm::vec3 colour, glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius, float depth)
{
    const float d = sdRoundBox(p - centre, half, radius);
    // The rim is nonzero only from 0.06 inside the rounded box's edge to one kPixel outside it.
    const float rim = glm::smoothstep(-0.06f, 0.0f, d) * (1.0f - glm::smoothstep(0.0f, kPixel, d));
    // With depth 0.25 and full rim, the upper half gives colour*1.25 and the lower half
    // colour*0.75; a negative depth swaps them, which reads as sunken.
    const float up = (p.y > centre.y) ? 1.0f : -1.0f;
    return colour * (1.0f + depth * rim * up);
}

// The frame common to all four walls: rim band on top, ribs at the bottom, darkened corners.
glm::vec3 wallFrame(const CrateArt& art, glm::vec2 p, float halfWidth)
{
    glm::vec3 c = plasticAt(art, p);
    if (p.y > kCrateTop - 0.2f)
        c *= 1.12f;
    c *= 1.0f - 0.45f * coverage(std::abs(p.y - (kCrateTop - 0.2f)) - 0.012f, kPixel);
    if (p.y < kCrateBodyBottom + 0.25f) {
        // Ribs repeat every 0.2 units, mirrored about x = 0. At p.x = 0.15, fmod(0.2, 0.2) = 0
        // gives the dark 0.7 stripe; at p.x = 0, 0.05 gives the bright 1.1 stripe.
        const float rib = std::fmod(std::abs(p.x) + 0.05f, 0.2f);
        c *= rib < 0.03f ? 0.7f : (rib < 0.06f ? 1.1f : 1.0f);
        c *= 1.0f - 0.4f * coverage(std::abs(p.y - (kCrateBodyBottom + 0.25f)) - 0.01f, kPixel);
    }
    // Rounded vertical corners and the rim's edge catch light; the bottom edge is in shadow.
    const float side = halfWidth - std::abs(p.x);
    // At the very edge (side 0) both terms apply fully, giving a net factor of 1.05; the
    // brightening alone reaches 0.06 inward.
    c *= 1.0f + 0.25f * glm::smoothstep(0.06f, 0.0f, side) - 0.2f * glm::smoothstep(0.02f, 0.0f, side);
    c *= 1.0f - 0.3f * glm::smoothstep(0.08f, 0.0f, p.y - kCrateBodyBottom);
    return c;
}

glm::vec3 slot(glm::vec3 c, glm::vec2 p, glm::vec2 centre, glm::vec2 half)
{
    // The bevel is 0.04 larger than the opening, so a raised frame shows around it.
    c = bevelled(c, p, centre, half + 0.04f, 0.1f, 0.25f);
    // A radius of the smaller half-extent makes the opening a stadium shape.
    const float d = sdRoundBox(p - centre, half, glm::min(half.x, half.y));
    // Through the opening: dark crate inside with a brown bottle catching the light.
    const float depthShade = glm::clamp((p.y - (centre.y - half.y)) / (2.0f * half.y), 0.0f, 1.0f);
    glm::vec3 inside = glm::mix(rgb(36, 18, 6), rgb(12, 8, 6), depthShade);
    // A vertical highlight stripe sits 0.35 half-widths left of the slot centre.
    inside += rgb(120, 70, 25) * 0.5f * glm::smoothstep(0.06f, 0.0f, std::abs(p.x - centre.x + half.x * 0.35f));
    return over(c, inside, coverage(d, kPixel));
}

glm::vec3 longSide(const CrateArt& art, glm::vec2 st)
{
    const float halfLength = kCrateHalfLength;
    // p.x spans -halfLength..halfLength; p.y runs from the rim down to the body bottom as st.y
    // grows.
    const glm::vec2 p(st.x * 2.0f * halfLength - halfLength, kCrateTop - st.y * kWallHeight);
    glm::vec3 c = wallFrame(art, p, halfLength);
    // A row of slots under the rim.
    for (int i = 0; i < 8; ++i)
        c = slot(c, p, {-1.61f + float(i) * 0.46f, 0.92f}, {0.13f, 0.26f});
    // Sunken label field with the emblem plate.
    const glm::vec2 labelCentre(0.0f, -0.15f);
    c = bevelled(c, p, labelCentre, {1.7f, 0.48f}, 0.14f, -0.35f);
    if (sdRoundBox(p - labelCentre, {1.7f, 0.48f}, 0.14f) < 0.0f)
        c *= 0.88f;
    const float plate = sdRoundBox(p - labelCentre, {1.0f, 0.36f}, 0.36f);
    // The plate gets slightly brighter toward the bottom of the image, where st.y is larger.
    c = over(c, rgb(248, 246, 238) * (0.95f + 0.05f * st.y), coverage(plate, kPixel));
    c = over(c, art.style.plastic * 0.8f, coverage(std::abs(plate + 0.05f) - 0.02f, kPixel));
    // The point and the centre are both negated in y, which flips the text so it reads correctly
    // in the image's downward-running rows.
    c = over(c, art.style.plastic * 0.85f, art.emblem.inBox(p * glm::vec2(1, -1), labelCentre * glm::vec2(1, -1), 0.42f));
    // Speed chevrons either side of the plate, pointing forward (+z, which is leftwards on the left
    // side's image and rightwards on the right side's; they read as arrows either way).
    for (float s : {-1.0f, 1.0f}) {
        glm::vec2 q = p - glm::vec2(s * 1.35f, labelCentre.y);
        // Negating x for s = -1 mirrors the left chevron, so the pair is symmetric about the
        // plate.
        q.x *= s;
        // The stroke follows the line q.x = -0.6|q.y| with half-width 0.05; max with the |q.y|
        // limit in the next call cuts it to a height of 0.26 either side.
        const float chevron = std::abs(q.x + std::abs(q.y) * 0.6f) - 0.05f;
        c = over(c, rgb(250, 250, 245), coverage(glm::max(chevron, std::abs(q.y) - 0.26f), kPixel));
    }
    return c;
}

glm::vec3 endWall(const CrateArt& art, glm::vec2 st, bool front)
{
    // End walls use edges 40% wider than the long side.
    const float pixel = kPixel * 1.4f;
    const glm::vec2 p(st.x * 2.0f * kCrateHalfWidth - kCrateHalfWidth, kCrateTop - st.y * kWallHeight);
    glm::vec3 c = wallFrame(art, p, kCrateHalfWidth);
    // Raised grip around the handle cut-out; the cut-out itself is a hole in the model.
    const glm::vec2 handle(0.0f, kHandleCentreY);
    const float grip = sdRoundBox(p - handle, {kHandleHalfWidth + 0.12f, kHandleHalfHeight + 0.12f}, 0.2f);
    // The grip is painted as brighter plastic first, so the bevel that follows shades the grip
    // rather than the wall.
    c = over(c, plasticAt(art, p, 1.15f), coverage(grip, pixel));
    c = bevelled(c, p, handle, {kHandleHalfWidth + 0.12f, kHandleHalfHeight + 0.12f}, 0.2f, 0.3f);
    // The hard-cornered box matches the handle opening and is painted near black.
    c = over(c, rgb(10, 8, 6), coverage(sdBox(p - handle, {kHandleHalfWidth, kHandleHalfHeight}), pixel));

    // Lamps: round headlights in front, wide tail lights at the back.
    for (float s : {-1.0f, 1.0f}) {
        const glm::vec2 lamp(s * 0.95f, 0.05f);
        // Front lamps are circles of radius 0.3; back lamps are wide rounded rectangles.
        const float bezel = front ? sdCircle(p - lamp, 0.3f) : sdRoundBox(p - lamp, {0.32f, 0.17f}, 0.08f);
        // The bezel is 30% brighter at 0.3 units above the lamp centre and darker below it.
        c = over(c, rgb(200, 205, 215) * (1.0f + 0.3f * (p.y - lamp.y) / 0.3f), coverage(bezel, pixel));
        // Adding 0.05 to the distance shrinks the lens inside the bezel, leaving a metal ring.
        const float lens = bezel + 0.05f;
        // The glow peaks up and to the left of the lamp centre and fades to zero 0.3 units away.
        const float glow = glm::clamp(1.0f - glm::length(p - lamp - glm::vec2(-0.06f, 0.06f)) / 0.3f, 0.0f, 1.0f);
        const glm::vec3 lensColour = front ? glm::mix(rgb(230, 220, 160), rgb(255, 255, 240), glow)
                                           : glm::mix(rgb(150, 10, 10), rgb(255, 90, 60), glow);
        c = over(c, lensColour, coverage(lens, pixel));
    }
    // Grille between the lamps, number plate below.
    for (int i = 0; i < 4; ++i)
        c = over(c, rgb(20, 20, 24), coverage(sdRoundBox(p - glm::vec2(0.0f, 0.3f - float(i) * 0.15f), {0.45f, 0.035f}, 0.03f), pixel));
    const glm::vec2 plateCentre(0.0f, -0.58f);
    const float plate = sdRoundBox(p - plateCentre, {0.55f, 0.15f}, 0.04f);
    c = over(c, rgb(20, 20, 24), coverage(plate, pixel));
    // The yellow fill is inset by 0.025, leaving a thin black border from the previous layer.
    c = over(c, rgb(245, 215, 60), coverage(plate + 0.025f, pixel));
    c = over(c, rgb(20, 20, 24), art.plate.inBox(p * glm::vec2(1, -1), plateCentre * glm::vec2(1, -1), 0.16f));
    return c;
}

glm::vec3 bottlesFromAbove(const CrateArt& art, glm::vec2 st)
{
    // Bottles are painted over the inner floor only, with the wall thickness removed on each side.
    const float innerX = kCrateHalfWidth - kCrateWall, innerZ = kCrateHalfLength - kCrateWall;
    const glm::vec2 p(st.x * 2.0f * innerX - innerX, st.y * 2.0f * innerZ - innerZ);  // x, z
    // Dividers between the compartments, dark crate floor in the gaps.
    glm::vec3 c = rgb(14, 12, 12);
    const glm::vec2 cell(kBottleSpacingX, kBottleSpacingZ);
    // Adding half the column and row counts puts cell borders on a grid centred on the crate's
    // middle.
    const glm::vec2 local = p / cell + glm::vec2(kBottleColumns, kBottleRows) * 0.5f;
    // f is the distance from the cell centre in cell fractions; above 0.47 means within 3% of a
    // border, which paints the divider.
    const glm::vec2 f = glm::abs(local - glm::floor(local) - 0.5f);
    if (f.x > 0.47f || f.y > 0.47f)
        c = art.style.plastic * 0.45f;
    for (int column = 0; column < kBottleColumns; ++column) {
        for (int row = 0; row < kBottleRows; ++row) {
            const glm::vec2 q = p - glm::vec2(bottleX(column), bottleZ(row));
            const float r = glm::length(q) / kShoulderRadius;
            // Bottles more than 1.05 shoulder radii away are skipped, just past their 0.01-wide
            // soft edge.
            if (r > 1.05f)
                continue;
            // Glass darkens toward the shoulder with r squared.
            glm::vec3 glass = glm::mix(rgb(120, 60, 18), rgb(40, 18, 6), r * r);
            glass += rgb(255, 230, 190) * 0.6f * glm::smoothstep(0.25f, 0.0f, glm::length(q - glm::vec2(-0.1f, -0.1f)) - 0.02f);
            c = over(c, glass, coverage(glm::length(q) - kShoulderRadius, 0.01f));
        }
    }
    return c;
}

glm::vec3 neckGlass(glm::vec2 st)
{
    glm::vec3 c = glm::mix(rgb(110, 55, 16), rgb(70, 32, 8), st.y);
    // Two highlights around the neck, fixed to the bottle (lighting comes from the game).
    c += rgb(255, 220, 170) * 0.5f * glm::smoothstep(0.06f, 0.0f, std::abs(st.x - 0.3f));
    c += rgb(255, 220, 170) * 0.2f * glm::smoothstep(0.08f, 0.0f, std::abs(st.x - 0.8f));
    return c;
}

glm::vec3 gold(float shade)
{
    return glm::mix(rgb(120, 90, 20), rgb(250, 215, 110), glm::clamp(shade, 0.0f, 1.0f));
}

glm::vec3 capSide(glm::vec2 st)
{
    // The cosine completes 21 cycles across st.x, giving 21 crimps around the cap.
    const float crimp = 0.5f + 0.5f * std::cos(st.x * 6.2831853f * 21.0f);
    return gold(0.35f + 0.5f * crimp - 0.3f * st.y);
}

glm::vec3 capTop(glm::vec2 st)
{
    // Moves st to -1..1 so r is the distance from the cap's centre.
    const glm::vec2 q = st * 2.0f - 1.0f;
    const float r = glm::length(q);
    // The half where q.x + q.y < 0 is brightened, most at the centre and not at all at r = 1.
    float shade = 0.75f - 0.3f * r + 0.25f * (q.x + q.y < 0.0f ? 1.0f : 0.0f) * (1.0f - r);
    // A groove ring at r = 0.82, 0.04 to either side.
    shade -= 0.35f * coverage(std::abs(r - 0.82f) - 0.04f, 0.02f);
    // An embossed star.
    const float angle = std::atan2(q.y, q.x);
    // A five-lobed boundary whose radius swings between 0.18 and 0.46 with angle.
    const float star = r - (0.32f + 0.14f * std::cos(angle * 5.0f));
    shade += 0.2f * coverage(star, 0.02f);
    return gold(shade);
}

void paintCrate(Canvas& atlas, const CrateArt& art)
{
    // The whole atlas gets a base coat first; each region painted after it overwrites its own
    // area.
    atlas.paint([&](glm::vec2 st) { return opaque(plasticAt(art, st * 8.0f)); });
    atlas.paint(kCrateLongSide, [&](glm::vec2 st) { return opaque(longSide(art, st)); });
    atlas.paint(kCrateFront, [&](glm::vec2 st) { return opaque(endWall(art, st, true)); });
    atlas.paint(kCrateBack, [&](glm::vec2 st) { return opaque(endWall(art, st, false)); });
    atlas.paint(kCratePlain, [&](glm::vec2 st) { return opaque(plasticAt(art, st * glm::vec2(4, 2), 0.92f)); });
    atlas.paint(kCrateFoot, [&](glm::vec2 st) {
        // Eight ribs across the foot; the first 15% of each is darkened to 0.75.
        const float rib = std::fmod(st.y * 8.0f, 1.0f) < 0.15f ? 0.75f : 1.0f;
        return opaque(plasticAt(art, st * glm::vec2(4, 2), 0.55f * rib));
    });
    atlas.paint(kCrateBottles, [&](glm::vec2 st) { return opaque(bottlesFromAbove(art, st)); });
    atlas.paint(kCrateGlass, [](glm::vec2 st) { return opaque(neckGlass(st)); });
    atlas.paint(kCrateCapSide, [](glm::vec2 st) { return opaque(capSide(st)); });
    atlas.paint(kCrateCapTop, [](glm::vec2 st) { return opaque(capTop(st)); });
}

} // namespace

bool generateCrateTextures(const std::string& root)
{
    bool ok = true;
    const std::pair<const char*, CrateStyle> crates[] = {
        {"cratesmart.dds", {rgb(28, 92, 215), "OVU 01"}},
        {"cratesmartRed.dds", {rgb(210, 34, 30), "OVU 02"}},
    };
    for (const auto& [file, style] : crates) {
        Canvas atlas(kCrateTextureSize, kCrateTextureSize);
        paintCrate(atlas, CrateArt(style));
        // writeDds is evaluated before ok, so every file is still written after an earlier one
        // fails.
        ok = writeDds(root + "/textures/" + file, atlas, DdsFormat::Dxt1) && ok;
    }
    return ok;
}

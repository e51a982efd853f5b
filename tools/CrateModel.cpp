/*
 * Builds the beer-crate car body as one mesh, using the dimensions and atlas rectangles from the
 * crate layout, and writes it as an OBJ file. generateCrateModel fills a single MeshBuilder in
 * three passes: the walls with their handle cut-outs and rim, the stacking foot and body
 * underside, then the shoulder plane with twenty revolved bottle necks and caps. Every flat piece
 * goes through Face, which turns a centre, two spanning axes and a half size into a panel and the
 * matching sub-rectangle of its atlas region.
 */
#include "tools/AssetGenerators.h"
#include "tools/CrateLayout.h"
#include "tools/MeshBuilder.h"

#include <cmath>

namespace {

constexpr int kNeckSegments = 8;

glm::vec2 uvAt(const PixelRect& r, glm::vec2 local)
{
    return r.uv(kCrateTextureSize, local);
}

// A flat face mapped onto an atlas rectangle: `right` and `up` span it as seen from its front, and
// parts of it (in units from its centre) can be emitted on their own, which leaves room for holes.
struct Face {
    glm::vec3 centre, right, up;
    glm::vec2 halfSize;
    PixelRect rect;

    void part(MeshBuilder& mesh, glm::vec2 lo, glm::vec2 hi) const
    {
        // A zero-size piece is dropped; withHole produces one whenever the hole touches an edge of
        // the face.
        if (hi.x - lo.x <= 0.0f || hi.y - lo.y <= 0.0f)
            return;
        // a and b map lo and hi from -halfSize..halfSize to 0..1, so the whole face (lo =
        // -halfSize, hi = halfSize) gives a = (0, 0) and b = (1, 1) and covers the full rectangle.
        const glm::vec2 mid = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
        // Image t runs down, against `up`.
        const glm::vec2 a = (lo + halfSize) / (2.0f * halfSize), b = (hi + halfSize) / (2.0f * halfSize);
        // Because t runs down, the first UV corner is the piece's left, top (a.x, 1 - b.y) and the
        // second its right, bottom (b.x, 1 - a.y).
        mesh.panel(centre + right * mid.x + up * mid.y, right, up, half, uvAt(rect, {a.x, 1.0f - b.y}),
                   uvAt(rect, {b.x, 1.0f - a.y}));
    }
    void whole(MeshBuilder& mesh) const { part(mesh, -halfSize, halfSize); }
    // Everything but the hole lo..hi.
    void withHole(MeshBuilder& mesh, glm::vec2 lo, glm::vec2 hi) const
    {
        // Full-width strips above and below the hole, then the left and right pieces level with
        // it, so the four pieces do not overlap.
        part(mesh, {-halfSize.x, hi.y}, halfSize);
        part(mesh, -halfSize, {halfSize.x, lo.y});
        part(mesh, {-halfSize.x, lo.y}, {lo.x, hi.y});
        part(mesh, {hi.x, lo.y}, {halfSize.x, hi.y});
    }
};

const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

void addWalls(MeshBuilder& mesh)
{
    const float wallCentreY = 0.5f * (kCrateTop + kCrateBodyBottom), wallHalfY = 0.5f * (kCrateTop - kCrateBodyBottom);
    const float innerX = kCrateHalfWidth - kCrateWall, innerZ = kCrateHalfLength - kCrateWall;
    const float innerCentreY = 0.5f * (kCrateTop + kCrateShoulderHeight), innerHalfY = 0.5f * (kCrateTop - kCrateShoulderHeight);
    // The hole is given relative to the wall's centre. With the rim at 1.5, the walls span -1..1.5
    // and centre at 0.25, so the handle (1.05 ± 0.2) becomes 0.6..1.0 in wall terms.
    const glm::vec2 holeLo(-kHandleHalfWidth, kHandleCentreY - wallCentreY - kHandleHalfHeight);
    const glm::vec2 holeHi(kHandleHalfWidth, kHandleCentreY - wallCentreY + kHandleHalfHeight);
    // The inner wall centres at a different height, so its hole is shifted to land on the same
    // heights, 0.85..1.25.
    const glm::vec2 innerHoleLo(holeLo.x, holeLo.y + wallCentreY - innerCentreY);
    const glm::vec2 innerHoleHi(holeHi.x, holeHi.y + wallCentreY - innerCentreY);

    for (float side : {1.0f, -1.0f}) {
        // Long walls: outside, then inside facing the bottles.
        Face{{side * kCrateHalfWidth, wallCentreY, 0}, -side * Z, Y, {kCrateHalfLength, wallHalfY}, kCrateLongSide}.whole(mesh);
        Face{{side * innerX, innerCentreY, 0}, side * Z, Y, {innerZ, innerHalfY}, kCratePlain}.whole(mesh);
        // Front (+z) and back walls with the handle cut-out.
        Face{{0, wallCentreY, side * kCrateHalfLength}, side * X, Y, {kCrateHalfWidth, wallHalfY},
             side > 0 ? kCrateFront : kCrateBack}.withHole(mesh, holeLo, holeHi);
        Face{{0, innerCentreY, side * innerZ}, -side * X, Y, {innerX, innerHalfY}, kCratePlain}.withHole(mesh, innerHoleLo, innerHoleHi);
        // The cut-out's four sides, spanning the wall's thickness.
        const float midZ = side * (kCrateHalfLength - 0.5f * kCrateWall);
        const glm::vec2 depth(0.5f * kCrateWall, kHandleHalfHeight);
        Face{{0, kHandleCentreY + kHandleHalfHeight, midZ}, X, Z, {kHandleHalfWidth, 0.5f * kCrateWall}, kCratePlain}.whole(mesh);
        Face{{0, kHandleCentreY - kHandleHalfHeight, midZ}, X, -Z, {kHandleHalfWidth, 0.5f * kCrateWall}, kCratePlain}.whole(mesh);
        Face{{kHandleHalfWidth, kHandleCentreY, midZ}, Z, Y, depth, kCratePlain}.whole(mesh);
        Face{{-kHandleHalfWidth, kHandleCentreY, midZ}, -Z, Y, depth, kCratePlain}.whole(mesh);
        // Rim: the wall tops.
        Face{{side * (kCrateHalfWidth - 0.5f * kCrateWall), kCrateTop, 0}, Z, X, {kCrateHalfLength, 0.5f * kCrateWall}, kCratePlain}.whole(mesh);
        // The end rims span only the inner width, so they meet the long rims at the corners
        // without overlapping them.
        Face{{0, kCrateTop, side * (kCrateHalfLength - 0.5f * kCrateWall)}, X, -Z, {innerX, 0.5f * kCrateWall}, kCratePlain}.whole(mesh);
    }
}

void addUnderside(MeshBuilder& mesh)
{
    const float footCentreY = 0.5f * (kCrateBodyBottom + kCrateFootBottom);
    const float footHalfY = 0.5f * (kCrateBodyBottom - kCrateFootBottom);
    // The strip of underside between the foot and the outer wall: 0.3 wide when the crate's half
    // width is 1.5.
    const float ledge = kCrateHalfWidth - kCrateFootHalfWidth;
    for (float side : {1.0f, -1.0f}) {
        Face{{side * kCrateFootHalfWidth, footCentreY, 0}, -side * Z, Y, {kCrateFootHalfLength, footHalfY}, kCrateFoot}.whole(mesh);
        Face{{0, footCentreY, side * kCrateFootHalfLength}, side * X, Y, {kCrateFootHalfWidth, footHalfY}, kCrateFoot}.whole(mesh);
        // The body's underside around the foot, facing down.
        Face{{side * (kCrateFootHalfWidth + 0.5f * ledge), kCrateBodyBottom, 0}, -Z, X,
             {kCrateHalfLength, 0.5f * ledge}, kCrateFoot}.whole(mesh);
        // The strip at each end runs only over the foot's width; the ledge strips already cover
        // the corners.
        const float endDepth = kCrateHalfLength - kCrateFootHalfLength;
        Face{{0, kCrateBodyBottom, side * (kCrateFootHalfLength + 0.5f * endDepth)}, X, Z,
             {kCrateFootHalfWidth, 0.5f * endDepth}, kCrateFoot}.whole(mesh);
    }
    Face{{0, kCrateFootBottom, 0}, X, Z, {kCrateFootHalfWidth, kCrateFootHalfLength}, kCrateFoot}.whole(mesh);
}

void addBottles(MeshBuilder& mesh)
{
    const float innerX = kCrateHalfWidth - kCrateWall, innerZ = kCrateHalfLength - kCrateWall;
    // Shoulder plane seen from above: image right = +x, image down = +z.
    Face{{0, kCrateShoulderHeight, 0}, X, -Z, {innerX, innerZ}, kCrateBottles}.whole(mesh);

    const std::vector<ProfilePoint> neck = {
        {kNeckRadius, kCrateShoulderHeight}, {kNeckRadius, kNeckTop}, {kCapRadius, kNeckTop},
        {kCapRadius, kCapTop}, {0.0f, kCapTop},
    };
    // Segments: neck, the cap's lower lip, the cap's crimped side, the cap's top.
    auto uvOf = [](float around, size_t segment, const ProfilePoint& p) {
        if (segment == 0)
            return uvAt(kCrateGlass, {around, (kNeckTop - p.height) / (kNeckTop - kCrateShoulderHeight)});
        if (segment < 3)
            return uvAt(kCrateCapSide, {around, (kCapTop - p.height) / (kCapTop - kNeckTop)});
        // The radius is scaled so the cap's edge (radius kCapRadius) lands at 0.5 from the disc
        // centre, on the rectangle's border.
        const float angle = around * 6.2831853f, r = 0.5f * p.radius / kCapRadius;
        return uvAt(kCrateCapTop, {0.5f + r * std::cos(angle), 0.5f + r * std::sin(angle)});
    };
    // A grid of four by five bottles centred on the crate; bottleX(0) = (0 - 1.5) * 0.7 = -1.05.
    for (int column = 0; column < kBottleColumns; ++column)
        for (int row = 0; row < kBottleRows; ++row)
            mesh.revolve(neck, kNeckSegments, {bottleX(column), 0.0f, bottleZ(row)}, uvOf);
}

} // namespace

bool generateCrateModel(const std::string& root)
{
    MeshBuilder mesh;
    addWalls(mesh);
    addUnderside(mesh);
    addBottles(mesh);
    return mesh.writeObj(root + "/models/bierkistesmart.obj", "crate");
}

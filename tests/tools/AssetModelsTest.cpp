/*
 * Checks the game's model assets by importing them with Assimp under the game's flags. Each file's
 * meshes are flattened into one Model of parallel vertex arrays with triangle indices that run
 * across mesh boundaries. The tests then compare shapes with the places the game puts them. load
 * feeds every test. bounds turns a model, optionally under a placement matrix, into an
 * axis-aligned box that the tests check with expectNear. The back-net test also decodes the goal
 * textures through DecodedImage and samples them over the net's texture-coordinate range, with v
 * flipped as the game samples it.
 */
#include "tests/tools/DecodedImage.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The game's import flags: tangent space, joined vertices, triangulated, sorted by primitive type.
constexpr unsigned kImportFlags = 0x800B;
// Pi, so rotation(kHalfTurn / 2, axis) is the quarter turn used below to place the wheel and the
// goals.
constexpr float kHalfTurn = 3.1415927f;

// All meshes of one file merged: positions, normals and uvs hold one entry per vertex at the same
// index, and triangles index into those merged arrays.
struct Model {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;           // as stored; the game samples (u, 1 - v)
    std::vector<glm::uvec3> triangles;
    bool everyMeshComplete = true;         // normals, texture coordinates, only triangles
};

// On an unreadable file, an incomplete scene or a missing root node, this records a non-fatal
// gtest failure and returns an empty Model, so callers see zero triangles rather than crash. Paths
// are relative to the working directory.
Model load(const std::string& file)
{
    Model model;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile("assets/models/" + file, kImportFlags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
        ADD_FAILURE() << file << ": " << importer.GetErrorString();
        return model;
    }
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        // This mesh's first vertex in the merged arrays; if the first mesh had 100 vertices, the
        // second mesh's face index 0 becomes 100.
        const unsigned base = unsigned(model.positions.size());
        // The &= makes one incomplete mesh mark the whole model as incomplete.
        model.everyMeshComplete &= mesh->HasNormals() && mesh->HasTextureCoords(0) && mesh->mPrimitiveTypes == aiPrimitiveType_TRIANGLE;
        for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
            model.positions.emplace_back(mesh->mVertices[i].x, mesh->mVertices[i].y, mesh->mVertices[i].z);
            // Missing normals become zero vectors and missing coordinates become (-1, -1), so the
            // unit-length and 0..1 checks fail on them instead of reading arrays that are not
            // there.
            model.normals.push_back(mesh->HasNormals() ? glm::vec3(mesh->mNormals[i].x, mesh->mNormals[i].y, mesh->mNormals[i].z) : glm::vec3(0.0f));
            model.uvs.push_back(mesh->HasTextureCoords(0) ? glm::vec2(mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y) : glm::vec2(-1.0f));
        }
        // Faces without exactly three indices are dropped here; everyMeshComplete has already
        // reported them.
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            if (mesh->mFaces[f].mNumIndices == 3)
                model.triangles.emplace_back(base + mesh->mFaces[f].mIndices[0], base + mesh->mFaces[f].mIndices[1], base + mesh->mFaces[f].mIndices[2]);
    }
    return model;
}

// Starts inverted, with lo above hi, so the first point sets both corners; a model with no
// positions keeps these sentinel values.
struct Box {
    glm::vec3 lo{1e9f}, hi{-1e9f};
};

// Each position is transformed as a point (w = 1), so translations apply, and the box is
// axis-aligned in the transformed space.
Box bounds(const Model& model, const glm::mat4& transform = glm::mat4(1.0f))
{
    Box box;
    for (const glm::vec3& p : model.positions) {
        const glm::vec3 w(transform * glm::vec4(p, 1.0f));
        box.lo = glm::min(box.lo, w);
        box.hi = glm::max(box.hi, w);
    }
    return box;
}

// Reports each axis separately, tagged with what and the axis index, so a failure names the
// coordinate that is off.
void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " axis " << i;
}

glm::mat4 rotation(float radians, glm::vec3 axis)
{
    return glm::rotate(glm::mat4(1.0f), radians, axis);
}

} // namespace

// file                     fewest  most triangles
struct ModelCase {
    const char* file;
    size_t minTriangles, maxTriangles;
};
// Triangle-count range for each file; ImportAsTexturedTrianglesFacingTheirNormals checks each file
// against its own minTriangles..maxTriangles.
const ModelCase kModels[] = {
    {"bierkistesmart.obj", 300, 2000},
    {"wheels.obj",         200, 1000},  // drawn eight times per view
    {"bierkisteGOAL.obj",  20,  400},
    {"jarracerbezaLow.obj", 100, 600},
};

TEST(Models, ImportAsTexturedTrianglesFacingTheirNormals)
{
    for (const ModelCase& c : kModels) {
        SCOPED_TRACE(c.file);
        const Model model = load(c.file);
        EXPECT_TRUE(model.everyMeshComplete);
        EXPECT_GE(model.triangles.size(), c.minTriangles);
        EXPECT_LE(model.triangles.size(), c.maxTriangles);
        for (size_t i = 0; i < model.positions.size(); ++i) {
            // Every vertex normal must have unit length within 1e-3, and both uv components must
            // lie in 0..1; the zero normals and (-1, -1) uvs that load writes for missing data
            // fail here.
            EXPECT_NEAR(glm::length(model.normals[i]), 1.0f, 1e-3f);
            EXPECT_TRUE(model.uvs[i].x >= 0.0f && model.uvs[i].x <= 1.0f && model.uvs[i].y >= 0.0f && model.uvs[i].y <= 1.0f);
        }
        // Back faces are culled: each triangle must wind counter-clockwise seen from its normals' side.
        int facingAway = 0;
        for (const glm::uvec3& t : model.triangles) {
            // The face normal comes from the winding by the right-hand rule. The sum of the three
            // vertex normals gives the side the mesh claims to face. A dot product of zero or less
            // counts as facing away, so degenerate triangles with a zero cross product also fail.
            const glm::vec3 face = glm::cross(model.positions[t.y] - model.positions[t.x], model.positions[t.z] - model.positions[t.x]);
            const glm::vec3 normal = model.normals[t.x] + model.normals[t.y] + model.normals[t.z];
            facingAway += glm::dot(face, normal) <= 0.0f;
        }
        EXPECT_EQ(facingAway, 0);
    }
}

TEST(CrateModel, FillsTheCarBoxAroundTheWheelsWithBottlesShowing)
{
    const Model crate = load("bierkistesmart.obj");
    const Box box = bounds(crate);
    // The crate's model-space box must be 3 x 3 x 4, centred on the origin.
    expectNear(box.lo, {-1.5f, -1.5f, -2.0f}, 0.01f, "low corner");
    expectNear(box.hi, {1.5f, 1.5f, 2.0f}, 0.01f, "high corner");
    // The wheels (radius 0.5, 0.45 wide, centred at (+-1.5, -1.5, +-1.5)) must not cut into it.
    for (const glm::vec3& p : crate.positions) {
        for (float x : {-1.5f, 1.5f}) {
            for (float z : {-1.5f, 1.5f}) {
                // A crate vertex is inside a wheel when it is within 0.22 of that wheel's centre
                // plane in x and within 0.49 of its axle in the y-z plane. Both limits are a
                // little under the stated half width and radius.
                const bool inside = std::abs(p.x - x) < 0.22f && glm::length(glm::vec2(p.y + 1.5f, p.z - z)) < 0.49f;
                EXPECT_FALSE(inside) << p.x << " " << p.y << " " << p.z;
            }
        }
    }
    // Bottle caps face up just under the rim.
    int capVertices = 0;
    for (size_t i = 0; i < crate.positions.size(); ++i)
        capVertices += crate.positions[i].y > 1.3f && crate.positions[i].y < 1.5f && crate.normals[i].y > 0.99f;
    EXPECT_GE(capVertices, 20 * 8);
}

TEST(WheelModel, RollsOnTheFloorWithItsHubOutwards)
{
    const Model wheel = load("wheels.obj");
    float radius = 0.0f;
    for (const glm::vec3& p : wheel.positions)
        radius = std::max(radius, glm::length(glm::vec2(p.x, p.z)));
    EXPECT_NEAR(radius, 0.5f, 0.005f);
    const Box box = bounds(wheel);
    EXPECT_GE(box.hi.y - box.lo.y, 0.4f);
    EXPECT_LE(box.hi.y - box.lo.y, 0.5f);
    // hi.y + lo.y near zero means the two side faces are equally far from y = 0.
    EXPECT_NEAR(box.hi.y + box.lo.y, 0.0f, 0.02f);  // centred on its axle

    // Front-left wheel of a car resting on the floor (body centre 2 above it, identity rotation).
    const glm::mat4 placed = glm::translate(glm::mat4(1.0f), {0.0f, 2.0f, 0.0f}) *
                             glm::translate(glm::mat4(1.0f), {1.5f, -1.5f, 1.5f}) * rotation(-kHalfTurn / 2, {0, 0, 1});
    // The placement applies right to left. A quarter turn about z lays the y axle along x, then
    // the wheel moves to its corner offset and the body rises by 2. With radius 0.5 centred at y =
    // 2 - 1.5 = 0.5, the lowest point lands on y = 0.
    const Box world = bounds(wheel, placed);
    EXPECT_NEAR(world.lo.y, 0.0f, 0.01f);
    // The hub is the part nearest the axle; it must stick out on the car's outside (+x here).
    float hubOut = -1.0f, hubIn = 1.0f;
    for (const glm::vec3& p : wheel.positions) {
        // Vertices within 0.05 of the axle count as the hub. Their placed x, relative to the
        // wheel's centre at 1.5, widens hubIn..hubOut from the inverted start of 1 and -1.
        if (glm::length(glm::vec2(p.x, p.z)) < 0.05f) {
            const float x = (placed * glm::vec4(p, 1.0f)).x - 1.5f;
            hubOut = std::max(hubOut, x);
            hubIn = std::min(hubIn, x);
        }
    }
    // The hub must reach more than 0.15 outwards and stick out further on +x than on -x. If no
    // vertex is near the axle, hubOut stays -1 and both checks fail.
    EXPECT_GT(hubOut, 0.15f);
    EXPECT_GT(hubOut, -hubIn);
}

TEST(BottleModel, StandsOnItsBaseAndFitsThePickupAtTenTimesItsSize)
{
    const Model bottle = load("jarracerbezaLow.obj");
    const Box box = bounds(bottle);
    // In model space the bottle stands on y = 0, is 0.8 tall and has a radius of about 0.15 around
    // the y axis.
    EXPECT_NEAR(box.lo.y, 0.0f, 1e-4f);
    EXPECT_NEAR(box.hi.y, 0.8f, 0.01f);
    float radius = 0.0f;
    for (const glm::vec3& p : bottle.positions)
        radius = std::max(radius, glm::length(glm::vec2(p.x, p.z)));
    EXPECT_NEAR(radius, 0.15f, 0.01f);
    // Scaled by 10 and moved to (60, 0, 100), the bottle must stay within 2 of that spot in x and
    // z. The 0.15 radius becomes 1.5, which leaves 0.5 of margin.
    const Box placed = bounds(bottle, glm::translate(glm::mat4(1.0f), {60.0f, 0.0f, 100.0f}) * glm::scale(glm::mat4(1.0f), glm::vec3(10.0f)));
    EXPECT_GE(placed.lo.x, 58.0f);
    EXPECT_LE(placed.hi.x, 62.0f);
    EXPECT_GE(placed.lo.z, 98.0f);
    EXPECT_LE(placed.hi.z, 102.0f);
}

// Each goal in its place: the two transforms differ by a half turn about x, so the same model must
// frame both mouths with its floor down and its ceiling up.
struct GoalCase {
    const char* name;
    glm::mat4 transform;
    float mouthZ, backZ;  // the end-wall plane and the back of the goal
};

TEST(GoalModel, FramesBothGoalMouths)
{
    const Model goal = load("bierkisteGOAL.obj");
    // Each transform applies its x quarter turn first, then its z quarter turn, then the move to y
    // = 8 and z = ±133.5; red uses the opposite angles and the opposite side.
    const GoalCase goals[] = {
        {"blue", glm::translate(glm::mat4(1.0f), {0.0f, 8.0f, -133.5f}) * rotation(kHalfTurn / 2, {0, 0, 1}) * rotation(kHalfTurn / 2, {1, 0, 0}), -125.0f, -137.0f},
        {"red", glm::translate(glm::mat4(1.0f), {0.0f, 8.0f, 133.5f}) * rotation(-kHalfTurn / 2, {0, 0, 1}) * rotation(-kHalfTurn / 2, {1, 0, 0}), 125.0f, 137.0f},
    };
    for (const GoalCase& g : goals) {
        SCOPED_TRACE(g.name);
        const Box box = bounds(goal, g.transform);
        // The placed box must span x -12..12, y -1..17 and, in z, the range between mouth and back
        // in either order. For blue that range is -137..-125.
        expectNear(box.lo, {-12.0f, -1.0f, std::min(g.mouthZ, g.backZ)}, 0.01f, "low corner");
        expectNear(box.hi, {12.0f, 17.0f, std::max(g.mouthZ, g.backZ)}, 0.01f, "high corner");

        // Classify the visible surfaces by where they face in the world.
        const glm::mat3 normalMatrix(g.transform);
        // +1 for the blue goal at negative z and -1 for red, so n.z * towardsField > 0.99 means
        // the normal faces the field.
        const float towardsField = g.mouthZ < 0.0f ? 1.0f : -1.0f;
        bool floor = false, ceiling = false, frameFront = false, backWall = false;
        for (size_t i = 0; i < goal.positions.size(); ++i) {
            const glm::vec3 p(g.transform * glm::vec4(goal.positions[i], 1.0f));
            const glm::vec3 n = normalMatrix * goal.normals[i];
            // Inside means beyond |z| = 125.5, half a unit behind the mouth plane.
            const bool inside = std::abs(p.z) > 125.5f;
            // Each flag latches once any vertex qualifies: floor at y = 0 facing up, ceiling at y
            // = 16 facing down, frame front on the mouth plane above y = 16 facing the field, and
            // back wall on the back plane facing the field.
            floor |= inside && std::abs(p.y) < 0.01f && n.y > 0.99f;
            ceiling |= inside && std::abs(p.y - 16.0f) < 0.01f && n.y < -0.99f;
            frameFront |= std::abs(p.z - g.mouthZ) < 0.01f && p.y > 16.0f && n.z * towardsField > 0.99f;
            backWall |= std::abs(p.z - g.backZ) < 0.01f && n.z * towardsField > 0.99f;
        }
        EXPECT_TRUE(floor);
        EXPECT_TRUE(ceiling);
        EXPECT_TRUE(frameFront);
        EXPECT_TRUE(backWall);
    }
}

// The goal is drawn unlit with fully transparent texels discarded: the back net, just in front of
// the goal's back wall, must be mostly clear between its strands.
TEST(GoalModel, BackNetIsClearBetweenTheStrands)
{
    const Model goal = load("bierkisteGOAL.obj");
    // The same blue placement as in FramesBothGoalMouths.
    const glm::mat4 blue = glm::translate(glm::mat4(1.0f), {0.0f, 8.0f, -133.5f}) * rotation(kHalfTurn / 2, {0, 0, 1}) *
                           rotation(kHalfTurn / 2, {1, 0, 0});
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (size_t i = 0; i < goal.positions.size(); ++i) {
        const float z = (blue * glm::vec4(goal.positions[i], 1.0f)).z;
        // Only vertices placed between z = -136.99 and -136 count as the net. Their flipped uvs
        // widen the st rectangle that is sampled below.
        if (z < -136.0f && z > -136.99f) {
            const glm::vec2 st(goal.uvs[i].x, 1.0f - goal.uvs[i].y);  // as the game samples
            lo = glm::min(lo, st);
            hi = glm::max(hi, st);
        }
    }
    // Stops the test when no net vertex was found, since lo.x then stays above hi.x.
    ASSERT_LT(lo.x, hi.x);
    for (const char* file : {"assets/textures/goalBlue.dds", "assets/textures/goalRed.dds"}) {
        const DecodedImage texture = DecodedImage::fromDds(file);
        ASSERT_FALSE(texture.empty()) << file;
        int clear = 0, strands = 0, total = 0;
        // Samples the rectangle on a 0.002 grid. total counts every sample, clear counts alpha of
        // exactly 0, and strands counts alpha above 0.9. More than half the samples must be clear
        // and more than a twentieth must be strands.
        for (float t = lo.y; t < hi.y; t += 0.002f) {
            for (float s = lo.x; s < hi.x; s += 0.002f, ++total) {
                const float a = texture.at({s, t}).a;
                clear += a == 0.0f;
                strands += a > 0.9f;
            }
        }
        EXPECT_GT(clear, total / 2) << file;
        EXPECT_GT(strands, total / 20) << file;
    }
}

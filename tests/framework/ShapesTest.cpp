/*
 * Checks the meshes the shape builders return: the cube, plane, sphere, ring and arc are each
 * tested for vertex and index counts, exact positions, normals, texture coordinates, index order
 * and bounding radius. expectConsistentArrays checks that the arrays agree in length, that indices
 * are in range and that normals have unit length. expectOutwardWinding and expectFacingUp derive
 * each triangle's face normal from its winding with faceNormal. Outward winding compares that
 * normal with the triangle's centroid, so it is only meaningful for shapes centred on the origin.
 * Facing up applies to the flat shapes lying in y = 0.
 */
#include "framework/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// ASSERT failures here only leave this helper; the calling test goes on with its own checks.
void expectConsistentArrays(const GeometryData& data)
{
    ASSERT_EQ(data.normals.size(), data.positions.size());
    ASSERT_EQ(data.uvs.size(), data.positions.size());
    ASSERT_EQ(data.indices.size() % 3, 0u);
    for (uint32_t index : data.indices)
        ASSERT_LT(index, data.positions.size());
    for (const glm::vec3& normal : data.normals)
        EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);
}

// The unnormalised cross product of two edges: by the right-hand rule it points towards the side
// from which the triangle winds counter-clockwise.
glm::vec3 faceNormal(const GeometryData& data, size_t triangle)
{
    const glm::vec3& a = data.positions[data.indices[3 * triangle]];
    const glm::vec3& b = data.positions[data.indices[3 * triangle + 1]];
    const glm::vec3& c = data.positions[data.indices[3 * triangle + 2]];
    return glm::cross(b - a, c - a);
}

// Counter-clockwise seen from outside: the face normal of the winding points away from
// the centre, the same way as the vertex normals.
void expectOutwardWinding(const GeometryData& data)
{
    // A positive dot product with the centroid means the face normal points away from the origin,
    // which holds only for shapes centred there.
    for (size_t t = 0; t < data.indices.size() / 3; ++t) {
        glm::vec3 centroid = (data.positions[data.indices[3 * t]] + data.positions[data.indices[3 * t + 1]]
                              + data.positions[data.indices[3 * t + 2]]) / 3.0f;
        glm::vec3 n = faceNormal(data, t);
        ASSERT_GT(glm::dot(n, centroid), 0.0f) << "triangle " << t;
        // Only the first vertex normal of each triangle is compared, so that normal must lie on
        // the same side as the winding.
        ASSERT_GT(glm::dot(n, data.normals[data.indices[3 * t]]), 0.0f) << "triangle " << t;
    }
}

// Counter-clockwise seen from +y, and the normals up.
void expectFacingUp(const GeometryData& data, float sign = 1.0f)
{
    // sign lets a caller demand the opposite side; the mirrored-plane test checks its winding
    // directly instead.
    for (size_t t = 0; t < data.indices.size() / 3; ++t)
        ASSERT_GT(sign * faceNormal(data, t).y, 0.0f) << "triangle " << t;
    // Exact equality: flat shapes must store exactly (0, 1, 0), not a value computed with
    // rounding.
    for (const glm::vec3& normal : data.normals)
        EXPECT_EQ(normal, glm::vec3(0, 1, 0));
}

TEST(ShapesTest, CubeHasFourVerticesPerFaceAndTheFullDiagonalAsRadius)
{
    // Size 3 x 3 x 4 gives corners at ±1.5, ±1.5, ±2, yet the radius is sqrt(3² + 3² + 4²) =
    // sqrt(34), about 5.83: the full diagonal, twice the half-diagonal.
    GeometryData cube = createCubeGeometry(3, 3, 4);
    // Faces share no vertices so that each face keeps its own normal and texture corners: 6 faces
    // x 4 = 24.
    EXPECT_EQ(cube.positions.size(), 24u);
    EXPECT_FLOAT_EQ(cube.boundingRadius, std::sqrt(34.0f));
    expectConsistentArrays(cube);
    expectOutwardWinding(cube);

    // 6 faces x 2 triangles x 3 indices.
    ASSERT_EQ(cube.indices.size(), 36u);
    // Each face is the quad b..b+3 split along the diagonal b to b+2 as (b, b+1, b+2) and (b+2,
    // b+3, b).
    for (uint32_t face = 0; face < 6; ++face) {
        uint32_t b = 4 * face;
        std::vector<uint32_t> expected{b, b + 1, b + 2, b + 2, b + 3, b};
        EXPECT_EQ(std::vector<uint32_t>(cube.indices.begin() + 6 * face, cube.indices.begin() + 6 * face + 6),
                  expected);
    }
    // Front face first, from its lower left corner; every face maps the whole texture.
    EXPECT_EQ(cube.positions[0], glm::vec3(-1.5f, -1.5f, 2.0f));
    EXPECT_EQ(cube.normals[0], glm::vec3(0, 0, 1));
    EXPECT_EQ(cube.positions[20], glm::vec3(-1.5f, -1.5f, -2.0f)); // bottom face
    EXPECT_EQ(cube.normals[20], glm::vec3(0, -1, 0));
    // Corners 0 and 2 of each face are diagonally opposite, so they span uv (0,0) to (1,1).
    for (uint32_t face = 0; face < 6; ++face) {
        EXPECT_EQ(cube.uvs[4 * face], glm::vec2(0, 0));
        EXPECT_EQ(cube.uvs[4 * face + 2], glm::vec2(1, 1));
    }
}

TEST(ShapesTest, PlaneFacesUpAndRepeatsItsTexture)
{
    // 150 x 250 puts corners at x ±75 and z ±125; the radius is again the full diagonal, sqrt(150²
    // + 250²) = sqrt(85000). The last two arguments set the uv at the far corner, (0.4, 2.0), so
    // the texture repeats 0.4 times across and twice along.
    GeometryData plane = createPlaneGeometry(150, 250, 0.4f, 2.0f);
    EXPECT_EQ(plane.positions.size(), 4u);
    // Two triangles, (0,2,1) and (2,0,3), which wind counter-clockwise seen from +y.
    EXPECT_EQ(plane.indices, (std::vector<uint32_t>{0, 2, 1, 2, 0, 3}));
    EXPECT_FLOAT_EQ(plane.boundingRadius, std::sqrt(85000.0f));
    EXPECT_EQ(plane.positions[0], glm::vec3(-75, 0, -125));
    EXPECT_EQ(plane.positions[2], glm::vec3(75, 0, 125));
    EXPECT_EQ(plane.uvs[2], glm::vec2(0.4f, 2.0f));
    EXPECT_EQ(plane.uvs[3], glm::vec2(0.0f, 2.0f));
    expectConsistentArrays(plane);
    expectFacingUp(plane);
}

TEST(ShapesTest, NegativeWidthMirrorsThePlaneToFaceDown)
{
    // A width of -63 puts corner 0 at x = +31.5 instead of -31.5, mirroring the quad and reversing
    // its winding so it faces down.
    GeometryData mirrored = createPlaneGeometry(-63, 150, 0.4f, 1);
    EXPECT_EQ(mirrored.positions[0], glm::vec3(31.5f, 0, -75));
    for (size_t t = 0; t < 2; ++t)
        EXPECT_LT(faceNormal(mirrored, t).y, 0.0f);
}

TEST(ShapesTest, SphereHasPolesRingsAndCapsInOrder)
{
    // 2 poles plus 31 rings of 64 vertices gives 1986. There are 2 x 64 cap triangles and 30 x 64
    // x 2 band triangles: 128 + 3840 = 3968 triangles, or 11904 indices.
    GeometryData sphere = createSphereGeometry(4.5f, 64, 32);
    EXPECT_EQ(sphere.positions.size(), 1986u);
    EXPECT_EQ(sphere.indices.size(), 11904u);
    EXPECT_FLOAT_EQ(sphere.boundingRadius, 4.5f);
    expectConsistentArrays(sphere);
    expectOutwardWinding(sphere);
    for (const glm::vec3& position : sphere.positions)
        EXPECT_NEAR(glm::length(position), 4.5f, 1e-5f);

    // Poles first: north v = 0, south v = 1, both u = 0.5.
    EXPECT_EQ(sphere.positions[0], glm::vec3(0, 4.5f, 0));
    EXPECT_EQ(sphere.positions[1], glm::vec3(0, -4.5f, 0));
    EXPECT_EQ(sphere.uvs[0], glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(sphere.uvs[1], glm::vec2(0.5f, 1.0f));

    // The caps lead the index list, north and south triangle in turn; the last cap pair
    // closes the rings from vertex 63 back to 0.
    const uint32_t lastRing = 2 + 30 * 64;
    EXPECT_EQ(std::vector<uint32_t>(sphere.indices.begin(), sphere.indices.begin() + 6),
              (std::vector<uint32_t>{0, 3, 2, lastRing, lastRing + 1, 1}));
    // The last cap pair (index 63 x 6) joins vertex 63 of a ring (2 + 63 = 65 on ring 1) back to
    // vertex 0 (index 2).
    EXPECT_EQ(std::vector<uint32_t>(sphere.indices.begin() + 63 * 6, sphere.indices.begin() + 64 * 6),
              (std::vector<uint32_t>{0, 2, 65, lastRing + 63, lastRing, 1}));
    // Then the quads between ring 1 and ring 2, two triangles after each vertex of ring 2.
    const uint32_t ring1 = 2, ring2 = 66;
    // Offset 384 is 64 cap pairs x 6 indices, so the band triangles start there.
    EXPECT_EQ(std::vector<uint32_t>(sphere.indices.begin() + 384, sphere.indices.begin() + 390),
              (std::vector<uint32_t>{ring2, ring1 + 1, ring2 + 1, ring1 + 1, ring2, ring1}));

    // Ring a, vertex i: theta = a pi / 32, phi = i 2 pi / 64, uv (phi / 2 pi, theta / pi).
    const uint32_t vertex = 2 + (8 - 1) * 64 + 16; // ring 8 (theta = pi / 4), phi = pi / 2
    EXPECT_NEAR(sphere.positions[vertex].x, 0.0f, 1e-5f);
    EXPECT_NEAR(sphere.positions[vertex].y, 4.5f * std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(sphere.positions[vertex].z, 4.5f * std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(sphere.uvs[vertex].x, 0.25f, 1e-6f);
    EXPECT_NEAR(sphere.uvs[vertex].y, 0.25f, 1e-6f);
}

TEST(ShapesTest, SphereWithTooFewSegmentsStaysInsideItsVertices)
{
    // One segment and one ring are degenerate counts, yet every index must still name an existing
    // vertex and some triangles must be produced.
    GeometryData sphere = createSphereGeometry(1.0f, 1, 1);
    expectConsistentArrays(sphere);
    EXPECT_FALSE(sphere.indices.empty());
}

TEST(ShapesTest, RingIsAFlatAnnulusFacingUp)
{
    // The third argument is the band width: the outer circle has radius 4.5 and the inner circle
    // 4.5 - 0.45 = 4.05. The 64 outer vertices come first, then the 64 inner ones, giving 128
    // vertices and 64 quads x 6 = 384 indices.
    GeometryData ring = createRingGeometry(64, 4.5f, 0.45f);
    EXPECT_EQ(ring.positions.size(), 128u);
    EXPECT_EQ(ring.indices.size(), 384u);
    EXPECT_FLOAT_EQ(ring.boundingRadius, 4.5f);
    expectConsistentArrays(ring);
    expectFacingUp(ring);

    EXPECT_EQ(ring.positions[0], glm::vec3(4.5f, 0, 0));
    EXPECT_EQ(ring.positions[64], glm::vec3(4.05f, 0, 0));
    // The quad at segment i uses outer i, outer i+1, inner i (64 + i) and inner i+1, split into
    // (0, 65, 1) and (0, 64, 65).
    EXPECT_EQ(std::vector<uint32_t>(ring.indices.begin(), ring.indices.begin() + 6),
              (std::vector<uint32_t>{0, 65, 1, 0, 64, 65}));
    // The last quad wraps back to the start: outer 63 to outer 0, and inner 127 to inner 64.
    EXPECT_EQ(std::vector<uint32_t>(ring.indices.end() - 6, ring.indices.end()),
              (std::vector<uint32_t>{63, 64, 0, 63, 127, 64}));
    // Both circles land on the texture's inscribed circle.
    for (uint32_t i : {0u, 16u, 64u, 80u})
        EXPECT_NEAR(glm::length(ring.uvs[i] - glm::vec2(0.5f)), 0.5f, 1e-6f);
    EXPECT_NEAR(ring.uvs[16].y, 1.0f, 1e-6f); // phi = pi / 2: +z maps to v = 1
}

TEST(ShapesTest, DiscRingKeepsFiniteTextureCoordinates)
{
    // Width equal to the radius collapses the inner circle to the centre, which must not produce
    // NaN or infinite texture coordinates.
    GeometryData disc = createRingGeometry(8, 2.0f, 2.0f);
    for (const glm::vec2& uv : disc.uvs)
        EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
    // Vertex 8 is the first inner vertex here, and it maps to the texture centre.
    EXPECT_EQ(disc.uvs[8], glm::vec2(0.5f));
}

} // namespace

TEST(ShapesTest, ArcRunsItsTextureAlongTheSweepEitherWay)
{
    // π/2 in float; the arc starts at 2.5 quarters and sweeps three quarters either way.
    const float quarter = 1.5707964f;
    for (const float sweep : {3.0f * quarter, -3.0f * quarter}) {
        SCOPED_TRACE(sweep);
        GeometryData arc = createArcGeometry(48, 10.0f, 2.0f, 2.5f * quarter, sweep);
        // Vertices alternate outer then inner at each angle: even indices lie on radius 10, odd
        // ones on radius 10 - 2 = 8.
        EXPECT_EQ(arc.positions.size(), 98u); // an outer and an inner vertex at 49 angles
        EXPECT_EQ(arc.indices.size(), 48u * 6u);
        EXPECT_FLOAT_EQ(arc.boundingRadius, 10.0f);
        expectConsistentArrays(arc);
        // This passes for the negative sweep too, so the triangle winding follows the sweep
        // direction and keeps every face pointing up.
        expectFacingUp(arc);

        // First and last angle, outside and inside, with u along and v across.
        const float end = 2.5f * quarter + sweep;
        EXPECT_NEAR(arc.positions[0].x, 10.0f * std::cos(2.5f * quarter), 1e-4f);
        EXPECT_NEAR(arc.positions[0].z, 10.0f * std::sin(2.5f * quarter), 1e-4f);
        EXPECT_NEAR(arc.positions[97].x, 8.0f * std::cos(end), 1e-4f);
        EXPECT_NEAR(arc.positions[97].z, 8.0f * std::sin(end), 1e-4f);
        EXPECT_EQ(arc.uvs[0], glm::vec2(0.0f, 0.0f));
        EXPECT_EQ(arc.uvs[1], glm::vec2(0.0f, 1.0f));
        // Index 96 is the outer vertex of the last angle, u = 1; index 48 is the outer vertex of
        // angle 24 of 48, u = 0.5.
        EXPECT_EQ(arc.uvs[96], glm::vec2(1.0f, 0.0f));
        EXPECT_NEAR(arc.uvs[48].x, 0.5f, 1e-6f);
    }
}

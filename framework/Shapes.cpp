/*
 * Generates indexed meshes into GeometryData: parallel position, normal and uv arrays, a triangle
 * index list, and a bounding radius. Each builder pushes vertices and adds triangles through
 * addTriangle. The sphere adds its pole fans before it pushes the ring vertices those fans index.
 */
#include "framework/Shapes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace {
// A sphere needs at least a triangle around each pole and one ring between them.
constexpr unsigned kMinLongitudeSegments = 3;
constexpr unsigned kMinLatitudeSegments = 2;

// One cube face, given as unit-cube corner signs plus its outward normal; createCubeGeometry
// scales the corners by the half extents.
struct CubeFace {
    glm::vec3 corners[4]; // signs of x, y, z, counter-clockwise seen from outside
    glm::vec3 normal;
};

const CubeFace kCubeFaces[6] = {
    {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, {0, 0, 1}},       // front
    {{{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, {0, 0, -1}},  // back
    {{{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}, {1, 0, 0}},       // right
    {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {-1, 0, 0}},  // left
    {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}, {0, 1, 0}},       // top
    {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {0, -1, 0}},  // bottom
};

const glm::vec2 kFaceUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

void addTriangle(GeometryData& data, uint32_t a, uint32_t b, uint32_t c)
{
    data.indices.insert(data.indices.end(), {a, b, c});
}
}

GeometryData createCubeGeometry(float width, float height, float depth)
{
    GeometryData data;
    glm::vec3 half(width / 2.0f, height / 2.0f, depth / 2.0f);
    for (const CubeFace& face : kCubeFaces) {
        // Each face gets its own four vertices, so normals stay flat and every face shows the
        // whole texture. base is the first of them: 0, 4, ..., 20.
        uint32_t base = uint32_t(data.positions.size());
        for (int corner = 0; corner < 4; ++corner) {
            data.positions.push_back(face.corners[corner] * half);
            data.normals.push_back(face.normal);
            data.uvs.push_back(kFaceUvs[corner]);
        }
        addTriangle(data, base, base + 1, base + 2);
        // The quad is split into corners 0-1-2 and 2-3-0.
        addTriangle(data, base + 2, base + 3, base);
    }
    data.boundingRadius = std::sqrt(width * width + height * height + depth * depth);
    return data;
}

GeometryData createPlaneGeometry(float width, float depth, float uRepeat, float vRepeat)
{
    GeometryData data;
    float hx = width / 2.0f;
    float hz = depth / 2.0f;
    data.positions = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
    data.normals.assign(4, glm::vec3(0, 1, 0));
    data.uvs = {{0, 0}, {uRepeat, 0}, {uRepeat, vRepeat}, {0, vRepeat}};
    // By the right-hand rule, both triangles have a +y normal.
    data.indices = {0, 2, 1, 2, 0, 3};
    data.boundingRadius = std::sqrt(width * width + depth * depth);
    return data;
}

GeometryData createSphereGeometry(float radius, unsigned longitudeSegments, unsigned latitudeSegments)
{
    // Counts below the minimum are raised to it; for example, 2 longitude segments become 3.
    const uint32_t L = std::max(longitudeSegments, kMinLongitudeSegments);
    const uint32_t M = std::max(latitudeSegments, kMinLatitudeSegments);
    const float pi = glm::pi<float>();

    GeometryData data;
    data.positions = {{0, radius, 0}, {0, -radius, 0}};
    data.normals = {{0, 1, 0}, {0, -1, 0}};
    data.uvs = {{0.5f, 0.0f}, {0.5f, 1.0f}};

    // Gives the index of vertex i on ring 1..M-1. The two poles come first, then L vertices per
    // ring, and i % L wraps i = L back to 0 to close the ring. With L = 4, ring 1 is 2..5 and
    // ringVertex(1, 4) is 2.
    auto ringVertex = [L](uint32_t ring, uint32_t i) { return 2 + (ring - 1) * L + i % L; };
    for (uint32_t i = 0; i < L; ++i) {
        // Fans join the north pole (0) to ring 1 and the south pole (1) to ring M-1, in opposite
        // orders so both face outward.
        addTriangle(data, 0, ringVertex(1, i + 1), ringVertex(1, i));
        addTriangle(data, ringVertex(M - 1, i), ringVertex(M - 1, i + 1), 1);
    }

    for (uint32_t a = 1; a < M; ++a) {
        // theta is the angle from the north pole; for example, M = 4 puts the rings at pi/4, pi/2
        // and 3pi/4.
        float theta = float(a) * pi / float(M);
        for (uint32_t i = 0; i < L; ++i) {
            float phi = float(i) * 2.0f * pi / float(L);
            glm::vec3 position(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                               radius * std::sin(theta) * std::sin(phi));
            data.positions.push_back(position);
            data.normals.push_back(glm::normalize(position));
            data.uvs.emplace_back(phi / (2.0f * pi), theta / pi);
            // Ring 1 borders only the pole fan, so quads between rings start at a = 2.
            if (a >= 2) {
                addTriangle(data, ringVertex(a, i), ringVertex(a - 1, i + 1), ringVertex(a, i + 1));
                addTriangle(data, ringVertex(a - 1, i + 1), ringVertex(a, i), ringVertex(a - 1, i));
            }
        }
    }
    data.boundingRadius = radius;
    return data;
}

GeometryData createRingGeometry(unsigned segments, float outerRadius, float ringWidth)
{
    // segments is used as given. Outer vertices are 0..n-1 and inner vertices n..2n-1.
    const uint32_t n = segments;
    const float innerRadius = outerRadius - ringWidth;
    const float pi = glm::pi<float>();

    GeometryData data;
    for (float q : {outerRadius, innerRadius}) {
        for (uint32_t i = 0; i < n; ++i) {
            float phi = float(i) * 2.0f * pi / float(n);
            glm::vec3 position(q * std::cos(phi), 0.0f, q * std::sin(phi));
            data.positions.push_back(position);
            data.normals.emplace_back(0, 1, 0);
            // A circle of radius 0 (a full disc) maps to the texture centre, not to 0/0.
            glm::vec2 onUnitCircle = q != 0.0f ? glm::vec2(position.x, position.z) / q : glm::vec2(0.0f);
            // For example, phi = 0 gives uv (1, 0.5) on either circle.
            data.uvs.push_back(onUnitCircle * 0.5f + 0.5f);
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        // next wraps the last segment back to vertex 0, which closes the ring.
        uint32_t next = (i + 1) % n;
        addTriangle(data, i, n + next, next);
        addTriangle(data, i, n + i, n + next);
    }
    data.boundingRadius = outerRadius;
    return data;
}

GeometryData createArcGeometry(unsigned segments, float outerRadius, float ringWidth, float startRadians,
                               float sweepRadians)
{
    // n segments need n + 1 columns of vertex pairs, because an arc does not close.
    const uint32_t n = std::max(segments, 1u);
    const float innerRadius = outerRadius - ringWidth;

    GeometryData data;
    for (uint32_t i = 0; i <= n; ++i) {
        // along runs from 0 to 1 across the columns; for example, 4 segments with a sweep of pi/2
        // put a column every pi/8.
        const float along = float(i) / float(n);
        const float phi = startRadians + sweepRadians * along;
        for (float q : {outerRadius, innerRadius}) {
            data.positions.emplace_back(q * std::cos(phi), 0.0f, q * std::sin(phi));
            data.normals.emplace_back(0, 1, 0);
            data.uvs.emplace_back(along, q == outerRadius ? 0.0f : 1.0f);
        }
    }
    // Vertex 2i is outside, 2i + 1 inside; the winding follows the sweep's direction.
    const bool counterClockwise = sweepRadians >= 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t outer = 2 * i, inner = 2 * i + 1, nextOuter = 2 * i + 2, nextInner = 2 * i + 3;
        // A negative sweep reverses the strip's direction, so the triangle order is swapped to
        // keep the +y face.
        if (counterClockwise) {
            addTriangle(data, outer, nextInner, nextOuter);
            addTriangle(data, outer, inner, nextInner);
        } else {
            addTriangle(data, outer, nextOuter, nextInner);
            addTriangle(data, outer, nextInner, inner);
        }
    }
    data.boundingRadius = outerRadius;
    return data;
}

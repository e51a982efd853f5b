/*
 * Accumulates a triangle mesh in four parallel arrays (position, unit normal, uv and triangle
 * indices) and writes it out as OBJ. Each vertex call appends one entry to the first three arrays,
 * so an index names the same slot in all of them. quad, panel and revolve create fresh vertices on
 * every call instead of sharing them, and they all route faces through triangle. triangle drops
 * near-zero-area faces and flips the winding to agree with the vertex normals.
 */
#include "tools/MeshBuilder.h"

#include <cmath>
#include <cstdio>

std::uint32_t MeshBuilder::vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv)
{
    positions.push_back(position);
    normals.push_back(glm::normalize(normal));
    uvs.push_back(uv);
    return std::uint32_t(positions.size() - 1);
}

void MeshBuilder::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // Degenerate triangles (lathe poles) are dropped; the others are turned to face their normals.
    glm::vec3 faceNormal = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The squared length of twice the triangle's area; this catches the zero-radius rings at a
    // lathe pole, where two corners coincide.
    if (glm::dot(faceNormal, faceNormal) < 1e-14f)
        return;
    glm::vec3 expected = normals[a] + normals[b] + normals[c];
    // The test uses the summed vertex normals, so the winding follows the average of all three
    // rather than any single one.
    if (glm::dot(faceNormal, expected) < 0.0f)
        std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void MeshBuilder::quad(const glm::vec3 (&p)[4], glm::vec3 normal, const glm::vec2 (&uv)[4])
{
    std::uint32_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = vertex(p[i], normal, uv[i]);
    // Splits along the p0 to p2 diagonal; because triangle fixes the winding, the corners only
    // need to run around the edge, in either direction.
    triangle(v[0], v[1], v[2]);
    triangle(v[0], v[2], v[3]);
}

void MeshBuilder::panel(glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec2 halfSize, glm::vec2 uvMin, glm::vec2 uvMax)
{
    glm::vec3 r = right * halfSize.x, u = up * halfSize.y;
    const glm::vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
    // The bottom-left corner (centre - r - u) takes uvMax.y because image t grows downwards,
    // against up.
    const glm::vec2 uv[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    quad(corners, glm::cross(right, up), uv);
}

void MeshBuilder::revolve(const std::vector<ProfilePoint>& profile, int segments, glm::vec3 centre, const ProfileUv& uvOf)
{
    const size_t n = profile.size();
    // Outward 2D normal (radial, axial) of each profile segment.
    std::vector<glm::vec2> segmentNormal(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        glm::vec2 d(profile[i + 1].radius - profile[i].radius, profile[i + 1].height - profile[i].height);
        // Rotates the direction (dr, dh) by -90 degrees: a segment rising at positive radius, (0,
        // 1), gets (1, 0), pointing away from the axis.
        segmentNormal[i] = glm::normalize(glm::vec2(d.y, -d.x));
    }
    auto normalAt = [&](size_t point, size_t segment) {
        // Each end of the profile touches only one segment, so it always takes that segment's
        // normal.
        const bool smooth = !profile[point].sharp && point > 0 && point + 1 < n;
        if (!smooth)
            return segmentNormal[segment];
        return glm::normalize(segmentNormal[point - 1] + segmentNormal[point]);
    };

    for (size_t s = 0; s + 1 < n; ++s) {
        const size_t ends[2] = {s, s + 1};
        // Each segment builds its own two rings, so a point between segments is emitted twice and
        // can carry different normals and uvs on either side.
        std::vector<std::uint32_t> ring[2];
        for (int e = 0; e < 2; ++e) {
            const ProfilePoint& pt = profile[ends[e]];
            const glm::vec2 nrm = normalAt(ends[e], s);
            // Each ring has segments + 1 vertices: with segments = 4 the angles are 0, 90, 180,
            // 270 and 360 degrees, and the last sits on the first's position with fraction 1 so
            // the texture wraps fully.
            for (int i = 0; i <= segments; ++i) {
                const float fraction = float(i) / float(segments);
                const float angle = fraction * 6.2831853f;
                const glm::vec3 radial(std::cos(angle), 0.0f, std::sin(angle));
                const glm::vec3 position = centre + radial * pt.radius + glm::vec3(0.0f, pt.height, 0.0f);
                const glm::vec3 normal = radial * nrm.x + glm::vec3(0.0f, nrm.y, 0.0f);
                ring[e].push_back(vertex(position, normal, uvOf(fraction, s, pt)));
            }
        }
        for (int i = 0; i < segments; ++i) {
            triangle(ring[0][i], ring[1][i], ring[1][i + 1]);
            triangle(ring[0][i], ring[1][i + 1], ring[0][i + 1]);
        }
    }
}

bool MeshBuilder::writeObj(const std::string& path, const std::string& objectName) const
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::printf("ovu_assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(out, "# Ovu asset generator: %zu vertices, %zu triangles\no %s\n", positions.size(), triangleCount(),
                 objectName.c_str());
    for (const glm::vec3& p : positions)
        std::fprintf(out, "v %.5f %.5f %.5f\n", double(p.x), double(p.y), double(p.z));
    for (const glm::vec2& t : uvs)
        std::fprintf(out, "vt %.5f %.5f\n", double(t.x), double(1.0f - t.y));
    for (const glm::vec3& n : normals)
        std::fprintf(out, "vn %.5f %.5f %.5f\n", double(n.x), double(n.y), double(n.z));
    for (size_t i = 0; i < indices.size(); i += 3) {
        // OBJ indices start at 1, and one index serves v, vt and vn because the three arrays are
        // filled in step.
        const unsigned a = indices[i] + 1, b = indices[i + 1] + 1, c = indices[i + 2] + 1;
        std::fprintf(out, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c, c, c);
    }
    // fclose flushes buffered output, so a failed write may only surface here.
    const bool ok = std::fclose(out) == 0;
    if (!ok)
        std::printf("ovu_assetgen: cannot write %s\n", path.c_str());
    return ok;
}
